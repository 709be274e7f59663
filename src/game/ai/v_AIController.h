#pragma once
// The enemy component of a scene: the last link of v_AIMotor -> v_AIAnimator -> v_AIController
// and the enemy's fighter. OnReceiveAttack is the full reaction to a melee hit: chance to raise
// the guard, the block (reduced by the defense rate, recoil instead of hit reaction), turning
// to the attacker and becoming aggressive, then the damage. MeleeAttack fires "WeakAttack";
// the attack state's vMeleeAttackControl then calls OnEnableAttack / OnDisableAttack.
#include "game/ai/v_AIAnimator.h"
#include "game/combat/vFighter.h"
#include "platform/core/Event.h"

namespace Kestrova {

class v_AIController : public v_AIAnimator, public vFighter {
public:
    v_AIController() = default;
    ~v_AIController() override;

    eng::Event<> onIdle, onPatrol, onChase;     // a state is entered after a different one
    float stateRoutineIteration = 0.15f;        // seconds between state dispatches
    float destinationRoutineIteration = 0.25f;  // seconds between destination updates
    float findTargetIteration = 0.25f;          // seconds between sight tests
    float smoothSpeed = 5;                      // rate at which the agent speed follows its goal

    // vFighter.
    void OnEnableAttack() override;       // isAttacking = true
    void OnDisableAttack() override;      // isAttacking = false, attackFinished = true
    void ResetAttackTriggers() override;  // resets "WeakAttack"
    void BreakAttack(int32_t recoilID) override;
    void OnRecoil(int32_t recoilID) override;
    // attacker may be null (unknown); damage.sender may read empty (destroyed attacker).
    void OnReceiveAttack(Damage damage, vFighter* attacker) override;
    vCharacter* Character() override { return this; }

    // The attack request: fires "WeakAttack" when the animator works and the enemy is neither
    // locked nor rolling.
    void MeleeAttack() override;
    // For animation events and scene bindings: attackFinished = true.
    void FinishAttack();

protected:
    float SmoothSpeed() const override { return smoothSpeed; }
    float StateRoutineIteration() const override { return stateRoutineIteration; }
    float DestinationRoutineIteration() const override { return destinationRoutineIteration; }
    float FindTargetIteration() const override { return findTargetIteration; }
    // Raises onIdle, onPatrol or onChase when the dispatched state differs from lastState.
    void OnStateDispatched(AIStates state) override;

private:
    AIStates lastState = AIStates::Idle;  // the state whose event was raised last
};

}  // namespace Kestrova
