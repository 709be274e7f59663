/*
 * Shows or hides the object's direct children once, in Awake, so a later settings change does not
 * reach them here.
 */
#include "game/flow/DeveloperTools.h"

#include "platform/core/GameObject.h"
#include "platform/prefs/Settings.h"
#include "platform/scene/Registry.h"

namespace game {

void DeveloperTools::Awake() {
    const bool on = eng::Settings::Get().developerTools;
    for (eng::Transform* c : transform()->children()) c->gameObject()->SetActive(on);
}

STORMCAPE_REGISTER(DeveloperTools) {}

}  // namespace game
