/*
 * Plays one animator state on a referenced figure at start, and logs a warning instead when that
 * cannot be done.
 */
#include "game/objectives/theif_action.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace game {

void theif_action::Start() {
    // An unset figure and a figure without an animator both end as null here, so one check covers
    // both.
    eng::Animator* a = theif ? theif->GetComponent<eng::Animator>() : nullptr;
    if (!a) {
        eng::Log::Warning("theif_action on '{}': no thief animator to play \"AttackHit\"", gameObject()->name);
        return;
    }
    a->Play("AttackHit");
}

STORMCAPE_REGISTER(theif_action) { r.Field("theif", &theif_action::theif); }

}  // namespace game
