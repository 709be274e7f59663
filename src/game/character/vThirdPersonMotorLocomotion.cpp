// vThirdPersonMotor: the ground probe, movement on the body and the ground actions.
#include "game/character/vThirdPersonMotor.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SceneEffects.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

using eng::Vec3;

namespace {
constexpr float kProbeShrink = 0.9f;    // the probe sphere is a little thinner than the capsule
constexpr float kProbeRange = 10.0f;    // metres below the capsule's bottom the probe looks
constexpr float kDustFallSpeed = 2.5f;  // m/s: a landing at least this hard kicks up dust

Vec3 Horizontal(Vec3 v) {
    v.y = 0;
    return v;
}
}  // namespace

void vThirdPersonMotor::ProbeGround() {
    if (!links_.capsule || !links_.capsule->isActiveAndEnabled()) {
        isGrounded = false;
        return;
    }
    eng::Transform* t = transform();
    Vec3 scale = t->lossyScale();
    float radius = links_.capsule->radius * std::max(scale.x, scale.z);
    float half = std::max(links_.capsule->height * 0.5f * scale.y, radius);
    Vec3 centre = t->TransformPoint(links_.capsule->center);
    // A sphere from the capsule's centre straight down, past the character's own body (the
    // capsule contains the sphere at the start; testing it anyway is the dearest sweep there is).
    float r = radius * kProbeShrink;
    float toBottom = half - r;  // how far the sphere travels before it reaches the capsule's bottom
    const eng::QueryIgnore self = links_.capsule.Get();
    eng::RaycastHit hit;
    float dist = kProbeRange + 1;
    if (eng::Physics::SphereCast(centre, r, {0, -1, 0}, hit, toBottom + kProbeRange, groundLayers, self))
        dist = hit.distance - toBottom;
    else if (eng::Physics::Raycast(centre + Vec3(0, -half + 0.01f, 0), {0, -1, 0}, hit, kProbeRange, groundLayers,
                                   self))
        dist = hit.distance;
    groundDistance = std::max(dist, 0.0f);

    // The last probe's vertical speed is the landing's: by now the ground may have stopped the body.
    const bool wasAirborne = !isGrounded;
    const float fallSpeed = -verticalVelocity;
    verticalVelocity = links_.rigidbody ? links_.rigidbody->velocity().y : 0;
    if (isJumping && jumpCounter > 0) {
        isGrounded = false;  // rising: the probe may still see the floor just left
    } else if (groundDistance <= groundMinDistance) {
        isGrounded = true;
    } else if (isGrounded && groundDistance <= groundMaxDistance && verticalVelocity <= 0.5f && !isFlying) {
        isGrounded = true;  // a step down: keep the feet on it
    } else {
        isGrounded = false;
    }
    if (wasAirborne && isGrounded && (fallSpeed > kDustFallSpeed || isFlying))
        eng::SceneEffects::LandingDust(t->position(), std::max(fallSpeed, 0.0f));
}

float vThirdPersonMotor::TargetSpeed() const {
    float m = std::min(glm::length(input), 1.0f);
    if (m <= 0) return 0;
    if (isStrafing) return strafeSpeed * m;
    if (isSprinting) return sprintSpeed;
    if (isCrouching) return crouchSpeed * m;
    if (m <= 0.5f) return walkSpeed * m / 0.5f;
    return walkSpeed + (runningSpeed - walkSpeed) * (m - 0.5f) / 0.5f;
}

void vThirdPersonMotor::FaceDirection(const Vec3& worldDirection, float dt) {
    Vec3 d = Horizontal(worldDirection);
    if (glm::length(d) < 1e-4f) return;
    eng::Transform* t = transform();
    eng::Quat target = eng::math::LookRotation(glm::normalize(d));
    t->SetRotation(eng::math::RotateTowards(t->rotation(), target, rotationSpeed * dt));
}

void vThirdPersonMotor::ControlLocomotion() {
    if (!links_.rigidbody || !links_.rigidbody->isActiveAndEnabled() || ragdolled) return;
    float dt = eng::Time::deltaTime();

    // Where the input points, relative to the reference's yaw (world axes without one).
    Vec3 fwd{0, 0, 1};
    if (eng::Transform* ref = rotateReference.Get()) {
        Vec3 f = Horizontal(ref->forward());
        if (glm::length(f) > 1e-4f) fwd = glm::normalize(f);
    }
    Vec3 right{fwd.z, 0, -fwd.x};
    moveDirection = eng::math::ClampMagnitude(fwd * input.y + right * input.x, 1.0f);

    bool held = lockMovement || doingCustomAction || isDead;
    Vec3 v = links_.rigidbody->velocity();
    if (!isGrounded || isFlying) {
        if (!isJumping && !isFlying) links_.rigidbody->AddForce({0, extraGravity, 0}, eng::ForceMode::Acceleration);
        return;  // the air control steers
    }
    Vec3 want{0};
    if (isRolling) {
        // The roll carries the hero along its facing, turning a little toward the input.
        if (!held) FaceDirection(moveDirection, dt * 0.25f);
        want = transform()->forward() * rollSpeed;
    } else if (!held) {
        if (isStrafing) {
            FaceDirection(fwd, dt);
            want = moveDirection * (strafeSpeed);
        } else {
            FaceDirection(moveDirection, dt);
            float s = TargetSpeed();
            // Move along the facing once it points roughly along the input, so the hero turns
            // on the spot before running off sideways.
            float along = glm::dot(Horizontal(transform()->forward()),
                                   glm::length(moveDirection) > 0 ? glm::normalize(moveDirection) : Vec3(0));
            want = moveDirection * (s / std::max(glm::length(moveDirection), 1e-4f)) * std::clamp(along, 0.0f, 1.0f);
        }
    }
    links_.rigidbody->SetVelocity({want.x, v.y, want.z});
}

