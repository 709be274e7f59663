/*
 * Switches on one referenced part at a matching collision; nothing here switches it off again.
 */
#include "game/objectives/damage.h"

#include "game/objectives/Touch.h"
#include "platform/scene/Registry.h"

namespace game {

void damage::OnCollisionEnter(const eng::Collision& collision) {
    if (dmg_part && touch::Tagged(collision, "planee")) dmg_part->SetActive(true);
}

STORMCAPE_REGISTER(damage) { r.Field("dmg_part", &damage::dmg_part); }

}  // namespace game
