#pragma once
// A simulated body. Colliders on its object and on child objects (without a body of their own)
// make up its shape. The physics step writes the pose back to the object's Transform; a script
// that moves the Transform teleports the body (velocity kept) before the next step.
// Disabled or destroyed, the body leaves the world and its colliders stay as static geometry
// (or join a body further up); its velocity is kept for when it comes back.
// Units: kg, metres, seconds, radians per second for angular velocity.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {

// How AddForce/AddTorque change the motion (the fixed step is 0.02 s):
//   Force: acts for one step, Δv = F × dt / m     Acceleration: Δv = a × dt
//   Impulse: Δv = F / m                             VelocityChange: Δv = v
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Frozen axes, combined as flags.
enum RigidbodyConstraints : int {
    kConstraintNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Behaviour {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Settings; changes are picked up at the next physics step.
    float mass = 1.0f;          // kg; <= 0 on a moving body is reported and treated as 1
    float drag = 0.0f;          // linear damping per second (v *= 1 / (1 + drag × dt))
    float angularDrag = 0.05f;  // angular damping per second, same rule
    bool useGravity = true;
    bool isKinematic = false;           // moved only by the Transform / MovePosition, pushes others
    int constraints = kConstraintNone;  // RigidbodyConstraints flags
    // Drawn between its last two steps (by the frame's share of a step) instead of jumping
    // step by step; scripts and queries still see the true pose. For bodies the camera follows.
    bool interpolate = false;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Moves to the pose at the next step. A kinematic body travels there with the matching
    // velocity (pushing what is in the way); a dynamic body is placed there, keeping its velocity.
    // Moving the Transform instead teleports either kind (a kinematic body then has no velocity).
    void MovePosition(const Vec3& worldPosition);
    void MoveRotation(const Quat& worldRotation);
    Vec3 position() const;  // the body's pose (the Transform's until the first step)
    Quat rotation() const;

    // Where the body is drawn this frame: between its last two step poses when `interpolate`
    // is set, else (and after a script moved it since the last step) its Transform's pose.
    Vec3 visualPosition() const;
    Quat visualRotation() const;
    // The world-space move from the Transform's pose to the drawn pose (identity when they agree).
    glm::mat4 visualOffset() const;

    // The world point that a local point of the body moves with, and its velocity.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: the world's record of this body (null while out of the world).
    void* physicsSlot = nullptr;

private:
    friend class PhysicsWorld;
    // Bullet's linear velocity, copied at every change (each step's write-back and the calls
    // here that change it): scripts read it several times a frame, and Bullet's object is far
    // from this one. Kept while the body is out of the world.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
};

}  // namespace eng
