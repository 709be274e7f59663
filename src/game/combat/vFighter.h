#pragma once
// A character that fights in melee (the hero's melee input, the enemy controller).
// Mixed into a Behaviour; found with GetComponent<vFighter>() on the character's own object.
// Hold it as eng::Ref<vFighter>: it reads empty once its component is destroyed.
#include "game/combat/Damage.h"

#include <cstdint>

namespace Kestrova {

class vCharacter;

class vFighter {
public:
    virtual ~vFighter() = default;
    // An attack state started: pay its cost, mark attacking.
    virtual void OnEnableAttack() = 0;
    // The attack is over (its allowMovementAt passed, or the state was left).
    virtual void OnDisableAttack() = 0;
    virtual void ResetAttackTriggers() = 0;
    // Reset the attack triggers, then OnRecoil(recoilID).
    virtual void BreakAttack(int32_t recoilID) = 0;
    virtual void OnRecoil(int32_t recoilID) = 0;
    // A hit from another fighter. attacker may be null (unknown or destroyed).
    virtual void OnReceiveAttack(Damage damage, vFighter* attacker) = 0;
    // The character that owns this fighter; may be null.
    virtual vCharacter* Character() = 0;
};

}  // namespace Kestrova
