#pragma once
// One spike of a trap. A ragdoll limb (a body whose volume carries a vCollisionMessage) that
// strikes it while it holds nothing is pinned through the spike's hinge joint, the limbs of its
// figure stop, and the character dies. The limb is let go when it leaves the spike's trigger
// volume. Without a joint the spike still kills but pins nothing.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace eng {
class HingeJoint;
class Transform;
}  // namespace eng

namespace Kestrova {

class vSpikeControl;

class vSpike : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<vSpikeControl> control;  // set by the trap when it starts

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerExit(eng::Collider& other) override;
    uint8_t physicsEvents() const override { return kCollisionEnter | kTriggerExit; }

    bool attached() const { return attached_; }
    eng::Transform* attachedTransform() const { return attachedTransform_; }

private:
    eng::Ref<eng::HingeJoint> joint_;
    bool attached_ = false;
    eng::Ref<eng::Transform> attachedTransform_;
};

}  // namespace Kestrova
