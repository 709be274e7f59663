// The Chase state: close in, circle the target while the next combo is due, raise the guard at
// random, and attack in combos of up to maxAttackCount strikes. A strike is an animator state
// with a vMeleeAttackControl; its OnDisableAttack (at allowMovementAt) hands attackFinished back,
// which lets the next pass start the next strike of the combo.
#include "game/ai/v_AIMotor.h"

#include "game/combat/vMeleeManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

namespace Kestrova {

namespace {
// Beyond the circling distance plus this, a circling enemy stops circling.
constexpr float kStrafeKeepMargin = 2.0f;
// Higher or lower than this, the target is on another level: head for it, do not circle.
constexpr float kStrafeMaxHeight = 1.5f;
// How far inside the circling distance the enemy must be before it sidesteps.
constexpr float kStrafeInnerMargin = 0.5f;
}  // namespace

float v_AIMotor::distanceToAttack() {
    vMeleeManager* mm = meleeManager.Get();
    return mm ? mm->GetAttackDistance() : 1.0f;
}

bool v_AIMotor::OnCombatArea() {
    const eng::Transform* t = currentTarget.Get();
    if (!t) return false;
    const float height = std::fabs(t->position().y - transform()->position().y);
    const eng::NavMeshAgent* ag = agent_.Get();
    return height < distanceToAttack() && agressiveAtFirstSight && TargetDistance() <= strafeDistance &&
           !(ag && ag->isOnOffMeshLink());
}

bool v_AIMotor::OnStrafeArea() {
    if (!canSeeTarget) {
        inStrafeArea = false;
        return false;
    }
    const eng::Transform* t = currentTarget.Get();
    if (!t || !agressiveAtFirstSight || currentState == AIStates::PatrolSubPoints) return false;
    const bool r = inStrafeArea ? TargetDistance() < strafeDistance + kStrafeKeepMargin : OnCombatArea();
    inStrafeArea = r;
    return std::fabs(t->position().y - transform()->position().y) < kStrafeMaxHeight && r;
}

void v_AIMotor::UpdateForwardSign() {
    const float d = TargetDistance();
    const float reach = distanceToAttack();
    if (d < reach)
        forwardSign = strafeBackward ? -1.0f : 0.0f;
    else if (d > reach)
        forwardSign = 1;
    else
        forwardSign = 0;
}

eng::Routine v_AIMotor::ChaseRoutine() {
    while (currentHealth <= 0) co_await eng::NextFrame{};

    eng::NavMeshAgent* ag = agent_.Get();
    if (ag) {
        ag->speed = eng::math::Lerp(ag->speed, chaseSpeed, SmoothSpeed() * eng::Time::deltaTime());
        ag->stoppingDistance = chaseStopDistance;
    }
    if (!isBlocking && !tryingBlock) StartCoroutine(CheckChanceToBlock(chanceToBlockInStrafe, lowerShield));
    if (!currentTarget || !agressiveAtFirstSight) currentState = AIStates::Idle;

    // Strike while in reach; the attack state hands attackFinished back at its allowMovementAt.
    if (TargetDistance() <= distanceToAttack() && meleeManager && attackFinished && !lockMovement && !isRolling) {
        attackFinished = false;
        co_await MeleeAttackRoutine();
    }
    // The combo is spent: the refill runs beside the chase and grants the next one later.
    if (attackCount <= 0 && !resettingAttack && !isAttacking) {
        StartCoroutine(ResetAttackCountRoutine());
        co_await eng::NextFrame{};
    }

    // Where to go. The agent and the routines may be gone after the waits above.
    ag = agent_.Get();
    const float stop = ag ? ag->stoppingDistance : 0.0f;
    eng::Transform* self = transform();
    const eng::Transform* target = currentTarget.Get();
    if (OnStrafeArea() && strafeSideways) {
        if (strafeTimer > 0) {
            strafeTimer -= eng::Time::deltaTime();
        } else {
            sideSign = GetRandonSide();
            strafeTimer = eng::Random::Range(minStrafeSwape, maxStrafeSwape);
        }
        UpdateForwardSign();
        const eng::Vec3 dir = self->right() * sideSign + self->forward() * forwardSign;
        eng::Vec3 origin = self->position();
        if (target) origin.y = target->position().y;
        if (TargetDistance() < strafeDistance - kStrafeInnerMargin && OnStrafeArea())
            destination = origin + eng::math::Normalized(dir) * (stop + kStrafeInnerMargin);
        else if (target)
            destination = target->position();
    } else if (!OnStrafeArea() && target) {
        destination = target->position();
    } else {
        UpdateForwardSign();
        const float d = TargetDistance();
        if (d < strafeDistance - kStrafeInnerMargin) {
            const float along = forwardSign > 0 ? stop + d : forwardSign < 0 ? stop + 1 : 0.0f;
            destination = self->position() + self->forward() * forwardSign * along;
        } else if (target) {
            destination = target->position();
        }
    }
}

eng::Routine v_AIMotor::MeleeAttackRoutine() {
    if (isAttacking || lockMovement || isRolling || attackCount < 1) co_return;
    sideSign = GetRandonSide();
    if (eng::NavMeshAgent* ag = agent_.Get()) ag->stoppingDistance = distanceToAttack();
    attackCount -= 1;
    MeleeAttack();
    co_await eng::NextFrame{};
}

eng::Routine v_AIMotor::ResetAttackCountRoutine() {
    resettingAttack = true;
    attackFinished = false;
    if (firstAttack) {
        firstAttack = false;
        co_await eng::Seconds(firstAttackDelay);
    } else {
        co_await eng::Seconds(eng::Random::Range(minTimeToAttack, maxTimeToAttack));
    }
    attackCount = randomAttackCount ? eng::Random::Range(1, maxAttackCount + 1) : maxAttackCount;
    attackFinished = true;
    resettingAttack = false;
}

}  // namespace Kestrova
