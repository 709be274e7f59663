#pragma once
// A trigger volume of an attack object (on a child object with its own collider). Its volume
// is switched off except during the attack object's damage window; a body entering it is
// reported to the attack object. Without a collider on its object the box removes itself.
#include "game/combat/vHitBoxType.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsListener.h"

#include <cstdint>

namespace eng {
class Collider;
}

namespace Kestrova {

class vMeleeAttackObject;

class vHitBox : public eng::Behaviour, public eng::PhysicsListener {
public:
    vHitBox() = default;
    ~vHitBox() override;

    eng::Ref<vMeleeAttackObject> attackObject;  // set by the attack object at start-up
    eng::Ref<eng::Collider> trigger;            // this object's volume, found at start-up
    int32_t damagePercentage = 100;             // share of the attack's damage, percent
    vHitBoxType triggerType = vHitBoxType::Damage | vHitBoxType::Recoil;
    bool canHit = false;  // triggerType has a flag; set at start-up

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    uint8_t physicsEvents() const override { return kTriggerEnter; }

    // Switches the volume on or off (finds it first if the box has not started yet).
    void SetTriggerEnabled(bool on);
    // Whether a contact with `other` may count: armed flags, an owner, not the owner's own body.
    bool CanHit(eng::Collider& other) const;
};

}  // namespace Kestrova
