#pragma once
// On each ragdoll limb volume: relays melee hits and hard impacts of the limb to the ragdoll,
// which passes them to the character while it lies in ragdoll. After a relayed hit the limb
// stays quiet for 0.1 s.
#include "game/combat/vDamageReceiver.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsListener.h"

namespace Kestrova {

class vRagdoll;

class vCollisionMessage : public eng::Behaviour, public vDamageReceiver, public eng::PhysicsListener {
public:
    vCollisionMessage() = default;
    ~vCollisionMessage() override;

    eng::Ref<vRagdoll> ragdoll;  // found in the parents when the object starts
    bool recentlyDamaged = false;

    void Start() override;
    void TakeDamage(Damage damage, bool hitReaction) override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void ResetDamageFlag();

    static constexpr float kQuietTime = 0.1f;  // seconds after a relayed hit
    static constexpr float kImpactLimit = 10;  // sum of relative velocity components, m/s

private:
    bool CharacterDead() const;
};

}  // namespace Kestrova
