/*
 * Keeps the hero's health, stamina, action flags and capsule up to date, and carries the hero into
 * and out of damage, death and ragdoll. Start must run first, since it fills links_ and the rest
 * capsule size that later steps rely on. UpdateMotor then runs a fixed chain of steps that talk
 * through shared fields: costs set the delays that recovery waits for, and the ragdoll state
 * clears the input that locomotion reads. TakeDamage only lowers health; the death itself is
 * declared by the next CheckHealth.
 */
#include "game/character/vThirdPersonMotor.h"

#include "game/character/GenericInput.h"
#include "game/character/vRagdoll.h"
#include "game/combat/vDamageUtils.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SceneEffects.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

using eng::Vec3;

vThirdPersonMotor::~vThirdPersonMotor() = default;

void vThirdPersonMotor::Start() {
    vCharacter::Start();
    currentStamina = maxStamina;
    links_.rigidbody = GetComponent<eng::Rigidbody>();
    links_.capsule = GetComponent<eng::CapsuleCollider>();
    links_.ragdoll = GetComponent<vRagdoll>();
    // Or-ed in, so constraints set beforehand stay. Contacts cannot tip the capsule over.
    if (links_.rigidbody) links_.rigidbody->constraints |= eng::kFreezeRotation;
    if (links_.capsule) {
        // FitCapsule derives every size from these rest values, not from the current shape, so
        // repeated crouching never shrinks the capsule step by step.
        colliderRadius = links_.capsule->radius;
        colliderHeight = links_.capsule->height;
        colliderCenter = links_.capsule->center;
    }
}

bool vThirdPersonMotor::actions() const { return isRolling || quickStop || landHigh || isUsingLadder; }

// The order matters. CheckHealth may start the ragdoll, which CheckRagdoll then sees in the same
// frame; CheckRagdoll clears the input before UpdateLocomotionState turns it into speed;
// DrainStamina renews the delay before StaminaRecovery tests it. The end of a roll is noticed
// after FitCapsule, so the capsule grows back one frame later.
void vThirdPersonMotor::UpdateMotor() {
    CheckHealth();
    DrainStamina();
    ProbeGround();
    CheckRagdoll();
    FitCapsule();
    UpdateLocomotionState();
    UpdateFlight();
    ControlJumpBehaviour();
    StaminaRecovery();
    HealthRecovery();
}

void vThirdPersonMotor::CheckHealth() {
    // The isDead guard makes onDead fire once per death, however health reached zero; Revive arms
    // it again.
    if (currentHealth <= 0 && !isDead) {
        isDead = true;
        if (animator) animator->SetBool("isDead", true);
        onDead.Invoke(gameObject());
    }
    if (!isDead || deathRagdollDone_) return;
    // How the body goes down once dead.
    bool ragdollNow = deathBy == DeathBy::Ragdoll;
    // Here the death animation plays first, so this test repeats each frame until the "Dead" state
    // is four fifths through: 1.6 s into a 2 s clip. A missing "FullBody" layer falls back to
    // layer 0.
    if (deathBy == DeathBy::AnimationWithRagdoll && animator) {
        int layer = animator->GetLayerIndex("FullBody");
        auto info = animator->GetCurrentAnimatorStateInfo(layer < 0 ? 0 : layer);
        ragdollNow = info.IsName("Dead") && info.normalizedTime >= 0.8f;
    }
    if (ragdollNow) {
        // Set before the call and cleared only by Revive, so one death asks for the ragdoll once.
        deathRagdollDone_ = true;
        EnableRagdoll();
    }
}

void vThirdPersonMotor::DrainStamina() {
    float dt = eng::Time::deltaTime();
    if (isSprinting) {
        // Renewed on every sprinting frame, so recovery begins about a quarter second after the
        // last one. At 30 per second a 0.02 s frame costs 0.6, and stamina stops at 0.
        currentStaminaRecoveryDelay = 0.25f;
        currentStamina = std::max(currentStamina - sprintStamina * dt, 0.0f);
    }
    if (isFlying) {
        // Overrides the shorter sprint delay when both flags are set.
        currentStaminaRecoveryDelay = 0.5f;
        currentStamina = std::max(currentStamina - FlyStaminaRate(0.1f) * dt, 0.0f);
    }
}

