/*
 * Two small scene scripts: one switches on the hero whose index is in the preferences, the other
 * shows an overlay and loads the hero selection scene.
 */
#include "game/shop/Check_Player.h"

#include "game/flow/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

void Check_Player::Start() {
    int index = eng::PlayerPrefs::GetInt(keys::CurrentItemInPlay, keys::kCurrentItemDefault);
    // With three heroes, 0 to 2 pass, while -1 and 3 become 0.
    if (index < 0 || index >= static_cast<int>(Players.size())) {
        // A stored index beyond the roster (an old or edited store): play the starter hero.
        eng::Log::Warning("stored hero {} is not in the roster of {}; using hero 0", index, Players.size());
        index = 0;
    }
    // An empty roster also arrives here with index 0, so emptiness is tested before indexing.
    if (!Players.empty() && Players[index]) Players[index]->SetActive(true);
}

void Handling::play() {
    if (loading) loading->SetActive(true);
    eng::SceneManager::LoadScene(scenes::SelectHero);
}

STORMCAPE_REGISTER(Check_Player) { r.Field("Players", &Check_Player::Players); }
STORMCAPE_REGISTER(Handling) {
    r.Field("loading", &Handling::loading);
    r.Op("play", &Handling::play);
}

}  // namespace game
