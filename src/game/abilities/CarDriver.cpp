/*
 * Start records the wheels' local places as mounts; each physics step casts down from them, counts
 * the wheels that touch and scales drive, drag and grip by their share. The velocity is read once
 * before any force is added, so the whole step answers to the same motion. Yaw is set directly as
 * an angular velocity, not built up from a torque.
 */
#include "game/abilities/CarDriver.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace game {

using eng::Vec3;

void CarDriver::Start() {
    body_ = GetComponent<eng::Rigidbody>();
    if (body_) body_->constraints |= eng::kFreezeRotationX | eng::kFreezeRotationZ;
    mounts_.clear();
    // An empty slot still gets a mount, at the body's origin, so indices match. FixedUpdate
    // indexes wheels by the size of mounts_, so wheels must not shrink after Start.
    for (auto& w : wheels) mounts_.push_back(w ? w->localPosition() : Vec3(0));
}

void CarDriver::FixedUpdate() {
    eng::Rigidbody* rb = body_.Get();
    if (!rb) return;
    eng::Transform* t = transform();
    float throttle = std::clamp(eng::Input::GetAxis(eng::inputs::kVertical), -1.0f, 1.0f);
    float steer = std::clamp(eng::Input::GetAxis(eng::inputs::kHorizontal), -1.0f, 1.0f);
    Vec3 v = rb->velocity();

    // Suspension, wheel by wheel.
    grounded_ = 0;
    // By default 0.6 m; a wheel that finds no ground hangs 0.25 m below its mount.
    const float reach = suspension + wheelRadius;
    for (size_t i = 0; i < mounts_.size(); ++i) {
        Vec3 mount = t->TransformPoint(mounts_[i]);
        eng::RaycastHit hit;
        float d = reach;
        if (eng::Physics::Raycast(mount, {0, -1, 0}, hit, reach, eng::Physics::kAllLayers, rb)) {
            d = hit.distance;
            ++grounded_;
            float compression = reach - d;
            // Ground at 0.5 m compresses by 0.1 m and gives 2200 N. Rising at 1 m/s takes off 3000
            // N; the -800 N left is dropped, so the spring never pulls the body down.
            float push = spring * compression - damper * v.y;
            if (push > 0) rb->AddForce({0, push, 0});
        }
        // The wheel mesh rides the suspension.
        if (wheels[i]) wheels[i]->SetLocalPosition(mounts_[i] - Vec3(0, d - wheelRadius, 0));
    }

    Vec3 f = t->forward();
    f.y = 0;
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    Vec3 side{f.z, 0, -f.x};
    forwardSpeed_ = glm::dot(v, f);
    if (grounded_ == 0) return;  // in the air: no traction, no steering

    float share = static_cast<float>(grounded_) / std::max<size_t>(mounts_.size(), 1);
    float limit = throttle >= 0 ? maxSpeed : maxSpeed / 3;
    // The limit does not block throttle against the motion: at 20 m/s forward, reverse throttle
    // still brakes.
    bool underLimit = std::abs(forwardSpeed_) < limit || (forwardSpeed_ > 0) != (throttle > 0);
    if (throttle != 0 && underLimit) rb->AddForce(f * (throttle * motorForce * share));
    if (throttle == 0) rb->AddForce(f * (-forwardSpeed_ * rb->mass * rollingDrag * share));
    // Multiplying by mass makes grip a rate: a heavier car loses its sideways speed just as fast.
    rb->AddForce(side * (-glm::dot(v, side) * rb->mass * grip * share));

    // Turning grows with speed up to a walking pace, so a parked car does not spin.
    float rolling = std::clamp(forwardSpeed_ / 4.0f, -1.0f, 1.0f);
    Vec3 w = rb->angularVelocity();
    // At 2 m/s, rolling is 0.5, so full steer turns 35 degrees per second.
    w.y = glm::radians(steer * steerRate * rolling);
    rb->SetAngularVelocity(w);
}

STORMCAPE_REGISTER(CarDriver) {
    r.Field("wheels", &CarDriver::wheels);
    r.Field("motorForce", &CarDriver::motorForce);
    r.Field("maxSpeed", &CarDriver::maxSpeed);
    r.Field("steerRate", &CarDriver::steerRate);
    r.Field("grip", &CarDriver::grip);
    r.Field("rollingDrag", &CarDriver::rollingDrag);
    r.Field("wheelRadius", &CarDriver::wheelRadius);
    r.Field("suspension", &CarDriver::suspension);
    r.Field("spring", &CarDriver::spring);
    r.Field("damper", &CarDriver::damper);
}

}  // namespace game