void vThirdPersonMotor::CheckRagdoll() {
    if (!ragdolled) return;
    // Lying in ragdoll: nothing of the locomotion runs until the ragdoll lets go.
    input = {0, 0};
    isSprinting = false;
    // Cleared before ControlJumpBehaviour runs, which would otherwise go on pushing the body
    // upward.
    isJumping = false;
    jumpCounter = 0;
}

void vThirdPersonMotor::FitCapsule() {
    if (!links_.capsule) return;
    // First matching case; the rest size otherwise.
    Vec3 c = colliderCenter;
    float h = colliderHeight;
    float r = colliderRadius;
    // Height and centre shrink by the same factor, which keeps the feet in place: height 1.8 with
    // centre 0.9 becomes about 1.286 and 0.643, and the bottom stays at 0.
    if (isCrouching || isRolling || landHigh) {
        c = colliderCenter / 1.4f;
        h = colliderHeight / 1.4f;
    } else if (isUsingLadder) {
        r = colliderRadius / 1.25f;
    } else if (isFlying) {
        r = flyColliderRadius;  // a ball: the hero flies lying along the way
        h = flyColliderRadius;
    }
    // Only real changes: each one rebuilds the physics shape.
    if (links_.capsule->center != c) links_.capsule->center = c;
    // Exact comparison works because an unchanged state computes the same floats from the same
    // rest values.
    if (links_.capsule->height != h) links_.capsule->height = h;
    if (links_.capsule->radius != r) links_.capsule->radius = r;
}

void vThirdPersonMotor::UpdateLocomotionState() {
    // The roll lasts as long as the animator shows it; without a "Roll" state, a fixed time.
    bool hasRollState = animator && animator->HasState(0, "Roll");
    if (hasRollState) {
        bool shown = AnimatorInState("Roll");
        // rollStarting_ bridges the frames between the request and the animator showing the roll;
        // without it isRolling would drop to false in that gap. Once the state is shown, the
        // animator alone decides the end.
        if (shown) rollStarting_ = false;
        isRolling = shown || rollStarting_;
    } else {
        if (rollTimeLeft_ > 0) rollTimeLeft_ -= eng::Time::deltaTime();
        isRolling = rollTimeLeft_ > 0;
    }
    if (!isStrafing) {
        // Free movement keeps only the amount of input, capped so a diagonal (1, 1) gives 1 and
        // not 1.41. Strafing keeps signed axes: input (0.6, 0.8) gives speed 0.8 and direction
        // 0.6, where free movement gives 1 and 0.
        speed = std::min(glm::length(input), 1.0f);
        direction = 0;
    } else {
        speed = input.y;
        direction = input.x;
    }
    Sprint(false);
}

// Sets the same upward speed every frame of the rise, so gravity cannot slow it; sideways velocity
// is kept. With the defaults, 5 m/s for 0.3 s lifts the hero about 1.5 m. The frame that ends the
// jump still writes the speed once more.
void vThirdPersonMotor::ControlJumpBehaviour() {
    if (!isJumping) return;
    jumpCounter -= eng::Time::deltaTime();
    if (jumpCounter <= 0) {
        jumpCounter = 0;
        isJumping = false;
    }
    if (links_.rigidbody) {
        Vec3 v = links_.rigidbody->velocity();
        v.y = jumpHeight;
        links_.rigidbody->SetVelocity(v);
    }
}

void vThirdPersonMotor::StaminaRecovery() {
    if (currentStaminaRecoveryDelay > 0) {
        currentStaminaRecoveryDelay -= eng::Time::deltaTime();
    } else if (currentStamina > maxStamina) {
        // Trims a last recovery step that went past the maximum on the call before.
        currentStamina = maxStamina;
    } else if (currentStamina < maxStamina) {
        currentStamina += staminaRecovery;
    }
}

