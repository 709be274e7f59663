// v_AIMotor: the enemy's locomotion. The navigation agent plans and steers (its crowd keeps the
// enemies apart); this step turns the agent's wish into the body's motion and facing, and tells
// the animator how the enemy moves.
#include "game/ai/v_AIMotor.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SceneEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Kestrova {

namespace {

// How far below the feet the ground probe looks, metres.
constexpr float kGroundProbe = 10.0f;
constexpr float kGroundProbeLift = 0.1f;
constexpr float kGroundMinDistance = 0.1f;  // metres: closer counts as standing
// Walking on flat ground, the last probe's ground serves this many physics steps, within this
// reach (metres across) and while the navmesh surface under the agent stays this close (metres)
// to where it was.
constexpr int kGroundReuseSteps = 5;
constexpr float kGroundReuseReach = 0.5f;
constexpr float kSameSurface = 0.01f;
// An enemy that has arrived stays put until its goal moves or it is pushed this far (metres)
// beyond the stopping distance, so it does not step back and forth around the point.
constexpr float kArrivalDeadBand = 0.3f;
// The crowd's braking creeps toward the stopping distance (a few cm/s for the last millimetres):
// this close beyond it the enemy has arrived.
constexpr float kArrivalSlack = 0.02f;
constexpr float kSameGoal = 0.05f;  // metres: a destination asked for again is the same goal
// Closer than this (metres beyond the stopping distance) to a goal it has not got nearer to
// for kStallTime seconds (by kProgress metres), an enemy stops where it is.
constexpr float kCrowdedReach = 2.0f;
constexpr float kStallTime = 0.75f;
constexpr float kProgress = 0.05f;
// While running, the speed follows how well the facing points the way to go (the cosine, at
// least this much), so an enemy turned away mostly turns before it runs off.
constexpr float kMinAlong = 0.3f;
constexpr float kParamDamp = 0.1f;      // seconds the animator's move parameters take to follow
constexpr float kDustFallSpeed = 2.5f;  // m/s: a landing at least this hard kicks up dust

constexpr eng::AnimatorParam kInputMagnitude{"InputMagnitude"};
constexpr eng::AnimatorParam kInputVertical{"InputVertical"};
constexpr eng::AnimatorParam kInputHorizontal{"InputHorizontal"};
constexpr eng::AnimatorParam kIsStrafing{"IsStrafing"};
constexpr eng::AnimatorParam kIsGrounded{"IsGrounded"};

eng::Vec3 Flat(eng::Vec3 v) {
    v.y = 0;
    return v;
}

}  // namespace

void v_AIMotor::ControlLocomotion() {
    CheckGroundIfMoved();
    const float dt = eng::Time::deltaTime();
    eng::Rigidbody* b = body_.Get();
    const bool bodyWorks = b && b->isActiveAndEnabled() && !b->isKinematic;
    const float vy = bodyWorks ? b->velocity().y : 0.0f;
    const bool wasAirborne = !isGrounded;
    isGrounded =
        groundDistance <= kGroundMinDistance || (isGrounded && groundDistance <= groundMaxDistance && vy <= 0.5f);
    // The speed before the ground stopped the body, not the one after.
    if (wasAirborne && isGrounded && fallSpeed_ > kDustFallSpeed) {
        eng::SceneEffects::LandingDust(transform()->position(), fallSpeed_);
        NotIdle();
    }
    fallSpeed_ = -vy;
    UpdateAgentSwitch();

    const bool alive = currentHealth > 0 && !isDead;
    eng::Transform* target = currentTarget.Get();
    bool closeInChase = false;
    if (target && currentState == AIStates::Chase) {
        const eng::Vec3 to = Flat(target->position() - transform()->position());
        closeInChase = glm::dot(to, to) <= strafeDistance * strafeDistance;
    }
    isStrafing = alive && target && !ragdolled && (inStrafeArea || isAttacking || closeInChase);

    if (eng::NavMeshAgent* ag = agent_.Get()) ag->speedScale = CrowdSpeedScale(ag->speed);

    if (bodyWorks && !ragdolled) {
        eng::Vec3 v = b->velocity();
        if (!isGrounded) {
            // Airborne (knocked off a ledge): no control, only a firmer fall.
            b->AddForce({0, extraGravity, 0}, eng::ForceMode::Acceleration);
            NotIdle();
        } else {
            eng::Vec3 wish = WishVelocity();
            // On another character's head: step off it, whatever else was wished.
            if (glm::dot(offCharacter_, offCharacter_) > 0 && !ragdolled) wish = offCharacter_ * walkSpeed;
            const bool turnable = alive && !lockMovement && !isRolling;
            const bool moving = glm::length(wish) > kWishDeadBand;
            if (turnable && isStrafing)
                FaceTarget(isAttacking ? attackRotationSpeed : strafeRotationSpeed, dt);
            else if (turnable && moving)
                FaceTravel(wish, dt);
            else if (turnable)
                FaceTarget(strafeRotationSpeed, dt);  // standing: keeps an eye on its target, if any
            if (!isStrafing && !isRolling && moving) {
                const eng::Vec3 f = Flat(transform()->forward());
                const float along = glm::length(f) > 1e-4f ? glm::dot(glm::normalize(f), glm::normalize(wish)) : 1.0f;
                wish *= std::clamp(along, kMinAlong, 1.0f);
            }
            // Setting a velocity wakes the body: one standing still is left to fall asleep, so
            // that the physics stops writing its pose (and its whole figure) back every step.
            const eng::Vec3 next = GroundedVelocity(v, wish, dt);
            if (glm::length(next - v) > kVelocityChange) {
                b->SetVelocity(next);
                NotIdle();
            }
        }
    }
    UpdateLocomotionAnimator(dt);
}