void vThirdPersonMotor::AirControl() {
    if (isGrounded || isFlying || ragdolled || !links_.rigidbody || !links_.rigidbody->isActiveAndEnabled()) return;
    float dt = eng::Time::deltaTime();
    Vec3 v = links_.rigidbody->velocity();
    if (glm::length(moveDirection) > 1e-4f) {
        FaceDirection(moveDirection, dt);
        Vec3 want = moveDirection * jumpAirSpeed;
        float k = std::min(airControl * dt, 1.0f);
        v.x += (want.x - v.x) * k;
        v.z += (want.z - v.z) * k;
        links_.rigidbody->SetVelocity(v);
    }
}

void vThirdPersonMotor::Jump() {
    if (BaseLayerInTransition()) return;
    if (isCrouching || !isGrounded || actions() || currentStamina <= jumpStamina || isJumping) return;
    isJumping = true;
    jumpCounter = jumpTimer;
    if (animator) {
        if (glm::dot(input, input) < 0.1f)
            animator->CrossFadeInFixedTime("Jump", 0.1f);
        else
            animator->CrossFadeInFixedTime("JumpMove", 0.2f);
    }
    currentStaminaRecoveryDelay = 1;
    currentStamina = std::max(currentStamina - jumpStamina, 0.0f);
}

void vThirdPersonMotor::Roll() {
    if (BaseLayerInTransition()) return;
    bool moving = input != eng::Vec2(0, 0) || speed > 0.25f;
    if (!moving || (actions() && !quickStop) || !isGrounded || currentStamina <= rollStamina || isJumping || isRolling)
        return;
    isRolling = true;
    if (animator && animator->HasState(0, "Roll")) {
        rollStarting_ = true;
        animator->SetTrigger("ResetState");
        animator->CrossFadeInFixedTime("Roll", 0.1f);
    } else {
        rollTimeLeft_ = rollDuration;
    }
    currentStaminaRecoveryDelay = 2;
    currentStamina = std::max(currentStamina - rollStamina, 0.0f);
}

void vThirdPersonMotor::Crouch() {
    if (!isGrounded || actions()) return;
    if (isCrouching && CanStandUp())
        isCrouching = false;
    else
        isCrouching = true;
    if (isCrouching) isSprinting = false;
}

void vThirdPersonMotor::Strafe() { isStrafing = !isStrafing; }

void vThirdPersonMotor::Sprint(bool value) {
    float in2 = glm::dot(input, input);
    if (value) {
        if (currentStamina > 0 && in2 > 0.1f && isGrounded && !isCrouching) isSprinting = !isSprinting;
        return;
    }
    if (!isSprinting) return;
    bool strafeStop = isStrafing && !strafeWalkByDefault && (direction >= 0.5f || direction <= -0.5f || speed <= 0);
    if (currentStamina <= 0 || in2 < 0.1f || actions() || strafeStop) isSprinting = false;
}

bool vThirdPersonMotor::CanStandUp() const {
    if (!links_.capsule) return true;
    eng::Transform* t = transform();
    Vec3 scale = t->lossyScale();
    float radius = colliderRadius * std::max(scale.x, scale.z) * kProbeShrink;
    // From the top of the crouched capsule up to the top of the standing one.
    Vec3 base = t->position();
    float crouchedTop = (colliderCenter.y / 1.4f + colliderHeight / 1.4f * 0.5f) * scale.y;
    float standingTop = (colliderCenter.y + colliderHeight * 0.5f) * scale.y;
    Vec3 start = base + Vec3(0, crouchedTop - radius, 0);
    float reach = standingTop - crouchedTop;
    eng::RaycastHit hit;
    return !eng::Physics::SphereCast(start, radius, {0, 1, 0}, hit, reach, groundLayers, links_.capsule.Get());
}

void vThirdPersonMotor::UpdateAnimator() {
    eng::Animator* a = animator.Get();
    if (!a || !a->isActiveAndEnabled() || !a->hasController()) return;
    float dt = eng::Time::deltaTime();
    const float magnitude = isSprinting ? 1.5f : speed;
    const AnimatorTargets in{isGrounded,
                             isCrouching,
                             isStrafing,
                             isSprinting,
                             groundDistance,
                             verticalVelocity,
                             lockMovement ? 0.0f : magnitude,
                             lockMovement ? 0.0f : (isStrafing ? speed : magnitude),
                             lockMovement ? 0.0f : direction};
    if (animatorWrites_.Unchanged(a, in)) return;
    const uint64_t before = a->parameterChanges();
    a->SetBool("IsGrounded", in.grounded);
    a->SetBool("IsCrouching", in.crouching);
    a->SetBool("IsStrafing", in.strafing);
    a->SetBool("IsSprinting", in.sprinting);
    a->SetFloat("GroundDistance", in.groundDistance);
    a->SetFloat("VerticalVelocity", in.verticalVelocity);
    a->SetFloat("InputMagnitude", in.magnitude, 0.1f, dt);
    a->SetFloat("InputVertical", in.vertical, 0.1f, dt);
    a->SetFloat("InputHorizontal", in.horizontal, 0.1f, dt);
    animatorWrites_.Wrote(a, in, before);
}

}  // namespace Kestrova
