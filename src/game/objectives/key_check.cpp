/*
 * Sets a static flag when the hero enters, then destroys its own object; the flag outlives the
 * key.
 */
#include "game/objectives/key_check.h"

#include "game/level/vGameController.h"
#include "game/objectives/Touch.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void key_check::OnTriggerEnter(eng::Collider& other) {
    if (!touch::Tagged(other, "Player")) return;
    Kestrova::vGameController::key = true;
    eng::Destroy(gameObject());
}

STORMCAPE_REGISTER(key_check) {}

}  // namespace game
