/*
 * Each frame InputHandle updates the aim, turns button presses into animator triggers, then either
 * runs the base movement input or holds the hero still. A press neither marks an attack as running
 * nor takes stamina: OnEnableAttack does both once the animator's attack state calls it, and
 * OnDisableAttack gives movement back. Hits on the hero come in through OnReceiveAttack, which
 * relies on isBlocking as MeleeInput last left it.
 */
#include "game/character/vMeleeCombatInput.h"

#include "game/character/vThirdPersonMotor.h"
#include "game/combat/vMeleeManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

vMeleeCombatInput::~vMeleeCombatInput() = default;

vMeleeManager* vMeleeCombatInput::MeleeManager() {
    if (!meleeManager) meleeManager = GetComponent<vMeleeManager>();
    return meleeManager.Get();
}

vCharacter* vMeleeCombatInput::Character() { return controller.Get(); }

namespace {
// Gives null for an animator without a controller as well, so callers need one test before
// touching parameters.
eng::Animator* AnimatorOf(vThirdPersonMotor* cc) {
    eng::Animator* a = cc ? cc->animator.Get() : nullptr;
    return a && a->hasController() ? a : nullptr;
}
}  // namespace

void vMeleeCombatInput::InputHandle() {
    // Outside the isAttacking test below, so the lock can be toggled and followed during an attack
    // too.
    if (vThirdPersonMotor* cc = controller.Get()) aim.Update(*cc, lockOnInput.GetButtonDown(), strafeWhileLockOn);
    MeleeInput();
    if (!isAttacking) {
        vThirdPersonInput::InputHandle();
        UpdateMeleeAnimations();
    } else if (controller) {
        controller->input = {0, 0};  // no movement by input while an attack runs
    }
    onUpdateInput.Invoke(this);
}

bool vMeleeCombatInput::MeleeAttackConditions() {
    // The MeleeManager call below also fills the cached reference, which MeleeInput then reads
    // directly without a null test.
    vThirdPersonMotor* cc = controller.Get();
    // A fallen hero neither strikes nor keeps a guard up.
    return MeleeManager() && cc && !cc->isDead && !cc->doingCustomAction && !cc->lockMovement && !cc->isCrouching;
}

void vMeleeCombatInput::MeleeInput() {
    if (!MeleeAttackConditions() || lockInputByItemManager) {
        isBlocking = false;
        return;
    }
    vThirdPersonMotor* cc = controller.Get();
    vMeleeManager* mm = meleeManager.Get();
    eng::Animator* a = AnimatorOf(cc);
    if (!a) return;
    // Stamina equal to the cost is enough: 20 - 20 = 0 passes. This only checks the price;
    // OnEnableAttack deducts it.
    if (weakAttackInput.GetButtonDown() && cc->currentStamina - mm->GetAttackStaminaCost() >= 0) {
        // A press during a running attack still sets the trigger below but does not turn the hero
        // in mid-swing.
        if (!isAttacking) aim.OnStrike(*cc);
        // Set here, before the trigger, because UpdateMeleeAnimations does not run during an
        // attack and a follow-up strike would otherwise carry an old ID.
        a->SetInteger("AttackID", mm->GetAttackID());
        a->SetTrigger("WeakAttack");
    }
    if (strongAttackInput.GetButtonDown() && cc->currentStamina - mm->GetAttackStaminaCost() >= 0) {
        if (!isAttacking) aim.OnStrike(*cc);
        a->SetInteger("AttackID", mm->GetAttackID());
        a->SetTrigger("StrongAttack");
    }
    // The guard lasts as long as the button is held and drops when stamina reaches zero.
    isBlocking = blockInput.GetButton() && cc->currentStamina > 0;
}