void v_AIMotor::UpdateAgentSwitch() {
    eng::NavMeshAgent* ag = agent_.Get();
    if (!ag || ag->enabled() || ComponentsRemoved()) return;
    if (!isGrounded || ragdolled || isDead || currentHealth <= 0) return;
    // The locomotion moves and turns the body; the agent plans and steers only.
    ag->updatePosition = false;
    ag->updateRotation = false;
    ag->SetEnabled(true);
    NotIdle();
}

eng::Vec3 v_AIMotor::GroundedVelocity(const eng::Vec3& v, const eng::Vec3& wish, float dt) const {
    eng::Vec3 h = Flat(v);
    const bool slowing = glm::dot(wish, wish) < glm::dot(h, h);
    if (isRolling)
        h = wish;  // the dodge leaps off at once
    else
        h += eng::math::ClampMagnitude(wish - h, (slowing ? moveDeceleration : moveAcceleration) * dt);
    // Gravity stays; a step down is followed (half the gap a step) rather than walked off into
    // the air.
    float y = v.y;
    if (groundDistance > kGroundSnapGap && y <= 0) y = std::min(y, -0.5f * groundDistance / std::max(dt, 1e-3f));
    return {h.x, y, h.z};
}

float v_AIMotor::CrowdSpeedScale(float agentSpeed) const {
    // The crowd steers (and brakes) at the speed the body will really move.
    const float s = std::max(agentSpeed, 0.0f);
    return s > 1e-4f ? SpeedFor(s) / s : walkSpeed / 0.5f;
}

float v_AIMotor::SpeedFor(float s) const {
    s = std::max(s, 0.0f);
    if (isStrafing) return strafeWalkSpeed * s;
    if (s <= 0.5f) return walkSpeed * s / 0.5f;
    if (s <= 1.0f) return walkSpeed + (runningSpeed - walkSpeed) * (s - 0.5f) / 0.5f;
    return runningSpeed * s;
}

eng::Vec3 v_AIMotor::WishVelocity() {
    if (currentHealth <= 0 || isDead || ragdolled || lockMovement) return eng::Vec3(0);
    if (isRolling) {
        const eng::Vec3 d = Flat(rollDirection);
        return glm::length(d) > 1e-4f ? glm::normalize(d) * rollSpeed : eng::Vec3(0);
    }
    if (isAttacking) return eng::Vec3(0);  // the attack plants the feet; it only turns
    eng::NavMeshAgent* ag = agent_.Get();
    if (!ag || !ag->isActiveAndEnabled() || !ag->isOnNavMesh()) return eng::Vec3(0);

    const eng::Vec3 goal = ag->destination();
    const float distance = glm::length(Flat(goal - transform()->position()));
    const bool sameGoal = glm::length(goal - arrivalGoal_) < kSameGoal;
    if (arrivalHold_) {
        if (sameGoal && distance <= holdReach_) return eng::Vec3(0);
        arrivalHold_ = false;
        ag->SetHeldAtGoal(false);
        NotIdle();
    }
    // Progress is measured along the path, and only near the goal (where a path round a wall
    // may lead away from it for a while, the straight distance would not do).
    const bool close = distance <= ag->stoppingDistance + kCrowdedReach;
    const float along = close ? ag->remainingDistance() : std::numeric_limits<float>::infinity();
    if (!sameGoal || !std::isfinite(along) || along < bestDistance_ - kProgress) {
        arrivalGoal_ = goal;
        bestDistance_ = along;
        stalled_ = 0;
    } else {
        stalled_ += eng::Time::deltaTime();
    }
    // Held, the agent counts as arrived too (its own arrival is the stopping distance alone):
    // a patrol's stay, which runs only while the agent wants to go nowhere, counts down.
    auto hold = [&](float reach) {
        arrivalHold_ = true;
        holdReach_ = reach;
        ag->SetHeldAtGoal(true);
        NotIdle();
        return eng::Vec3(0);
    };
    const eng::Vec3 want = Flat(ag->desiredVelocity());
    const bool settled = ag->hasPath() && !ag->pathPending();
    if (settled && distance <= ag->stoppingDistance + kArrivalSlack &&
        ag->remainingDistance() <= ag->stoppingDistance + kArrivalSlack)
        return hold(ag->stoppingDistance + kArrivalDeadBand);
    if (glm::length(want) < kWishDeadBand) {
        if (settled && distance <= ag->stoppingDistance + kArrivalDeadBand)
            return hold(ag->stoppingDistance + kArrivalDeadBand);
        return eng::Vec3(0);
    }
    // At the goal, a wish that brings it no closer is the crowd jostling (separation from an
    // enemy already there), not a way to go.
    const float band = ag->stoppingDistance + kArrivalDeadBand;
    if (settled && distance <= band && distance > 1e-3f) {
        const eng::Vec3 toGoal = Flat(goal - transform()->position()) / distance;
        if (glm::dot(want, toGoal) < kWishDeadBand && ag->remainingDistance() <= band) return hold(band);
    }
    // Others stand on the goal (or crowd round it): as close as it gets counts as arrived,
    // rather than shoving round them for ever.
    if (settled && close && stalled_ >= kStallTime) return hold(distance + kArrivalDeadBand);
    return eng::math::ClampMagnitude(want, SpeedFor(ag->speed));
}

