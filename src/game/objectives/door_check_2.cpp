/*
 * One contact with the hero starts both prisoners' animations, switches the door off and sets a
 * static flag.
 */
#include "game/objectives/door_check_2.h"

#include "game/level/vGameController.h"
#include "game/objectives/Touch.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Registry.h"

namespace game {

void door_check_2::OnCollisionEnter(const eng::Collision& collision) {
    if (!touch::Tagged(collision, "Player")) return;
    // Each prisoner is checked separately, so a missing one, or one without an Animator, does not
    // keep the other still.
    for (eng::GameObject* p : {prisoner.Get(), prisoner_2.Get()})
        if (p)
            if (auto* a = p->GetComponent<eng::Animator>()) a->Play("Victory11");
    if (Door) Door->SetActive(false);
    Kestrova::vGameController::key = true;
}

STORMCAPE_REGISTER(door_check_2) {
    r.Field("prisoner", &door_check_2::prisoner);
    r.Field("prisoner_2", &door_check_2::prisoner_2);
    r.Field("Door", &door_check_2::Door);
}

}  // namespace game
