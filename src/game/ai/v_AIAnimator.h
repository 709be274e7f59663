#pragma once
// The animator-facing layer of the enemy: the per-step parameters ("AttackID", "MoveSet_ID",
// "DefenseID" while blocking, "IsBlocking"), the roll state, the hit animations (direction,
// reaction or recoil) and the death: "isDead" and, per deathBy, the wait for the full-body
// layer's "Dead" state, the ragdoll message and the removal of the working parts.
//
// The enemy's controller needs: base layer (index 0) with a state "Roll"; a layer named
// "FullBody" with a state "Dead" (without such a layer, the first layer that has "Dead");
// parameters "HitDirection", "ReactionID", "RecoilID", "AttackID", "DefenseID" (int),
// "MoveSet_ID" (float), "IsBlocking", "isDead" (bool), "TriggerReaction", "TriggerRecoil",
// "ResetState", "WeakAttack" (trigger).
#include "game/ai/v_AIMotor.h"

#include <cstdint>

namespace Kestrova {

class v_AIAnimator : public v_AIMotor {
public:
    bool deathHandled = false;  // the one-time death set-up has run

    // With an enabled animator and not rolling: "RecoilID" = id, triggers "TriggerRecoil"
    // and "ResetState".
    void TriggerRecoil(int32_t id);
    // The full-body layer used for the death state; -1 when the controller has none.
    int FullBodyLayer() const;

protected:
    // Runs only with an enabled animator; ends with UpdateDeath.
    void UpdateAnimator() override;
    void PlayHitAnimation(const Damage& damage, bool hitReaction) override;
    void UpdateDeath();

private:
    // The combat parameters last written while not blocking, and the animator's change count
    // right after: the same values again into an animator nobody touched since change nothing.
    eng::Ref<eng::Animator> combatWritten_;
    bool combatMelee_ = false;
    int32_t combatAttack_ = 0, combatMoveSet_ = 0;
    uint64_t combatChanges_ = 0;
};

}  // namespace Kestrova