void v_AIMotor::FaceTarget(float rate, float dt) {
    eng::Transform* target = currentTarget.Get();
    if (!target) return;
    const eng::Vec3 to = Flat(target->position() - transform()->position());
    if (glm::dot(to, to) < 1e-8f) return;
    const eng::Quat want = eng::math::LookRotation(to);
    transform()->SetRotation(eng::math::Slerp(transform()->rotation(), want, rate * dt));
    NotIdle();
}

void v_AIMotor::FaceTravel(const eng::Vec3& dir, float dt) {
    const eng::Vec3 d = Flat(dir);
    if (glm::dot(d, d) < 1e-8f) return;
    const eng::Quat want = eng::math::LookRotation(glm::normalize(d));
    transform()->SetRotation(eng::math::RotateTowards(transform()->rotation(), want, runRotationSpeed * dt));
    NotIdle();
}

void v_AIMotor::UpdateLocomotionAnimator(float dt) {
    // The motion over ground, in agent-speed units (0.5 walk, 1 run), split along the body.
    eng::Vec3 v(0);
    if (eng::Rigidbody* b = body_.Get(); b && b->isActiveAndEnabled() && !b->isKinematic && !ragdolled)
        v = Flat(b->velocity());
    const float mps = glm::length(v);
    float magnitude = 0;
    if (isStrafing)
        magnitude = strafeWalkSpeed > 0 ? mps / strafeWalkSpeed : 0.0f;
    else if (mps <= walkSpeed)
        magnitude = walkSpeed > 0 ? 0.5f * mps / walkSpeed : 0.0f;
    else
        magnitude = runningSpeed > walkSpeed ? 0.5f + 0.5f * (mps - walkSpeed) / (runningSpeed - walkSpeed) : 1.0f;
    if (mps < kWishDeadBand || isRolling) magnitude = 0;
    inputMagnitude = magnitude;
    if (mps > 1e-4f) {
        const eng::Vec3 d = v / mps;
        const eng::Vec3 f = Flat(transform()->forward()), r = Flat(transform()->right());
        inputDirection = isStrafing ? eng::Vec2(glm::dot(d, r), glm::dot(d, f)) * magnitude : eng::Vec2(0, magnitude);
    } else {
        inputDirection = eng::Vec2(0, 0);
    }

    eng::Animator* a = animator.Get();
    if (!a || !a->isActiveAndEnabled() || !a->hasController()) return;
    // The same inputs to an animator whose parameters are as the last writes left them, writes
    // that changed nothing: writing them again would change nothing either.
    const AnimatorInputs in{inputMagnitude, inputDirection, isStrafing, isGrounded};
    if (animatorWrites_.Unchanged(a, in)) return;
    NotIdle();
    const uint64_t before = a->parameterChanges();
    a->SetFloatIfPresent(kInputMagnitude, inputMagnitude, kParamDamp, dt);
    a->SetFloatIfPresent(kInputVertical, inputDirection.y, kParamDamp, dt);
    a->SetFloatIfPresent(kInputHorizontal, inputDirection.x, kParamDamp, dt);
    a->SetBoolIfPresent(kIsStrafing, isStrafing);
    a->SetBoolIfPresent(kIsGrounded, isGrounded);
    animatorWrites_.Wrote(a, in, before);
}

