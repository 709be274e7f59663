/*
 * Swaps two objects when the player enters the trigger, hiding one and showing the other; either
 * reference may be unset without affecting the other.
 */
#include "game/objectives/theif_active.h"

#include "game/objectives/Touch.h"
#include "platform/scene/Registry.h"

namespace game {

void theif_active::OnTriggerEnter(eng::Collider& other) {
    if (!touch::Tagged(other, "Player")) return;
    if (Theif) Theif->SetActive(false);
    if (Mission_Enemeis) Mission_Enemeis->SetActive(true);
}

STORMCAPE_REGISTER(theif_active) {
    r.Field("Theif", &theif_active::Theif);
    r.Field("Mission_Enemeis", &theif_active::Mission_Enemeis);
}

}  // namespace game
