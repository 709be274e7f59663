/*
 * Holds the loading screen for a moment, then lets the stored Show key choose between the play
 * scene and the instructions panel.
 */
#include "game/flow/loading_handler.h"

#include "game/flow/ProgressKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

void loading_handler::Start() { StartCoroutine(Wait()); }

eng::Routine loading_handler::Wait() {
    co_await eng::Seconds(1.5);
    if (eng::PlayerPrefs::GetInt(keys::Show, keys::kShowDefault) != 0) {
        eng::SceneManager::LoadScene(scenes::MainScene);
    } else if (instruction) {
        instruction->SetActive(true);
    }
}

void loading_handler::ok() {
    if (instruction) instruction->SetActive(false);
    // Stored before the scene changes, so the next visit's Wait finds 1 and skips the panel.
    eng::PlayerPrefs::SetInt(keys::Show, 1);
    eng::SceneManager::LoadScene(scenes::MainScene);
}

STORMCAPE_REGISTER(loading_handler) {
    r.Field("instruction", &loading_handler::instruction);
    r.Op("ok", &loading_handler::ok);
}

}  // namespace game
