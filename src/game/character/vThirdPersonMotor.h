#pragma once
// The hero's locomotion on a Rigidbody capsule whose rotation is frozen: camera-relative
// movement from the input, turning toward the movement, walk / run / sprint / crouch speeds,
// a ground probe, jump, roll, crouch with a head-room test and strafing; plus the hero's side
// of damage (hit animations, the death check, health and stamina recovery).
//
// The input component drives it: UpdateMotor and UpdateAnimator once per frame, and
// ControlLocomotion, AirControl then FlyAirControl once per physics step. Speeds are m/s, angles degrees,
// times seconds.
#include "game/combat/vCharacter.h"
#include "platform/anim/AnimatorWriteGate.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {
class Animator;
class CapsuleCollider;
class Rigidbody;
class Transform;
}  // namespace eng

namespace Kestrova {

class vRagdoll;

class vThirdPersonMotor : public vCharacter {
public:
    vThirdPersonMotor() = default;
    ~vThirdPersonMotor() override;

    // Locomotion settings.
    float walkSpeed = 2.0f;     // at half input or less
    float runningSpeed = 4.5f;  // at full input
    float sprintSpeed = 6.5f;
    float crouchSpeed = 1.6f;
    float strafeSpeed = 3.0f;        // at full input while strafing
    float rollSpeed = 6.0f;          // forward while the roll lasts
    float rotationSpeed = 720;       // degrees per second toward the movement
    float jumpHeight = 5.0f;         // upward speed held through the jump's rise
    float jumpAirSpeed = 4.0f;       // horizontal speed the air control steers toward
    float airControl = 4.0f;         // per second: how fast the air control steers [>= 0]
    float extraGravity = -10.0f;     // m/s² added while falling (never while jumping)
    float groundMinDistance = 0.1f;  // metres below the capsule: closer counts as standing
    float groundMaxDistance = 0.5f;  // once standing, still standing up to this (steps down)
    int groundLayers = ~0;           // layer mask the ground probe and head-room test see
    bool strafeWalkByDefault = false;
    float rollDuration = 0.7f;  // seconds, used only when the animator has no "Roll" state

    // Stamina costs of the ground actions.
    float sprintStamina = 30;  // per second
    float jumpStamina = 30;    // per jump
    float rollStamina = 25;    // per roll
    float jumpTimer = 0.3f;    // seconds of the jump's rise

    // Flying settings.
    float flyForward = 12;           // horizontal speed at full forward input (m/s)
    float flyUpDownForce = 30;       // vertical speed change per second while climbing or descending
    float flyForceLerp = 3;          // per second: how fast the vertical speed settles toward 0
    float flyColliderRadius = 0.5f;  // capsule radius and height while flying
    float flyStaminaIdle = 0;        // per second while hovering
    float flyStaminaMove = 10;       // per second while moving, climbing or descending

    // Action state, kept current every frame.
    bool isGrounded = false;
    bool isJumping = false;
    bool isRolling = false;
    bool isCrouching = false;
    bool isSprinting = false;
    bool isStrafing = false;
    bool isFlying = false;           // owned by the flying code; the ground actions respect it
    bool lockMovement = false;       // no locomotion from input (an action holds the hero)
    bool doingCustomAction = false;  // a scripted action runs
    bool quickStop = false, landHigh = false, isUsingLadder = false;

    eng::Vec2 input{0, 0};     // joystick input of this frame, x right, y forward
    float speed = 0;           // input along the facing (free: the input's length)
    float direction = 0;       // input sideways (strafing only)
    float jumpCounter = 0;     // seconds left of the current jump's rise
    float groundDistance = 0;  // metres from the capsule's bottom to the ground below (probe range)
    float verticalVelocity = 0;
    eng::Vec3 moveDirection{0};  // world, horizontal, length <= 1: where the input points
    int flyDirection = 0;        // 1 climb, -1 descend, 0 neither
    int lastFlyDirection = 0;    // flyDirection when a new direction was latched
    bool flyDirectionLatched = false;

