#pragma once
// The car form's driving: a box body on four simulated wheels. Each physics step every wheel
// casts down from its mount; a wheel that reaches the ground holds the body up with a spring and
// a damper, and while any wheel touches, the throttle ("Vertical") pushes along the car's facing,
// the tyres' grip takes away sideways sliding and the steering ("Horizontal") turns the car in
// proportion to its speed (reversed when backing up). The body only yaws: it cannot roll over.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace eng {
class Rigidbody;
class Transform;
}  // namespace eng

namespace game {

class CarDriver : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Transform>> wheels;  // wheel meshes; their start places are the mounts
    float motorForce = 9000;                       // N at full throttle
    float maxSpeed = 16;                           // m/s forward (a third of it backing up)
    float steerRate = 70;                          // degrees per second at full lock, once rolling
    float grip = 8;                                // per second: how fast sideways sliding is taken away
    float rollingDrag = 1.2f;                      // per second, with the throttle released
    float wheelRadius = 0.35f;
    float suspension = 0.25f;  // rest travel below the mount (m)
    float spring = 22000;      // N per metre of compression, per wheel
    float damper = 3000;       // N per m/s, per wheel

    int groundedWheels() const { return grounded_; }
    float forwardSpeed() const { return forwardSpeed_; }

    void Start() override;
    void FixedUpdate() override;

private:
    eng::Ref<eng::Rigidbody> body_;
    std::vector<eng::Vec3> mounts_;  // local
    int grounded_ = 0;
    float forwardSpeed_ = 0;
};

}  // namespace game
