/*
 * Feeds the enemy's state into its animator and sees its death through. UpdateAnimator refreshes
 * isRolling, writes the combat parameters if something changed, then calls UpdateDeath, which
 * removes the components once the chosen kind of death allows it. TriggerRecoil and
 * PlayHitAnimation set their parameters outside that pass and do nothing during a roll.
 */
#include "game/ai/v_AIAnimator.h"

#include "game/combat/vDamageUtils.h"
#include "game/combat/vMeleeManager.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

namespace {
bool Works(const eng::Animator* a) { return a && a->isActiveAndEnabled(); }
}  // namespace

// Falls back to the first layer that has a "Dead" state when no layer carries the name; -1 means
// neither was found.
int v_AIAnimator::FullBodyLayer() const {
    const eng::Animator* a = animator.Get();
    if (!a) return -1;
    int layer = a->GetLayerIndex("FullBody");
    if (layer >= 0) return layer;
    for (int i = 0; i < a->layerCount(); ++i)
        if (a->HasState(i, "Dead")) return i;
    return -1;
}

void v_AIAnimator::TriggerRecoil(int32_t id) {
    eng::Animator* a = animator.Get();
    if (!Works(a) || isRolling) return;
    a->SetInteger("RecoilID", id);
    a->SetTrigger("TriggerRecoil");
    a->SetTrigger("ResetState");
}

void v_AIAnimator::UpdateAnimator() {
    eng::Animator* a = animator.Get();
    if (!Works(a)) return;
    isRolling = AnimatorRolls();
    // Being held or rolling costs the rest of the combo.
    if (lockMovement || isRolling) attackCount = 0;
    vMeleeManager* mm = meleeManager.Get();
    const int32_t attack = mm ? mm->GetAttackID() : 0;
    const int32_t moveSet = mm ? mm->GetMoveSetID() : 0;
    // Blocking asks the manager for its defence, which writes parameters of its own: not skipped.
    const bool same = !isBlocking && a == combatWritten_.Get() && a->parameterChanges() == combatChanges_ &&
                      (mm != nullptr) == combatMelee_ && attack == combatAttack_ && moveSet == combatMoveSet_;
    // The last write is reused only if the animator, its change count, both IDs and the presence
    // of a melee manager all match. A parameter change counted since then forces a fresh write.
    if (!same) {
        NotIdle();
        if (mm) {
            a->SetInteger("AttackID", attack);
            a->SetFloat("MoveSet_ID", static_cast<float>(moveSet));
            if (isBlocking) a->SetInteger("DefenseID", mm->GetDefenseID());
        }
        a->SetBool("IsBlocking", isBlocking);
        // Forgetting the animator while blocking makes the next pass write again, so IsBlocking is
        // cleared once the block ends.
        combatWritten_ = isBlocking ? nullptr : a;
        combatMelee_ = mm != nullptr;
        combatAttack_ = attack;
        combatMoveSet_ = moveSet;
        // Read after the writes above; an earlier reading would make this pass's own changes look
        // like someone else's next time.
        combatChanges_ = a->parameterChanges();
    }
    UpdateDeath();
}

void v_AIAnimator::PlayHitAnimation(const Damage& d, bool hitReaction) {
    eng::Animator* a = animator.Get();
    if (!Works(a) || d.activeRagdoll || isRolling) return;
    // A sender destroyed before its hit lands leaves only the hit position to go by.
    const eng::Vec3 from = d.sender ? d.sender->position() : d.hitPosition;
    a->SetInteger("HitDirection", static_cast<int>(vDamageUtils::HitAngle(*transform(), from, true)));
    if (hitReaction) {
        a->SetInteger("ReactionID", d.reaction_id);
        a->SetTrigger("TriggerReaction");
    } else {
        a->SetInteger("RecoilID", d.recoil_id);
        a->SetTrigger("TriggerRecoil");
    }
    a->SetTrigger("ResetState");
}

void v_AIAnimator::UpdateDeath() {
    // Once the components are removed the sequence is over, so ActivateRagdoll is not sent again.
    if (!isDead || ComponentsRemoved()) return;
    eng::Animator* a = animator.Get();
    if (!a) return;
    if (!deathHandled) {
        deathHandled = true;
        // A culled animator can stop advancing, and the cases below wait for the death clip's
        // progress, so it must keep running off screen.
        a->cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
        if (deathBy == DeathBy::Animation || deathBy == DeathBy::AnimationWithRagdoll) a->SetBool("isDead", true);
    }
    const int layer = FullBodyLayer();
    const eng::AnimatorStateInfo dead = layer >= 0 ? a->GetCurrentAnimatorStateInfo(layer) : eng::AnimatorStateInfo{};
    switch (deathBy) {
        case DeathBy::Animation:
            // The clip must be nearly done and the body within 0.15 of the ground, so an enemy
            // that dies in the air keeps its components until it lands.
            if (dead.IsName("Dead") && dead.normalizedTime >= 0.99f && groundDistance <= 0.15f) RemoveComponents();
            break;
        case DeathBy::AnimationWithRagdoll:
            // The ragdoll takes over before the clip ends: a 2 second clip hands over after 1.6
            // seconds.
            if (dead.IsName("Dead") && dead.normalizedTime >= 0.8f) {
                gameObject()->SendMessage("ActivateRagdoll");
                RemoveComponents();
            }
            break;
        case DeathBy::Ragdoll:
            // Needs no clip, so it finishes in the first pass that sees the death.
            gameObject()->SendMessage("ActivateRagdoll");
            RemoveComponents();
            break;
    }
}

STORMCAPE_REGISTER(v_AIAnimator) {
    r.Inherit("v_AIMotor");
    r.Op("TriggerRecoil", &v_AIAnimator::TriggerRecoil);
}

}  // namespace Kestrova
