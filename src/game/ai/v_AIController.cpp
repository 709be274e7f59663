/*
 * Turns melee events into changes of the enemy's combat state. Attack start and end set flags
 * inherited from the motor, and the trigger "WeakAttack" starts a strike. An incoming hit passes
 * through the guard first, then the choice of target, and last the damage, because the guard
 * decides how the damage is shown. State events are raised on a change only, by comparison with
 * the state remembered from the previous dispatch.
 */
#include "game/ai/v_AIController.h"

#include "game/ai/v_AISphereSensor.h"
#include "game/combat/vMeleeManager.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

v_AIController::~v_AIController() = default;

void v_AIController::OnEnableAttack() { isAttacking = true; }

void v_AIController::OnDisableAttack() {
    isAttacking = false;
    attackFinished = true;
}

void v_AIController::ResetAttackTriggers() {
    if (eng::Animator* a = animator.Get()) a->ResetTrigger("WeakAttack");
}

void v_AIController::BreakAttack(int32_t recoilID) {
    ResetAttackTriggers();
    TriggerRecoil(recoilID);
}

void v_AIController::OnRecoil(int32_t recoilID) { TriggerRecoil(recoilID); }

void v_AIController::OnReceiveAttack(Damage d, vFighter* attacker) {
    // With no wait the check finishes inside this call, so a guard it raises covers this hit.
    StartCoroutine(CheckChanceToBlock(chanceToBlockAttack, 0));
    // The guard check above needs a currentTarget, which this method sets only further down. An
    // enemy that had no target therefore takes its first hit unguarded, whatever
    // chanceToBlockAttack says.
    if (isBlocking)
        if (vMeleeManager* mm = meleeManager.Get()) mm->TryBlockAttack(d, attacker);  // enemies pay no stamina
    if (!passiveToDamage && d.sender) {
        currentState = AIStates::Chase;
        currentTarget = d.sender.Get();
        if (v_AISphereSensor* s = sphereSensor.Get()) s->SetTagToDetect(d.sender.Get());
    }
    if (!passiveToDamage) SetAgressive(true);
    // Comes last so that d carries what the block left of it; a raised guard also suppresses the
    // hit reaction.
    TakeDamage(d, !isBlocking);
}

void v_AIController::MeleeAttack() {
    eng::Animator* a = animator.Get();
    if (a && a->isActiveAndEnabled() && !lockMovement && !isRolling) a->SetTrigger("WeakAttack");
}

void v_AIController::FinishAttack() { attackFinished = true; }

void v_AIController::OnStateDispatched(AIStates state) {
    // lastState starts as Idle, so a first dispatch of Idle raises nothing. Going from
    // PatrolWaypoints to PatrolSubPoints counts as a change and raises onPatrol again.
    if (state == lastState) return;
    lastState = state;
    switch (state) {
        case AIStates::Idle: onIdle.Invoke(); break;
        case AIStates::PatrolSubPoints:
        case AIStates::PatrolWaypoints: onPatrol.Invoke(); break;
        case AIStates::Chase: onChase.Invoke(); break;
    }
}

STORMCAPE_REGISTER(v_AIController) {
    r.Inherit("v_AIAnimator");
    r.Field("stateRoutineIteration", &v_AIController::stateRoutineIteration);
    r.Field("destinationRoutineIteration", &v_AIController::destinationRoutineIteration);
    r.Field("findTargetIteration", &v_AIController::findTargetIteration);
    r.Field("smoothSpeed", &v_AIController::smoothSpeed);
    r.Op("MeleeAttack", &v_AIController::MeleeAttack);
    r.Op("FinishAttack", &v_AIController::FinishAttack);
    r.Op("OnEnableAttack", &v_AIController::OnEnableAttack);
    r.Op("OnDisableAttack", &v_AIController::OnDisableAttack);
    r.Op("ResetAttackTriggers", &v_AIController::ResetAttackTriggers);
}

}  // namespace Kestrova
