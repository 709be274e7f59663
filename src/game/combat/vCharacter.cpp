/*
 * Keeps a character's health and stamina: Start fills health, Update polls for a waiting bonus,
 * and hits and stat changes adjust the values in between. Only the Change calls clamp; damage and
 * the bonus write health directly, so it can sit below 0 or above maxHealth.
 */
#include "game/combat/vCharacter.h"

#include "game/combat/Increase_Health.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

namespace {
// A negative ceiling counts as 0, so the result is never below 0.
float ClampTo(float v, float hi) { return std::min(std::max(v, 0.0f), std::max(hi, 0.0f)); }
}  // namespace

vCharacter::~vCharacter() = default;

void vCharacter::ChangeHealth(int32_t value) {
    // The whole sum is clamped, so health lifted to 117 by a bonus falls to 100 on a change of +1
    // when maxHealth is 100.
    currentHealth = ClampTo(currentHealth + static_cast<float>(value), maxHealth);
}
// currentHealth stays as it is, even above a lowered ceiling, until the next ChangeHealth.
void vCharacter::ChangeMaxHealth(int32_t value) { maxHealth = std::max(maxHealth + static_cast<float>(value), 0.0f); }
void vCharacter::ChangeStamina(int32_t value) {
    currentStamina = ClampTo(currentStamina + static_cast<float>(value), maxStamina);
}
void vCharacter::ChangeMaxStamina(int32_t value) {
    maxStamina = std::max(maxStamina + static_cast<float>(value), 0.0f);
}

void vCharacter::TakeDamage(Damage damage, bool /*hitReaction*/) {
    // A hit of 30 on 10 health leaves -20; isDead and the events are not touched here.
    currentHealth -= static_cast<float>(damage.value);
    if (damage.activeRagdoll) EnableRagdoll();
}

void vCharacter::Start() {
    // Overwrites any currentHealth set before the start; currentStamina is left alone.
    currentHealth = maxHealth;
    if (!animator) animator = GetComponentInChildren<eng::Animator>(true);
}

void vCharacter::Update() { ClaimHealthBonus(); }

bool vCharacter::ClaimHealthBonus() {
    if (!game::Increase_Health::ClaimBonus()) return false;
    // No cap applies: 95 becomes 117.
    currentHealth += game::Increase_Health::kBonus;
    return true;
}

STORMCAPE_REGISTER(vCharacter) {
    r.Field("maxHealth", &vCharacter::maxHealth);
    r.Field("healthRecovery", &vCharacter::healthRecovery);
    r.Field("maxStamina", &vCharacter::maxStamina);
    r.Field("staminaRecovery", &vCharacter::staminaRecovery);
    r.Field("currentStaminaRecoveryDelay", &vCharacter::currentStaminaRecoveryDelay);
    r.Field("healthRecoveryDelay", &vCharacter::healthRecoveryDelay);
    r.Field("currentHealthRecoveryDelay", &vCharacter::currentHealthRecoveryDelay);
    r.Field("currentStamina", &vCharacter::currentStamina);
    r.Field("currentHealth", &vCharacter::currentHealth);
    r.Field("recoveringStamina", &vCharacter::recoveringStamina);
    r.Field("canRecovery", &vCharacter::canRecovery);
    r.Field("isDead", &vCharacter::isDead);
    r.Field("deathBy", &vCharacter::deathBy);
    r.Field("animator", &vCharacter::animator);
    r.Op("ChangeHealth", &vCharacter::ChangeHealth);
    r.Op("ChangeMaxHealth", &vCharacter::ChangeMaxHealth);
    r.Op("ChangeStamina", &vCharacter::ChangeStamina);
    r.Op("ChangeMaxStamina", &vCharacter::ChangeMaxStamina);
    r.Op("ResetRagdoll", &vCharacter::ResetRagdoll);
    r.Op("EnableRagdoll", &vCharacter::EnableRagdoll);
}

}  // namespace Kestrova
