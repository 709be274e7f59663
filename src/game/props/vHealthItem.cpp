/*
 * Heals the player on contact and removes itself, or puts a message on the HUD when there is
 * nothing to heal.
 */
#include "game/props/vHealthItem.h"

#include "game/character/vHUDController.h"
#include "game/character/vThirdPersonMotor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

// Goes through the rigidbody so that a collider on a child object still leads to the tagged
// object. A tagged object without a motor gives null and is ignored.
vThirdPersonMotor* vHealthItem::HeroOf(eng::Collider& other) {
    eng::Rigidbody* rb = other.attachedRigidbody();
    eng::GameObject* go = rb ? rb->gameObject() : other.gameObject();
    if (!go || !go->CompareTag("Player")) return nullptr;
    return go->GetComponent<vThirdPersonMotor>();
}

void vHealthItem::OnTriggerEnter(eng::Collider& other) {
    if (taken_) return;
    vThirdPersonMotor* hero = HeroOf(other);
    if (!hero) return;
    if (hero->currentHealth < hero->maxHealth) {
        // With a maximum of 100, health 90 plus 20 ends at 100. The lower bound stops a negative
        // value from taking health below zero.
        hero->currentHealth = std::clamp(hero->currentHealth + value, 0.0f, hero->maxHealth);
        taken_ = true;
        eng::Destroy(gameObject());
        return;
    }
    if (eng::World* w = gameObject()->world())
        if (vHUDController* hud = w->FindObjectOfType<vHUDController>()) hud->ShowText("Health is Full");
}

STORMCAPE_REGISTER(vHealthItem) { r.Field("value", &vHealthItem::value); }

}  // namespace Kestrova
