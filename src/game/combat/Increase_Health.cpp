/*
 * Turns a player's touch into one waiting health bonus, handed over through a static flag that
 * ClaimBonus reads and clears.
 */
#include "game/combat/Increase_Health.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

namespace game {

bool Increase_Health::ClaimBonus() {
    if (!increasehealth) return false;
    increasehealth = false;
    return true;
}

void Increase_Health::OnTriggerEnter(eng::Collider& other) {
    if (taken_) return;
    eng::Rigidbody* rb = other.attachedRigidbody();
    eng::GameObject* go = rb ? rb->gameObject() : other.gameObject();
    if (!go || !go->CompareTag("Player")) return;
    increasehealth = true;
    // Stops a second collider entering later from raising the flag again after a character has
    // already claimed it.
    taken_ = true;
    eng::Destroy(gameObject());
}

STORMCAPE_REGISTER(Increase_Health) {}

}  // namespace game
