#pragma once
// The record a hit carries from attacker to receiver. Copied by value at every hand-over
// (references included); nothing keeps one beyond the call that receives it.
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <string>

namespace eng {
template <class S>
class StructBuilder;
}

namespace Kestrova {

struct Damage {
    Damage() = default;
    // The defaults with another value.
    explicit Damage(int32_t value) : value(value) {}
    Damage(const Damage&) = default;
    Damage& operator=(const Damage&) = default;

    int32_t value = 15;                 // health points to remove; may be 0 or negative
    float staminaBlockCost = 5;         // stamina a blocking receiver loses
    float staminaRecoveryDelay = 1;     // seconds the blocking receiver's stamina recovery waits
    bool ignoreDefense = false;         // cannot be blocked or dodged
    bool activeRagdoll = false;         // throws the receiver into ragdoll
    eng::Ref<eng::Transform> sender;    // the attacker; empty once it is destroyed
    eng::Ref<eng::Transform> receiver;  // carried along, not filled in by the combat code
    eng::Vec3 hitPosition{0};           // world position of the hit box at the hit
    int32_t recoil_id = 0;              // receiver's recoil animation id
    int32_t reaction_id = 0;            // receiver's hit-reaction animation id
    std::string attackName;             // picks a custom hit effect; may be empty

    // value += value * rate / -100, in single precision, truncated toward zero.
    // rate is a percentage (50 halves); the result saturates at the int32 limits.
    void ReduceDamage(float rate);
    // Where the hit came from: the sender's position, or hitPosition once the sender is gone.
    eng::Vec3 SenderPosition() const;

    static void Describe(eng::StructBuilder<Damage>& b);
};

}  // namespace Kestrova
