#pragma once
// A health pick-up: the hero walking into its trigger volume regains `value` health (up to its
// maximum) and the pick-up goes; a hero already at full health sees "Health is Full" and the
// pick-up stays. It pays once even when several volumes enter in the same step.
#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsListener.h"

namespace Kestrova {

class vThirdPersonMotor;

class vHealthItem : public eng::Behaviour, public eng::PhysicsListener {
public:
    float value = 20;  // health given

    void OnTriggerEnter(eng::Collider& other) override;
    bool taken() const { return taken_; }

    // The hero behind a volume (the body's object, tagged "Player", with the hero's motor), or null.
    static vThirdPersonMotor* HeroOf(eng::Collider& other);

private:
    bool taken_ = false;  // healed someone; destroyed at the end of the frame
};

}  // namespace Kestrova
