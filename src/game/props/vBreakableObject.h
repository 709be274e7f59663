#pragma once
// A prop (crate, barrel) that breaks once: on any damage, on a collision while its own body
// moves faster than maxVelocityToBreak, or when the rolling hero passes through its trigger
// volume. The break swaps it for `brokenObject` (an inactive child holding the pieces), which
// is detached and shown at the end of the frame; the breakable's object is then destroyed.
#include "game/combat/vDamageReceiver.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace eng {
class Collider;
class Rigidbody;
class Transform;
}  // namespace eng

namespace Kestrova {

class vBreakableObject : public eng::Behaviour, public vDamageReceiver, public eng::PhysicsListener {
public:
    vBreakableObject() = default;
    ~vBreakableObject() override;

    eng::Ref<eng::Transform> brokenObject;  // inactive child; empty: break without pieces
    bool breakOnPlayerRoll = true;
    bool breakOnCollision = true;
    float maxVelocityToBreak = 5;  // m/s of its own body, before the impact
    eng::Event<> OnBroken;         // once, after the broken version is shown
    bool isBroken = false;         // the break has started; every later trigger is ignored

    void Start() override;
    void FixedUpdate() override;
    void TakeDamage(Damage damage, bool hitReaction) override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerStay(eng::Collider& other) override;
    uint8_t physicsEvents() const override { return kCollisionEnter | kTriggerStay; }
    bool ReactsToTrigger(const eng::Collider& other) const override;  // the hero only

private:
    void Break();
    eng::Routine BreakRoutine();

    // Found at start (runtime only).
    eng::Ref<eng::Collider> collider_;
    eng::Ref<eng::Rigidbody> body_;
    // The body's speed before this step's solver: the collision report comes after the solver
    // has already stopped the body, so the speed it had on the way in is kept here.
    float speedBeforeStep_ = 0;
};

}  // namespace Kestrova
