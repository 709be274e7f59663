/*
 * A contact with the hero plays the prisoner's animation, switches the door off and sets a static
 * flag. Both references are optional, and the flag is set even when they are empty.
 */
#include "game/objectives/door_check.h"

#include "game/level/vGameController.h"
#include "game/objectives/Touch.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Registry.h"

namespace game {

void door_check::OnCollisionEnter(const eng::Collision& collision) {
    if (!touch::Tagged(collision, "Player")) return;
    if (prisoner)
        if (auto* a = prisoner->GetComponent<eng::Animator>()) a->Play("Victory11");
    if (Door) Door->SetActive(false);
    Kestrova::vGameController::key = true;
}

STORMCAPE_REGISTER(door_check) {
    r.Field("prisoner", &door_check::prisoner);
    r.Field("Door", &door_check::Door);
}

}  // namespace game
