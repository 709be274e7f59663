#include "game/objectives/bottle_2.h"

#include "game/objectives/Touch.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void bottle_2::OnCollisionEnter(const eng::Collision& collision) {
    if (!touch::Tagged(collision, "Player")) return;
    if (power2) power2->SetActive(true);
    eng::Destroy(gameObject(), kLinger);  // a later touch's removal comes after this one
}

STORMCAPE_REGISTER(bottle_2) { r.Field("power2", &bottle_2::power2); }

}  // namespace game
