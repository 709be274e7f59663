#pragma once
// A damage zone on an enemy: each time the hero's laser (tag "Lazer") or a body tagged "E_Plane"
// enters it, the enemy loses 50 health, set directly (no hit reaction). The enemy's own motor
// notices the drop and counts the death once, however many entries follow.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace Kestrova {
class v_AIController;
}

namespace game {

class dec_health : public eng::Behaviour, public eng::PhysicsListener {
public:
    static constexpr float kDamage = 50;  // health per entry

    eng::Ref<Kestrova::v_AIController> E_control;  // found on the object or a parent at start

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    uint8_t physicsEvents() const override { return kTriggerEnter; }
};

}  // namespace game
