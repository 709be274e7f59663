/*
 * Scales a hit's damage by a percentage, tells where the hit came from, and registers the record's
 * fields by name.
 */
#include "game/combat/Damage.h"

#include "game/combat/CombatMath.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void Damage::ReduceDamage(float rate) {
    // Single precision on purpose: 15 at rate 50 is 7.5 and truncates to 7.
    const float v = static_cast<float>(value);
    // A negative rate raises the damage, and a rate above 100 turns it negative: 15 at 200 gives
    // -15, which vCharacter::TakeDamage then adds to health. A NaN result leaves value as it was.
    const float reduced = v + v * rate / -100.0f;
    value = combat_math::TruncToInt(reduced, value);
}

eng::Vec3 Damage::SenderPosition() const { return sender ? sender->position() : hitPosition; }

void Damage::Describe(eng::StructBuilder<Damage>& b) {
    b.Field("value", &Damage::value);
    b.Field("staminaBlockCost", &Damage::staminaBlockCost);
    b.Field("staminaRecoveryDelay", &Damage::staminaRecoveryDelay);
    b.Field("ignoreDefense", &Damage::ignoreDefense);
    b.Field("activeRagdoll", &Damage::activeRagdoll);
    b.Field("sender", &Damage::sender);
    b.Field("receiver", &Damage::receiver);
    b.Field("hitPosition", &Damage::hitPosition);
    b.Field("recoil_id", &Damage::recoil_id);
    b.Field("reaction_id", &Damage::reaction_id);
    b.Field("attackName", &Damage::attackName);
}

}  // namespace Kestrova
