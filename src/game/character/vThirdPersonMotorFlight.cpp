// vThirdPersonMotor: flying. Take-off needs the hero already in the air; gravity is off for
// exactly as long as the flight lasts; the climb and descend buttons push the vertical speed
// while a damping pulls it back toward hovering.
#include "game/character/vThirdPersonMotor.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace Kestrova {

using eng::Vec3;

float vThirdPersonMotor::FlyStaminaRate(float moving) const {
    return (speed > moving || flyDirection != 0) ? flyStaminaMove : flyStaminaIdle;
}

void vThirdPersonMotor::Fly() {
    if (isFlying) {
        EndFlight();
        return;
    }
    if (BaseLayerInTransition()) return;
    if (isCrouching || actions() || isGrounded || currentStamina <= flyStaminaMove) return;
    isFlying = true;
    isJumping = false;
    if (animator) animator->SetBool("IsFlying", true);
}

void vThirdPersonMotor::EndFlight() {
    isFlying = false;
    if (animator) animator->SetBool("IsFlying", false);
    if (links_.rigidbody) links_.rigidbody->useGravity = true;
}

void vThirdPersonMotor::ChangeFlyDirection(int d) {
    if (d == 0) {
        flyDirectionLatched = false;
    } else if (lastFlyDirection != d && !flyDirectionLatched) {
        flyDirectionLatched = true;
        lastFlyDirection = flyDirection;
    }
    flyDirection = d;
}

void vThirdPersonMotor::UpdateFlight() {
    if (!isFlying) return;
    // The stop test counts a speed of exactly 0.1 as moving, unlike the drain.
    bool exhausted = currentStamina <= 0 && (speed >= 0.1f || flyDirection != 0 ? flyStaminaMove : flyStaminaIdle) > 0;
    if (exhausted || isGrounded) {
        EndFlight();
        return;
    }
    eng::Rigidbody* rb = links_.rigidbody.Get();
    if (!rb) return;
    rb->useGravity = false;
    float dt = eng::Time::deltaTime();
    Vec3 v = rb->velocity();
    if (flyDirection != 0) {
        float s = flyDirection == 1 ? flyUpDownForce : -flyUpDownForce;
        v += transform()->up() * (s * dt);
    }
    if ((flyDirection == 0 && v.y != 0) || lastFlyDirection != flyDirection)
        v.y = eng::math::Lerp(v.y, 0.0f, std::min(flyForceLerp * dt, 1.0f));
    rb->SetVelocity(v);
}

void vThirdPersonMotor::FlyAirControl() {
    if (!isFlying || isGrounded || ragdolled) return;
    eng::Rigidbody* rb = links_.rigidbody.Get();
    if (!rb || !rb->isActiveAndEnabled()) return;
    float dt = eng::Time::deltaTime();
    eng::Transform* t = transform();
    // Flying turns the hero toward where the input points, as on the ground.
    FaceDirection(moveDirection, dt);
    Vec3 f = t->forward();
    Vec3 v = rb->velocity();
    Vec3 target{f.x * flyForward * speed, v.y, f.z * flyForward * speed};
    v += (target - v) * std::min(4 * dt, 1.0f);
    v += f * (flyForward * speed * dt);
    if (isStrafing) v += t->right() * (flyForward * direction * dt);
    rb->SetVelocity(v);
}

}  // namespace Kestrova
