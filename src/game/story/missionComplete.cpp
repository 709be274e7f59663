/*
 * Ends a level on a button press: the completion is recorded before the load of scene 0 is
 * requested.
 */
#include "game/story/missionComplete.h"

#include "game/flow/LevelManager.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

void missionComplete::LevelComplete() {
    LevelManager::LevelCompleted();
    eng::SceneManager::LoadScene(0);
}

STORMCAPE_REGISTER(missionComplete) { r.Op("LevelComplete", &missionComplete::LevelComplete); }

}  // namespace game
