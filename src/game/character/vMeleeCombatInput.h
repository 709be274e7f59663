#pragma once
// The hero's fighter: the input component extended with melee controls (weak and strong
// attack, block, target lock) and the hero's side of a melee hit (blocking, stamina). The
// attack states of the hero's animator call the vFighter operations.
#include "game/character/MeleeAimAssist.h"
#include "game/character/vThirdPersonInput.h"
#include "game/combat/vFighter.h"
#include "platform/anim/AnimatorWriteGate.h"
#include "platform/core/Event.h"

namespace eng {
class Animator;
}

namespace Kestrova {

class vMeleeManager;

class vMeleeCombatInput : public vThirdPersonInput, public vFighter {
public:
    vMeleeCombatInput() = default;
    ~vMeleeCombatInput() override;

    GenericInput weakAttackInput{"Mouse0", "RB", "RB"};
    GenericInput strongAttackInput{"Alpha1", "RT", "RT"};
    GenericInput blockInput{"Mouse1", "LB", "LB"};
    GenericInput lockOnInput{"Tab", "RightStickClick", "RightStickClick"};

    eng::Ref<vMeleeManager> meleeManager;  // this object's, looked up when first needed
    bool isAttacking = false;
    bool isBlocking = false;
    bool lockInputByItemManager = false;  // the inventory holds melee input
    bool strafeWhileLockOn = true;
    eng::Event<vMeleeCombatInput*> onUpdateInput;  // after each frame's input handling
    MeleeAimAssist aim;                            // turns strikes toward an enemy in front; the lock-on target

    // vFighter.
    void OnEnableAttack() override;
    void OnDisableAttack() override;
    void ResetAttackTriggers() override;
    void BreakAttack(int32_t recoilID) override;
    void OnRecoil(int32_t recoilID) override;
    void OnReceiveAttack(Damage damage, vFighter* attacker) override;
    vCharacter* Character() override;

    vMeleeManager* MeleeManager();

protected:
    void InputHandle() override;
    // Attack and block requests from the controls.
    virtual void MeleeInput();
    // The melee parameters of the animator (not while an attack runs).
    void UpdateMeleeAnimations();
    bool MeleeAttackConditions();

private:
    // What UpdateMeleeAnimations last wrote, kept while every write of that pass was a no-op:
    // the same values into the same animator with no parameter changed since would be no-ops
    // again. Another value, animator or parameter change (any writer, a controller load) wakes it.
    struct MeleeTargets {
        int attackID, defenseID;
        bool blocking;
        float moveSet;
        bool operator==(const MeleeTargets&) const = default;
    };
    eng::AnimatorWriteGate<MeleeTargets> meleeWrites_;
};

}  // namespace Kestrova
