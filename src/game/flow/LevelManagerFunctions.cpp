/*
 * Rewrites the stored progress, then loads the map scene so that its icons are built from the new
 * keys.
 */
#include "game/flow/LevelManagerFunctions.h"

#include "game/flow/ProgressKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

void LevelManagerFunctions::ResetLevel() {
    eng::PlayerPrefs::DeleteAll();
    eng::SceneManager::LoadScene(scenes::SelectLevel);
}

// With CurrentLevel at 2 this stores CurrentLevel 3 and marks Level3 completed; if that is the
// highest, the map also opens level 4.
void LevelManagerFunctions::NextLevelOpen() {
    int c = eng::PlayerPrefs::GetInt(keys::CurrentLevel, keys::kCurrentLevelOnMap);
    eng::PlayerPrefs::SetInt(keys::CurrentLevel, c + 1);
    eng::PlayerPrefs::SetInt(keys::Level(c + 1), 1);
    eng::SceneManager::LoadScene(scenes::SelectLevel);
}

STORMCAPE_REGISTER(LevelManagerFunctions) {
    r.Op("ResetLevel", &LevelManagerFunctions::ResetLevel);
    r.Op("NextLevelOpen", &LevelManagerFunctions::NextLevelOpen);
}

}  // namespace game
