#include "game/objectives/bottle_1.h"

#include "game/objectives/Touch.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void bottle_1::OnCollisionEnter(const eng::Collision& collision) {
    if (!touch::Tagged(collision, "Player")) return;
    if (power1) power1->SetActive(true);
    eng::Destroy(gameObject(), kLinger);  // a later touch's removal comes after this one
}

STORMCAPE_REGISTER(bottle_1) { r.Field("power1", &bottle_1::power1); }

}  // namespace game
