#pragma once
// The part of a power's effect that hurts: a kinematic body tagged "E_Plane" on the powers'
// layer, which meets the enemies' damage zones and nothing else (no push, no query sees it).
// `window` limits how long it strikes (the blast under the cracks: a short pulse, so each enemy
// on them pays once per blast); `stopOnHit` ends it at the first damage zone it enters (the
// gun's shot hurts the first enemy in its way, not the one behind).
#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class PowerStrike : public eng::Behaviour, public eng::PhysicsListener {
public:
    float window = 0;        // seconds it strikes for, from its start; 0: for its whole life
    bool stopOnHit = false;  // the first damage zone entered removes it

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    bool spent() const { return spent_; }

private:
    eng::Routine CloseWindow();
    void SwitchOffColliders();
    bool spent_ = false;
};

}  // namespace game
