#pragma once
// A hinge: joins this object's body (the Rigidbody on it or a parent; the world when there is
// none) to `connectedBody` (the world when empty), turning freely about `axis` through `anchor`.
// With neither body nothing is held. Changing connectedBody, anchor or axis, or disabling or
// destroying the joint, takes effect at the next physics step; the connected body is held where
// it is at the moment of connection.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <limits>

namespace eng {

class Rigidbody;

class HingeJoint final : public Behaviour {
public:
    HingeJoint() = default;
    ~HingeJoint() override;

    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};      // local to this object, metres (scaled)
    Vec3 axis{1, 0, 0};  // local to this object; zero is reported and treated as +x
    float breakForce = std::numeric_limits<float>::infinity();  // N; beyond it the joint breaks
    bool useLimits = false;
    float minAngle = -45, maxAngle = 45;  // degrees about the axis, when useLimits

    // The world position of the anchor, now.
    Vec3 worldAnchor() const;
    bool connected() const;  // a constraint holds at least one body right now

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: the world's record of this joint (null while out of the world).
    void* physicsSlot = nullptr;
};

}  // namespace eng