void vThirdPersonMotor::HealthRecovery() {
    // The dead do not heal; Revive is what lifts health from zero here.
    if (currentHealth <= 0) return;
    if (currentHealthRecoveryDelay > 0) {
        currentHealthRecoveryDelay -= eng::Time::deltaTime();
    } else if (currentHealth > maxHealth) {
        currentHealth = maxHealth;
    } else if (currentHealth < maxHealth) {
        // Closes a share of the remaining gap, so healing slows near the maximum: from 50 of 100
        // at rate 2, a 0.02 s frame adds 4% of 50, which is 2.
        currentHealth = eng::math::Lerp(currentHealth, maxHealth, healthRecovery * eng::Time::deltaTime());
    }
}

void vThirdPersonMotor::TakeDamage(Damage d, bool hitReaction) {
    // A hit on a hero already at zero changes nothing and raises no event.
    if (currentHealth <= 0) return;
    if (!d.ignoreDefense && isRolling) return;  // a roll dodges whatever can be defended
    // May fall below zero; the checks on health use <= 0 for that reason.
    currentHealth -= static_cast<float>(d.value);
    if (d.value > 0) eng::SceneEffects::HitFlash(*gameObject());
    currentHealthRecoveryDelay = healthRecoveryDelay;
    // The reaction plays only for a hero who survives and is not in a jump's rise, so a killing
    // blow leaves the animator to the death.
    if (currentHealth > 0 && !isJumping && animator) {
        eng::Transform* sender = d.sender.Get();
        // Without a living sender reference, the hit point gives the direction instead.
        Vec3 from = sender ? sender->position() : d.hitPosition;
        animator->SetInteger("HitDirection", static_cast<int>(vDamageUtils::HitAngle(*transform(), from, true)));
        if (hitReaction) {
            animator->SetInteger("ReactionID", d.reaction_id);
            animator->SetTrigger("TriggerReaction");
        } else {
            animator->SetInteger("RecoilID", d.recoil_id);
            animator->SetTrigger("TriggerRecoil");
        }
    }
    // Raised for the killing blow too, and before onDead, which waits for CheckHealth.
    onReceiveDamage.Invoke(d);
    GenericInput::Vibrate(0.25f);
    // Only announces the request; nothing in this method drops the hero into the ragdoll.
    if (d.activeRagdoll) onActiveRagdoll.Invoke();
}

void vThirdPersonMotor::Revive() {
    if (ragdolled) ResetRagdoll();
    // Must rise above zero along with clearing isDead, or the next CheckHealth would declare the
    // death again.
    currentHealth = maxHealth;
    currentStamina = maxStamina;
    currentHealthRecoveryDelay = currentStaminaRecoveryDelay = 0;
    isDead = false;
    deathRagdollDone_ = false;
    isRolling = isJumping = isSprinting = isCrouching = false;
    rollStarting_ = false;
    rollTimeLeft_ = jumpCounter = 0;
    input = {0, 0};
    if (links_.rigidbody) links_.rigidbody->SetVelocity({0, 0, 0});
    eng::Animator* a = animator.Get();
    // Without a loaded controller there are no states to restore; the hero's own fields are
    // already reset by now.
    if (!a || !a->hasController()) return;
    a->SetBool("isDead", false);
    // "Dead" has no way out: put both layers back where a living hero stands.
    if (int full = a->GetLayerIndex("FullBody"); full >= 0 && a->HasState(full, "Empty")) a->Play("Empty", full, 0);
    if (a->HasState(0, "Idle")) a->Play("Idle", 0, 0);
}

// Works in two passes when a vRagdoll is present: the first hands over to it, and its call back
// finds isActive set and does the switching below. isActive must therefore be true before that
// call, or the two would call each other without end. Without a vRagdoll the switching happens
// directly.
void vThirdPersonMotor::EnableRagdoll() {
    if (links_.ragdoll && !links_.ragdoll->isActive) {
        links_.ragdoll->ActivateRagdoll();  // calls back here once it is active
        return;
    }
    ragdolled = true;
    isSprinting = isJumping = isCrouching = false;
    if (links_.capsule) links_.capsule->SetEnabled(false);
    if (links_.rigidbody) links_.rigidbody->SetEnabled(false);
}

// Mirrors EnableRagdoll: isActive must already be false when vRagdoll calls back.
void vThirdPersonMotor::ResetRagdoll() {
    if (links_.ragdoll && links_.ragdoll->isActive) {
        links_.ragdoll->ResetRagdoll();  // calls back here once the limbs are back
        return;
    }
    ragdolled = false;
    if (links_.rigidbody) {
        links_.rigidbody->SetEnabled(true);
        // Starts the body from rest, so no motion from before the fall carries on.
        links_.rigidbody->SetVelocity({0, 0, 0});
    }
    if (links_.capsule) links_.capsule->SetEnabled(true);
}

