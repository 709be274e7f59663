/*
 * Rebuilds the map's locks from the stored level keys, and turns an accepted click into a stored
 * level number and a scene load. Start takes the level count from MadIcons before it calls
 * LevelChecker, and the lock overlays left by that pass decide what MadClick accepts.
 * LevelCompleted is static, so it needs no map object.
 */
#include "game/flow/LevelManager.h"

#include "game/flow/IconHighlight.h"
#include "game/flow/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

using eng::PlayerPrefs;

void LevelManager::Start() {
    levelCount = static_cast<int>(MadIcons.size());
    LevelChecker();
}

// Gives null for an index out of range, an empty entry or an absent overlay; LevelChecker then
// skips the icon and MadClick refuses it.
eng::GameObject* LevelManager::Lock(int iconIndex) const {
    if (iconIndex < 0 || iconIndex >= static_cast<int>(MadIcons.size()) || !MadIcons[iconIndex]) return nullptr;
    eng::Transform* lock = MadIcons[iconIndex]->transform()->GetChild(1);
    return lock ? lock->gameObject() : nullptr;
}

void LevelManager::LevelChecker() {
    for (int i = 1; i <= levelCount; ++i) {
        if (PlayerPrefs::GetInt(keys::Level(i), keys::kLevelDefault) == 1) {
            if (auto* lock = Lock(i - 1)) lock->SetActive(false);
            // Ascending order leaves the highest completed level here, even across gaps: with
            // levels 1 and 3 completed it ends at 3.
            NextLevel = i;
        }
    }
    // The 1-based number of the last completed level is also the 0-based index of the icon after
    // it: with 2 of 5 completed, entry 2 is level 3. When the last level is completed there is no
    // icon left to open.
    if (NextLevel < levelCount) {
        if (eng::GameObject* icon = MadIcons[NextLevel].Get()) {
            // The icon's highlight is its animation; enabling it starts the pulse.
            for (auto* b : icon->GetComponents<eng::Behaviour>())
                if (dynamic_cast<IconHighlight*>(b)) b->SetEnabled(true);
        }
        if (auto* lock = Lock(NextLevel)) lock->SetActive(false);
        NextLevel += 1;
    }
}

void LevelManager::MadClick(int level) {
    if (level < 1 || level > levelCount) {
        eng::Log::Error("level map: icon bound to level {} but the map has {} levels; fix the scene", level,
                        levelCount);
        return;
    }
    eng::GameObject* lock = Lock(level - 1);
    if (!lock || lock->activeSelf()) return;  // locked: ignored without a message
    PlayerPrefs::SetInt(keys::CurrentLevel, level);
    eng::SceneManager::LoadScene(scenes::Loading);
}

void LevelManager::Reset() {
    // Clears only the keys of levels on this map, so other preferences such as the score stay.
    for (int i = 1; i <= levelCount; ++i) PlayerPrefs::SetInt(keys::Level(i), 0);
    eng::SceneManager::LoadScene(scenes::SelectLevel);
}

void LevelManager::Back() { eng::SceneManager::LoadScene(scenes::SelectHero); }

void LevelManager::LevelCompleted() {
    int current = PlayerPrefs::GetInt(keys::CurrentLevel, keys::kCurrentLevelOnMap);
    PlayerPrefs::SetInt(keys::Level(current), 1);
}

STORMCAPE_REGISTER(LevelManager) {
    r.Field("MadIcons", &LevelManager::MadIcons);
    r.Op("LevelChecker", &LevelManager::LevelChecker);
    r.Op("MadClick", &LevelManager::MadClick);
    r.Op("Reset", &LevelManager::Reset);
    r.Op("Back", &LevelManager::Back);
    r.Op("LevelCompleted", [](LevelManager&, const eng::OpArg&) { LevelManager::LevelCompleted(); });
}

}  // namespace game
