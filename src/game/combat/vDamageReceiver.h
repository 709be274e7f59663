#pragma once
// Anything that loses health to a hit: characters, breakables, ragdoll limb relays.
// Mixed into a Behaviour; found with GetComponent<vDamageReceiver>().
#include "game/combat/Damage.h"

namespace Kestrova {

class vDamageReceiver {
public:
    virtual ~vDamageReceiver() = default;
    // hitReaction: play the hit reaction (true) or the recoil (false), where the receiver animates.
    virtual void TakeDamage(Damage damage, bool hitReaction) = 0;
};

}  // namespace Kestrova