bool vThirdPersonMotor::BaseLayerInTransition() const { return animator && animator->IsInTransition(0); }

// A state being faded into counts as well, so a roll is seen from the start of its blend.
bool vThirdPersonMotor::AnimatorInState(const char* state) const {
    if (!animator) return false;
    return animator->IsInState(0, state) || animator->IsFadingInto(0, state);
}

// Besides the settings, only a few state members are registered; running values such as isRolling,
// jumpCounter and the rest capsule size are left out, and Start or the frame steps rebuild them.
STORMCAPE_REGISTER(vThirdPersonMotor) {
    r.Inherit("vCharacter");
    r.Field("walkSpeed", &vThirdPersonMotor::walkSpeed);
    r.Field("runningSpeed", &vThirdPersonMotor::runningSpeed);
    r.Field("sprintSpeed", &vThirdPersonMotor::sprintSpeed);
    r.Field("crouchSpeed", &vThirdPersonMotor::crouchSpeed);
    r.Field("strafeSpeed", &vThirdPersonMotor::strafeSpeed);
    r.Field("rollSpeed", &vThirdPersonMotor::rollSpeed);
    r.Field("rotationSpeed", &vThirdPersonMotor::rotationSpeed);
    r.Field("jumpHeight", &vThirdPersonMotor::jumpHeight);
    r.Field("jumpAirSpeed", &vThirdPersonMotor::jumpAirSpeed);
    r.Field("airControl", &vThirdPersonMotor::airControl);
    r.Field("extraGravity", &vThirdPersonMotor::extraGravity);
    r.Field("groundMinDistance", &vThirdPersonMotor::groundMinDistance);
    r.Field("groundMaxDistance", &vThirdPersonMotor::groundMaxDistance);
    r.Field("groundLayers", &vThirdPersonMotor::groundLayers);
    r.Field("strafeWalkByDefault", &vThirdPersonMotor::strafeWalkByDefault);
    r.Field("rollDuration", &vThirdPersonMotor::rollDuration);
    r.Field("sprintStamina", &vThirdPersonMotor::sprintStamina);
    r.Field("jumpStamina", &vThirdPersonMotor::jumpStamina);
    r.Field("rollStamina", &vThirdPersonMotor::rollStamina);
    r.Field("jumpTimer", &vThirdPersonMotor::jumpTimer);
    r.Field("flyForward", &vThirdPersonMotor::flyForward);
    r.Field("flyUpDownForce", &vThirdPersonMotor::flyUpDownForce);
    r.Field("flyForceLerp", &vThirdPersonMotor::flyForceLerp);
    r.Field("flyColliderRadius", &vThirdPersonMotor::flyColliderRadius);
    r.Field("flyStaminaIdle", &vThirdPersonMotor::flyStaminaIdle);
    r.Field("flyStaminaMove", &vThirdPersonMotor::flyStaminaMove);
    r.Field("isStrafing", &vThirdPersonMotor::isStrafing);
    r.Field("lockMovement", &vThirdPersonMotor::lockMovement);
    r.Field("rotateReference", &vThirdPersonMotor::rotateReference);
    r.Op("Jump", &vThirdPersonMotor::Jump);
    r.Op("Roll", &vThirdPersonMotor::Roll);
    r.Op("Crouch", &vThirdPersonMotor::Crouch);
    r.Op("Strafe", &vThirdPersonMotor::Strafe);
    r.Op("Sprint", &vThirdPersonMotor::Sprint);
    r.Op("Fly", &vThirdPersonMotor::Fly);
    r.Op("ChangeFlyDirection", &vThirdPersonMotor::ChangeFlyDirection);
    r.Op("EnableRagdoll", &vThirdPersonMotor::EnableRagdoll);
    r.Op("ResetRagdoll", &vThirdPersonMotor::ResetRagdoll);
    r.Op("Revive", &vThirdPersonMotor::Revive);
}

}  // namespace Kestrova
