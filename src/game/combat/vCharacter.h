#pragma once
// Health and stamina base of the hero's motor and the enemies' motor; the damage entry point
// of every character. Health and stamina are plain floats (health can go below 0).
//
// Derived classes that override Start or Update call vCharacter::Start / vCharacter::Update:
// Start fills currentHealth from maxHealth and finds the animator; Update claims a waiting
// Increase_Health bonus (once per frame, first character wins).
#include "game/combat/Damage.h"
#include "game/combat/vDamageReceiver.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <cstdint>

namespace eng {
class Animator;
}

namespace Kestrova {

class vCharacter : public eng::Behaviour, public vDamageReceiver {
public:
    enum class DeathBy : int32_t { Animation = 0, AnimationWithRagdoll = 1, Ragdoll = 2 };

    vCharacter() = default;
    ~vCharacter() override;

    float maxHealth = 100;
    float healthRecovery = 0;  // recovery factor per second
    float maxStamina = 200;
    float staminaRecovery = 1.2f;           // stamina regained per motor step
    float currentStaminaRecoveryDelay = 0;  // seconds; recovery waits while positive
    float healthRecoveryDelay = 0;          // seconds of pause after each hit
    float currentHealthRecoveryDelay = 0;   // seconds, running pause
    float currentStamina = 0;               // the hero's motor fills it from maxStamina
    float currentHealth = 0;                // filled from maxHealth when the character starts
    bool recoveringStamina = false;
    bool canRecovery = false;
    bool isDead = false;  // set once when the death is registered
    DeathBy deathBy = DeathBy::Animation;
    eng::Ref<eng::Animator> animator;  // own object's (or a child's) when left empty
    bool ragdolled = false;            // the ragdoll is active

    eng::Event<Damage> onReceiveDamage;   // each damage taken
    eng::Event<eng::GameObject*> onDead;  // once, with the character's object
    eng::Event<> onActiveRagdoll;         // a hit threw the character into ragdoll

    // Clamped to [0, maxHealth] / [0, maxStamina].
    virtual void ChangeHealth(int32_t value);
    // Ceilings never drop below 0.
    virtual void ChangeMaxHealth(int32_t value);
    virtual void ChangeStamina(int32_t value);
    virtual void ChangeMaxStamina(int32_t value);
    virtual void ResetRagdoll() {}
    virtual void EnableRagdoll() {}
    // Base: currentHealth -= value (no clamp); ragdoll on activeRagdoll. hitReaction unused here.
    void TakeDamage(Damage damage, bool hitReaction) override;

    void Start() override;
    void Update() override;

protected:
    // Adds the 22-point Increase_Health bonus if one waits; true when this character took it.
    bool ClaimHealthBonus();
};

}  // namespace Kestrova
