// The enemy's senses: keeping a target and the sight test (range, cone, line of sight).
#include "game/ai/v_AIMotor.h"
#include "game/ai/v_AISphereSensor.h"
#include "game/combat/CombatMath.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <vector>

namespace Kestrova {

namespace {

// Where the eyes are when the figure has no head bone, metres above the feet.
constexpr float kEyeHeight = 1.6f;
// The probe points sit this fraction of the volume's height inside its top and bottom.
constexpr float kProbeInset = 0.15f;
// Without a sensor the sight is blocked by layer 0 only, the sensor's own default.
constexpr int kDefaultObstacles = 1;

bool IsOrBelow(const eng::Transform* t, const eng::Transform* root) { return t && (t == root || t->IsChildOf(root)); }

// The target's own solid volume (a trigger on it is a sensor, not its body); any volume else.
eng::Collider* OwnVolume(eng::Transform* target) {
    eng::Collider* any = nullptr;
    for (eng::Collider* c : target->gameObject()->GetComponents<eng::Collider>()) {
        if (!c->isTrigger) return c;
        if (!any) any = c;
    }
    return any;
}

}  // namespace

float v_AIMotor::TargetDistance() const {
    const eng::Transform* t = currentTarget.Get();
    if (!t) return maxDetectDistance + 1;
    return eng::math::Distance(transform()->position(), t->position());
}

bool v_AIMotor::TargetIsAlive() const {
    const eng::Transform* t = currentTarget.Get();
    const vCharacter* c = t ? t->gameObject()->GetComponent<vCharacter>() : nullptr;
    return c && c->currentHealth > 0;
}

void v_AIMotor::UpdateTarget() {
    if (currentHealth <= 0) {
        destination = transform()->position();
        currentTarget.Reset();
        return;
    }
    v_AISphereSensor* sensor = sphereSensor.Get();
    if (!sensor) return;
    if (!currentTarget || sensor->getFromDistance)
        if (vCharacter* c = sensor->GetTargetvCharacter(); c && c->currentHealth > 0) currentTarget = c->transform();
    if (!TargetIsAlive() || TargetDistance() > distanceToLostTarget) currentTarget.Reset();
}

bool v_AIMotor::onFovAngle() {
    const eng::Transform* t = currentTarget.Get();
    if (!t) return false;
    const eng::Vec3 look = eng::math::EulerAngles(eng::math::LookRotation(t->position() - transform()->position()));
    fovAngle = combat_math::WrapAngleOnce(look.y - transform()->eulerAngles().y);
    return -fieldOfView < fovAngle && fovAngle < fieldOfView;
}

void v_AIMotor::CheckTarget() {
    auto lose = [this] {
        canSeeTarget = false;
        lineOfSightStep = 0;
    };
    eng::Transform* target = currentTarget.Get();
    if (!target || !agressiveAtFirstSight || TargetDistance() > maxDetectDistance) return lose();
    if (colliderOwner_.Get() != target || !targetCollider) {
        targetCollider = OwnVolume(target);
        colliderOwner_ = target;
    }
    const eng::Collider* volume = targetCollider.Get();
    if (!volume) return lose();

    const eng::Bounds b = volume->bounds();
    const eng::Vec3 up(0, b.extents.y, 0);
    const float inset = kProbeInset * 2 * b.extents.y;
    if (!onFovAngle() && TargetDistance() > minDetectDistance) return lose();

    eng::Vec3 probe = b.center;  // step 2 (and any stray value)
    if (lineOfSightStep == 0) probe = b.center + up - eng::Vec3(0, inset, 0);
    if (lineOfSightStep == 1) probe = b.center - up + eng::Vec3(0, inset, 0);
    const eng::Transform* eyes = head.Get();
    const eng::Vec3 from = eyes ? eyes->position() : transform()->position() + eng::Vec3(0, kEyeHeight, 0);
    if (SeesAlongLine(from, probe)) {
        canSeeTarget = true;
        lineOfSightStep = 0;
    } else {
        canSeeTarget = false;
        lineOfSightStep = (lineOfSightStep + 1) % 3;
    }
}

// The first thing on the line that is neither the enemy nor the target blocks it; reaching the
// target's own volume (or a part of it) first means the line is clear.
bool v_AIMotor::SeesAlongLine(const eng::Vec3& from, const eng::Vec3& to) {
    const v_AISphereSensor* sensor = sphereSensor.Get();
    const int mask = sensor ? sensor->obstacleLayer : kDefaultObstacles;
    const eng::Vec3 along = to - from;
    const float length = glm::length(along);
    if (length < 1e-4f) return true;
    const eng::Transform* self = transform();
    const eng::Transform* target = currentTarget.Get();
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(from, along, hit, length, mask, body_.Get())) return true;
    if (IsOrBelow(hit.transform(), target)) return true;
    if (!IsOrBelow(hit.transform(), self)) return false;
    // The nearest hit was a part of the enemy with a body of its own (a ragdoll limb): look past it.
    static thread_local std::vector<eng::RaycastHit> hits;  // scratch, kept for its capacity
    eng::Physics::RaycastAll(from, along, hits, length, mask, body_.Get());
    for (const eng::RaycastHit& h : hits) {
        if (IsOrBelow(h.transform(), self)) continue;
        return IsOrBelow(h.transform(), target);
    }
    return true;
}

eng::Routine v_AIMotor::FindTargetRoutine() {
    for (;;) {
        co_await eng::Seconds(FindTargetIteration());
        UpdateTarget();
        CheckTarget();
    }
}

}  // namespace Kestrova
