/*
 * Enters a hinge into its world's PhysicsWorld when enabled and takes it out when disabled or
 * destroyed. The constraint itself is the world's business; this side holds the settings and the
 * slot that marks membership.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

namespace eng {

HingeJoint::~HingeJoint() {
    // Normally gone already (OnDisable); a component freed without its hooks must not dangle.
    if (physicsSlot) static_cast<physics_detail::JointSlot*>(physicsSlot)->owner->RemoveJoint(*this);
}

// Without a transform the local anchor is returned unchanged.
Vec3 HingeJoint::worldAnchor() const { return transform() ? transform()->TransformPoint(anchor) : anchor; }

bool HingeJoint::connected() const {
    World* w = gameObject() ? gameObject()->world() : nullptr;
    PhysicsWorld* pw = w ? w->FindSystem<PhysicsWorld>() : nullptr;
    // Asks the world and not physicsSlot, because a joint with neither body can be in the world
    // while holding nothing.
    return pw && pw->HasJoint(*this);
}

void HingeJoint::OnEnable() {
    if (PhysicsWorld* pw = PhysicsWorld::For(*this)) pw->AddJoint(*this);
}

void HingeJoint::OnDisable() {
    // Lets OnDestroy repeat the call after an ordinary disable.
    if (!physicsSlot) return;
    if (World* w = gameObject() ? gameObject()->world() : nullptr)
        if (PhysicsWorld* pw = w->FindSystem<PhysicsWorld>()) pw->RemoveJoint(*this);
}

void HingeJoint::OnDestroy() { OnDisable(); }

STORMCAPE_REGISTER(HingeJoint) {
    r.Field("connectedBody", &HingeJoint::connectedBody);
    r.Field("anchor", &HingeJoint::anchor);
    r.Field("axis", &HingeJoint::axis);
    r.Field("breakForce", &HingeJoint::breakForce);
    r.Field("useLimits", &HingeJoint::useLimits);
    r.Field("minAngle", &HingeJoint::minAngle);
    r.Field("maxAngle", &HingeJoint::maxAngle);
}

}  // namespace eng