    // Capsule rest size, taken when the hero starts.
    float colliderRadius = 0, colliderHeight = 0;
    eng::Vec3 colliderCenter{0};

    eng::Ref<eng::Transform> rotateReference;  // movement is relative to its yaw (the camera)

    // True while a special action holds the hero (roll, quick stop, high landing, ladder).
    bool actions() const;

    // Ground actions (each checks its own conditions).
    virtual void Jump();
    virtual void Roll();
    virtual void Crouch();
    virtual void Strafe();
    virtual void Sprint(bool value);

    // Takes off (only in the air, with stamina above flyStaminaMove) or lands.
    virtual void Fly();
    // The climb (1) and descend (-1) buttons while held, 0 when released.
    void ChangeFlyDirection(int d);
    // Once per physics step, after AirControl: horizontal flight along the facing.
    virtual void FlyAirControl();

    // Once per frame, in this order: CheckHealth, DrainStamina, ProbeGround, CheckRagdoll,
    // FitCapsule, UpdateLocomotionState, UpdateFlight, ControlJumpBehaviour, StaminaRecovery,
    // HealthRecovery.
    virtual void UpdateMotor();
    // Writes the locomotion parameters to the animator, once per frame.
    virtual void UpdateAnimator();
    // Once per physics step: moves and turns the body from the input.
    virtual void ControlLocomotion();
    // Once per physics step, after ControlLocomotion: steering in the air (not while flying).
    virtual void AirControl();

    // Room above a crouching hero to stand up (the full rest capsule fits).
    bool CanStandUp() const;

    // Back on its feet after a death (the training ground's get-up): out of the ragdoll, full
    // health and stamina, the death forgotten, no action under way and the animator back in
    // its living states. Where the hero stands is the caller's business.
    virtual void Revive();

    void TakeDamage(Damage damage, bool hitReaction) override;
    void EnableRagdoll() override;
    void ResetRagdoll() override;

    void Start() override;

    eng::Rigidbody* body() const { return links_.rigidbody.Get(); }
    eng::CapsuleCollider* capsule() const { return links_.capsule.Get(); }

protected:
    void CheckHealth();
    virtual void DrainStamina();
    void ProbeGround();
    void CheckRagdoll();
    void FitCapsule();
    void UpdateLocomotionState();
    virtual void UpdateFlight();
    void EndFlight();
    float FlyStaminaRate(float moving) const;  // moving: the speed above which flying costs more
    void ControlJumpBehaviour();
    void StaminaRecovery();
    void HealthRecovery();

    bool BaseLayerInTransition() const;
    bool AnimatorInState(const char* state) const;  // base layer, current or being faded into
    float TargetSpeed() const;
    void FaceDirection(const eng::Vec3& worldDirection, float dt);

    // This object's parts, found at start (runtime state: a clone finds its own).
    struct Links {
        eng::Ref<eng::Rigidbody> rigidbody;
        eng::Ref<eng::CapsuleCollider> capsule;
        eng::Ref<vRagdoll> ragdoll;
    };
    Links links_;
    // What UpdateAnimator last wrote, kept while every write of that pass was a no-op (each
    // parameter already held its value, damped ones at rest on it): the same values into the
    // same animator with no parameter changed since (a script's write, a controller load) would
    // be no-ops again. Any other value, animator or change wakes the writes.
    struct AnimatorTargets {
        bool grounded, crouching, strafing, sprinting;
        float groundDistance, verticalVelocity, magnitude, vertical, horizontal;
        bool operator==(const AnimatorTargets&) const = default;
    };
    eng::AnimatorWriteGate<AnimatorTargets> animatorWrites_;
    float rollTimeLeft_ = 0;     // roll length when the animator cannot time it
    bool rollStarting_ = false;  // asked for, not yet shown by the animator
    bool deathRagdollDone_ = false;
};

}  // namespace Kestrova
