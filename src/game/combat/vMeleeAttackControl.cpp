/*
 * Runs the damage window of one attack animation state. Entry finds the fighter and tells it the
 * attack began; each update compares the time with the window's limits and has the manager arm or
 * disarm the body parts; exit closes what is still open. isActive and isAttacking remember what
 * was opened, so a close is sent only after an open. The window follows the time within a loop,
 * while the attack's end is judged on the whole run.
 */
#include "game/combat/vMeleeAttackControl.h"

#include "game/combat/vFighter.h"
#include "game/combat/vMeleeManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {
// The window's clock: the fraction of the current loop. A state that does not loop holds at 1
// once over; it stays at 1 (past the window) rather than wrapping back to 0.
float WindowTime(const eng::AnimatorStateInfo& state) {
    const float raw = state.normalizedTime;
    if (!state.loop && raw >= 1) return 1;
    const float t = std::fmod(raw, 1.0f);
    // A looping state at 2.3 gives 0.3, so the window can open again in each loop. fmod keeps the
    // sign, so -0.25 stays negative and is lifted to 0.75 here.
    return t < 0 ? t + 1 : t;
}
}  // namespace

void vMeleeAttackControl::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
    // Kept as a Ref, so a fighter destroyed in mid-attack reads empty and the later calls to it
    // are skipped.
    mFighter = animator.GetComponent<vFighter>();
    isAttacking = true;
    if (vFighter* f = mFighter) f->OnEnableAttack();
}

void vMeleeAttackControl::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state, int) {
    const float t = WindowTime(state);
    if (startDamage <= t && t <= endDamage && !isActive) {
        if (debug) DebugLine(animator, fmt::format(" enable damage in {}", std::round(t * 100.0f) / 100.0f));
        isActive = true;
        ActivateAttack(animator, true);
    } else if (t > endDamage && isActive) {
        if (debug) DebugLine(animator, fmt::format(" disable damage in {}", std::round(t * 100.0f) / 100.0f));
        isActive = false;
        ActivateAttack(animator, false);
    }
    // This time is not wrapped: with allowMovementAt at 0.9, a looping state ends its attack in
    // the first loop, and isAttacking blocks a second call until the state is entered again.
    if (state.normalizedTime > allowMovementAt && isAttacking) {
        isAttacking = false;
        if (vFighter* f = mFighter) f->OnDisableAttack();
    }
}

void vMeleeAttackControl::OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
    // A state can be left before endDamage, for instance when the attack is interrupted; without
    // this close the body parts would stay armed.
    if (isActive) {
        isActive = false;
        ActivateAttack(animator, false);
    }
    if (isAttacking) {
        isAttacking = false;
        if (vFighter* f = mFighter) f->OnDisableAttack();
    }
    if (vFighter* f = mFighter; f && resetAttackTrigger) f->ResetAttackTriggers();
    if (debug) DebugLine(animator, " stateExit");
}

void vMeleeAttackControl::ActivateAttack(eng::Animator& animator, bool active) {
    vMeleeManager* m = animator.GetComponent<vMeleeManager>();
    // With no manager on the animated object nothing is armed, yet isActive still changes and the
    // fighter still hears of the attack's start and end.
    if (!m) return;
    m->SetActiveAttack(bodyParts, meleeAttackType, active, damageMultiplier, recoilID, reactionID, ignoreDefense,
                       activeRagdoll, attackName);
}

void vMeleeAttackControl::DebugLine(eng::Animator& animator, const std::string& what) const {
    const std::string name = animator.gameObject() ? animator.gameObject()->name : std::string();
    eng::Log::Info("{} attack {}{}", name, attackName, what);
}

STORMCAPE_REGISTER_STATE_BEHAVIOUR(vMeleeAttackControl) {
    r.Field("startDamage", &vMeleeAttackControl::startDamage);
    r.Field("endDamage", &vMeleeAttackControl::endDamage);
    r.Field("allowMovementAt", &vMeleeAttackControl::allowMovementAt);
    r.Field("damageMultiplier", &vMeleeAttackControl::damageMultiplier);
    r.Field("recoilID", &vMeleeAttackControl::recoilID);
    r.Field("reactionID", &vMeleeAttackControl::reactionID);
    r.Field("meleeAttackType", &vMeleeAttackControl::meleeAttackType);
    r.Field("attackName", &vMeleeAttackControl::attackName);
    r.Field("bodyParts", &vMeleeAttackControl::bodyParts);
    r.Field("ignoreDefense", &vMeleeAttackControl::ignoreDefense);
    r.Field("activeRagdoll", &vMeleeAttackControl::activeRagdoll);
    r.Field("resetAttackTrigger", &vMeleeAttackControl::resetAttackTrigger);
    r.Field("debug", &vMeleeAttackControl::debug);
}

}  // namespace Kestrova
