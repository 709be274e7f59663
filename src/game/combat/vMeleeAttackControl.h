#pragma once
// Sits on an attack state of a character's animator controller and drives the damage window of
// the named body parts: opens it at startDamage and closes it after endDamage (fractions of the
// state, repeated on every loop), tells the fighter when the attack starts and ends, and closes
// everything when the state is left. Controller files name it "vMeleeAttackControl".
#include "game/combat/vAttackType.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace Kestrova {

class vFighter;

class vMeleeAttackControl : public eng::StateMachineBehaviour {
public:
    float startDamage = 0.05f;     // fraction of the state at which the window opens
    float endDamage = 0.9f;        // fraction after which it closes
    float allowMovementAt = 0.9f;  // fraction of the whole run (not per loop): attack over
    int32_t damageMultiplier = 0;  // below 2 means x1
    int32_t recoilID = 0;
    int32_t reactionID = 0;
    vAttackType meleeAttackType = vAttackType::Unarmed;
    std::string attackName;
    std::vector<std::string> bodyParts{"RightLowerArm"};
    bool ignoreDefense = false;
    bool activeRagdoll = false;
    bool resetAttackTrigger = false;  // reset the fighter's attack triggers on leaving
    bool isActive = false;            // the window is open
    bool debug = false;               // log window changes
    eng::Ref<vFighter> mFighter;      // the animated object's fighter, found on entry
    bool isAttacking = false;         // between entry and the attack's end

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;

private:
    void ActivateAttack(eng::Animator& animator, bool active);
    void DebugLine(eng::Animator& animator, const std::string& what) const;
};

}  // namespace Kestrova