void v_AIMotor::CheckGroundIfMoved() {
    const eng::Vec3 p = transform()->position();
    if (groundProbed_ && isGrounded && p == groundProbedAt_) {
        eng::Physics::SyncTransforms();  // as the probe would have
        return;
    }
    // Walking on: the agent's place on the navmesh tells whether the surface under the enemy is
    // still the one the last probe found (a slope, a step or a ledge changes its height), so a
    // few steps on flat ground need no probe; the height comes from the ground found then.
    const eng::NavMeshAgent* ag = agent_.Get();
    if (groundProbed_ && isGrounded && ag && ag->isActiveAndEnabled() && groundSteps_ < kGroundReuseSteps &&
        !ragdolled) {
        const eng::Vec3 d = p - groundProbedAt_;
        const float surface = ag->nextPosition().y;
        if (d.x * d.x + d.z * d.z <= kGroundReuseReach * kGroundReuseReach &&
            std::abs(surface - groundSurface_) <= kSameSurface) {
            ++groundSteps_;
            NotIdle();
            groundDistance = p.y - groundHeight_;
            eng::Physics::SyncTransforms();
            return;
        }
    }
    CheckGroundDistance();
}

void v_AIMotor::CheckGroundUnlessUnchanged() {
    const eng::Collider* c = groundCollider_.Get();
    const eng::PhysicsWorld* pw = eng::PhysicsWorld::Current();
    if (groundProbed_ && isGrounded && !ragdolled && c && c->isActiveAndEnabled() && pw &&
        transform()->position() == groundProbedAt_ && c->transform()->changeCount() == groundPose_ &&
        c->ShapeKey() == groundShape_ && pw->staticGeometryChanges() == groundStatics_) {
        eng::Physics::SyncTransforms();  // as the probe would have
        return;
    }
    CheckGroundDistance();
}

void v_AIMotor::CheckGroundDistance() {
    NotIdle();
    eng::Transform* self = transform();
    groundProbedAt_ = self->position();
    groundProbed_ = false;
    const eng::Vec3 from = self->position() + eng::Vec3(0, kGroundProbeLift, 0);
    groundDistance = kGroundProbe;
    const float reach = kGroundProbe + kGroundProbeLift;
    auto own = [self](const eng::RaycastHit& hit) {
        eng::Transform* t = hit.transform();
        return t && (t == self || t->IsChildOf(self));
    };
    // The nearest hit past the enemy's own body. Only when that is still one of its own volumes
    // (a part with a body of its own, as a ragdoll's) does the probe list every hit.
    offCharacter_ = eng::Vec3(0);
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(from, {0, -1, 0}, hit, reach, eng::Physics::kAllLayers, body_.Get())) return;
    if (!own(hit)) {
        GroundFound(hit);
        return;
    }
    static thread_local std::vector<eng::RaycastHit> hits;  // scratch, kept for its capacity
    eng::Physics::RaycastAll(from, {0, -1, 0}, hits, reach, eng::Physics::kAllLayers, body_.Get());
    for (const eng::RaycastHit& h : hits) {
        if (own(h)) continue;
        GroundFound(h);
        break;
    }
}

void v_AIMotor::GroundFound(const eng::RaycastHit& hit) {
    groundDistance = hit.distance - kGroundProbeLift;
    groundHeight_ = transform()->position().y - groundDistance;
    groundSteps_ = 0;
    const eng::NavMeshAgent* ag = agent_.Get();
    groundSurface_ = ag && ag->isActiveAndEnabled() ? ag->nextPosition().y : groundHeight_;
    // Standing close above another character's body: the way off is away from its middle.
    eng::Rigidbody* under = hit.rigidbody;
    groundProbed_ = !under;
    groundCollider_ = under ? nullptr : hit.collider;
    if (hit.collider) {
        groundPose_ = hit.collider->transform()->changeCount();
        groundShape_ = hit.collider->ShapeKey();
    }
    if (const eng::PhysicsWorld* pw = eng::PhysicsWorld::Current()) groundStatics_ = pw->staticGeometryChanges();
    if (!under || groundDistance > groundMaxDistance || !under->GetComponent<vCharacter>()) return;
    eng::Vec3 away = Flat(transform()->position() - under->position());
    if (glm::dot(away, away) < 1e-6f) away = Flat(transform()->forward());
    offCharacter_ = glm::dot(away, away) > 1e-8f ? glm::normalize(away) : eng::Vec3(0, 0, 1);
}

}  // namespace Kestrova