void vMeleeCombatInput::UpdateMeleeAnimations() {
    vMeleeManager* mm = MeleeManager();
    eng::Animator* a = AnimatorOf(controller.Get());
    if (!a || !mm) return;
    const MeleeTargets in{mm->GetAttackID(), mm->GetDefenseID(), isBlocking, static_cast<float>(mm->GetMoveSetID())};
    if (meleeWrites_.Unchanged(a, in)) return;
    // Taken before the writes so the gate can tell whether they changed anything. MoveSet_ID is
    // damped over 0.2 s, so it needs writing on successive frames until it settles, even when its
    // target stays the same.
    const uint64_t before = a->parameterChanges();
    a->SetInteger("AttackID", in.attackID);
    a->SetInteger("DefenseID", in.defenseID);
    a->SetBool("IsBlocking", in.blocking);
    a->SetFloat("MoveSet_ID", in.moveSet, 0.2f, eng::Time::deltaTime());
    meleeWrites_.Wrote(a, in, before);
}

void vMeleeCombatInput::OnEnableAttack() {
    vThirdPersonMotor* cc = controller.Get();
    vMeleeManager* mm = MeleeManager();
    if (cc && mm) {
        cc->currentStaminaRecoveryDelay = mm->GetAttackStaminaRecoveryDelay();
        cc->currentStamina -= mm->GetAttackStaminaCost();
    }
    // Set even without a controller or manager, so the attack state is tracked when no stamina can
    // be charged.
    isAttacking = true;
}

void vMeleeCombatInput::OnDisableAttack() { isAttacking = false; }

void vMeleeCombatInput::ResetAttackTriggers() {
    if (eng::Animator* a = AnimatorOf(controller.Get())) {
        a->ResetTrigger("WeakAttack");
        a->ResetTrigger("StrongAttack");
    }
}

void vMeleeCombatInput::OnRecoil(int32_t recoilID) {
    if (eng::Animator* a = AnimatorOf(controller.Get())) {
        a->SetInteger("RecoilID", recoilID);
        a->SetTrigger("TriggerRecoil");
    }
}

void vMeleeCombatInput::BreakAttack(int32_t recoilID) {
    // Clears strikes already requested, so that one does not start after the recoil.
    ResetAttackTriggers();
    OnRecoil(recoilID);
}

void vMeleeCombatInput::OnReceiveAttack(Damage d, vFighter* attacker) {
    vThirdPersonMotor* cc = controller.Get();
    if (!cc) return;
    // Both cases skip the block and its stamina cost. The reaction flag differs: an unguarded hero
    // gets true, while one guarding against a hit that ignores defense gets false.
    if (d.ignoreDefense || !isBlocking) {
        cc->TakeDamage(d, !isBlocking);
        return;
    }
    if (vMeleeManager* mm = MeleeManager()) {
        // The guard depends on where the attacker stands. If it does not cover that position, no
        // block stamina is spent and the hit goes on without ApplyDefense.
        if (mm->CanBlockAttack(vMeleeManager::AttackerPosition(d, attacker))) {
            mm->ApplyDefense(d, attacker);
            cc->currentStaminaRecoveryDelay = d.staminaRecoveryDelay;
            cc->currentStamina -= d.staminaBlockCost;
        }
    }
    // A blocking hero never plays the hit reaction, whether or not the block held.
    cc->TakeDamage(d, false);
}

STORMCAPE_REGISTER(vMeleeCombatInput) {
    r.Inherit("vThirdPersonInput");
    r.Field("weakAttackInput", &vMeleeCombatInput::weakAttackInput);
    r.Field("strongAttackInput", &vMeleeCombatInput::strongAttackInput);
    r.Field("blockInput", &vMeleeCombatInput::blockInput);
    r.Field("lockOnInput", &vMeleeCombatInput::lockOnInput);
    r.Field("meleeManager", &vMeleeCombatInput::meleeManager);
    r.Field("lockInputByItemManager", &vMeleeCombatInput::lockInputByItemManager);
    r.Field("strafeWhileLockOn", &vMeleeCombatInput::strafeWhileLockOn);
    r.Op("OnEnableAttack", &vMeleeCombatInput::OnEnableAttack);
    r.Op("OnDisableAttack", &vMeleeCombatInput::OnDisableAttack);
    r.Op("ResetAttackTriggers", &vMeleeCombatInput::ResetAttackTriggers);
    r.Op("BreakAttack", &vMeleeCombatInput::BreakAttack);
    r.Op("OnRecoil", &vMeleeCombatInput::OnRecoil);
}

}  // namespace Kestrova
