#pragma once
// The enemy's body, first link of v_AIMotor -> v_AIAnimator -> v_AIController: health, the
// damage path (dodge roll, chance to raise the guard, the hit particle, the health bar), the
// death registration with the process-wide kill counters and the coin reward, the removal of
// the working parts after death, the ragdoll switch, and the locomotion (v_AIMotorLocomotion.cpp:
// the navigation agent's wish moves and turns the body).
//
// One physics step: locomotion -> animator update (v_AIAnimator; ends with the death handling)
// -> HealthRecovery (registers the death on the first step with currentHealth <= 0, whatever
// lowered it). Each enemy is counted exactly once; nothing clears isDead.
#include "game/ai/AIStates.h"
#include "game/ai/vRandomBag.h"
#include "game/combat/vCharacter.h"
#include "platform/anim/AnimatorWriteGate.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class CapsuleCollider;
class Collider;
class NavMeshAgent;
class Rigidbody;
struct RaycastHit;
}  // namespace eng

namespace Kestrova {

class v_AISphereSensor;
class v_SpriteHealth;
class vMeleeManager;
class vPoint;
class vWaypoint;
class vWaypointArea;

class v_AIMotor : public vCharacter {
public:
    // Process-wide kill counters: 0 at program start, kept across scene loads. The level
    // controller resets kill and enemyscore; nothing resets enemy_kill. 32-bit, wrapping.
    static inline int32_t kill = 0;        // enemies killed in the level being played
    static inline int32_t enemy_kill = 0;  // 100 per enemy killed since the program started
    static inline int32_t enemyscore = 0;  // kill x 100, set after each death

    v_AIMotor() = default;
    ~v_AIMotor() override;

    // Damage and death (scene-set unless noted).
    bool passiveToDamage = false;             // a hit neither angers the enemy nor turns it to the attacker
    bool agressiveAtFirstSight = true;        // attacks targets on sight (see SetAgressive)
    eng::Event<bool> onSetAgressive;          // raised by SetAgressive with the new value
    float chanceToRoll = 0.1f;                // [0, 1]: dodge roll when a defendable hit arrives
    float chanceToBlockAttack = 0;            // [0, 1]: raise the guard when an attack arrives
    float raiseShield = 4;                    // seconds a raised guard is held
    bool lockMovement = false;                // an action holds the enemy in place
    bool isAttacking = false;                 // between the fighter's attack start and end
    eng::Ref<v_SpriteHealth> healthSlider;    // first one in the object tree, found at start
    eng::Ref<vMeleeManager> meleeManager;     // own object's, found at start
    eng::Ref<v_AISphereSensor> sphereSensor;  // first one in the object tree, found at start
    AIStates currentState = AIStates::PatrolWaypoints;
    eng::Ref<eng::Transform> currentTarget;  // what the enemy fights; may be empty
    bool isBlocking = false;                 // the guard is up (animator bool "IsBlocking")
    bool tryingBlock = false;                // a block-chance check is running
    bool isRolling = false;                  // the base layer is in "Roll" (kept by the animator update)
    bool attackFinished = false;             // the last attack has ended; set at start-up
    float groundDistance = 0;                // metres from the feet to the ground below, each physics step
    float sideSign = 1;                      // +1 or -1: side of the last roll or strafe
    eng::Vec3 rollDirection{0};              // world direction of the last dodge roll (unit or zero)

    // Sensing and patrol (the enemy's state routines use these).
    std::vector<std::string> tagsToDetect{"Player"};  // shared with the sensor at start-up
    float fieldOfView = 95;                           // degrees, half-width of the sight cone
    float maxDetectDistance = 5;                      // metres: sensor radius and farthest sight
    float minDetectDistance = 2;                      // metres: closer than this, seen outside the cone too
    float distanceToLostTarget = 20;                  // metres: farther than this, the target is dropped
    float chaseStopDistance = 1;                      // metres
    float patrolSpeed = 0.5f;
    float chaseSpeed = 1;
    float strafeSpeed = 1;
    bool randomWaypoints = false;
    float distanceToChangeWaypoint = 1;   // metres
    float patrollingStopDistance = 0.5f;  // metres

    // Chase and attack.
    bool strafeSideways = true;
    bool strafeBackward = true;
    float strafeDistance = 3;                        // metres
    float minStrafeSwape = 2, maxStrafeSwape = 5;    // seconds
    float firstAttackDelay = 0;                      // seconds
    float minTimeToAttack = 4, maxTimeToAttack = 6;  // seconds
    int32_t maxAttackCount = 3;
    bool randomAttackCount = true;
    float chanceToBlockInStrafe = 0.1f;  // [0, 1] per chase pass
    float lowerShield = 2;               // seconds before a guard raised in the chase goes up
    float strafeRotationSpeed = 5;       // turn rate toward the target (fraction per second)
    float attackRotationSpeed = 0.5f;    // the same while attacking

    // ---- Locomotion
    // The agent's speed holds a fraction of the top speed (0.5 walk, 1 run); the body moves at
    // walkSpeed up to 0.5 and from walkSpeed to runningSpeed between 0.5 and 1 (strafeWalkSpeed
    // at 1 while strafing). The crowd steers at that speed in m/s (the agent's speedScale).
    float walkSpeed = 1.5f;        // m/s at agent speed 0.5
    float runningSpeed = 4.0f;     // m/s at agent speed 1
    float strafeWalkSpeed = 2.0f;  // m/s at agent speed 1 while strafing
    // m/s along rollDirection while rolling. 0: the dodge rolls on the spot (an enemy that rolls
    // away needs a chase pass to come back; scene-set where it has one).
    float rollSpeed = 0.0f;
    float moveAcceleration = 10.0f;   // m/s², speeding up toward the agent's wish
    float moveDeceleration = 30.0f;   // m/s², slowing down (a stop takes a few steps)
    float runRotationSpeed = 540.0f;  // degrees per second toward the way of travel
    float groundMaxDistance = 0.5f;   // metres: once grounded, still grounded up to this
    float extraGravity = -10.0f;      // m/s² added while airborne
    bool isGrounded = false;          // feet on the ground (0.1 m, or 0.5 m once grounded)
    bool isStrafing = false;          // facing the target and sidestepping, this step
    float inputMagnitude = 0;         // speed over ground as an agent speed (0.5 walk, 1 run)
    eng::Vec2 inputDirection{0, 0};   // the same split into (sideways, forward) of the body
    float forwardSign = 0;            // -1 back off, 0 hold, +1 close in (chase)
    bool inStrafeArea = false;        // circling the target (chase)

    // Coins added to "Score" when this enemy dies (not scene-set).
    int32_t KillScore() const { return killScore; }

    // Damage and hit animation without the guard and aggression logic (those are the
    // fighter's, v_AIController::OnReceiveAttack). Ignored while rolling, dead (health <= 0) or
    // without an enabled animator. Any value is accepted; health is not clamped.
    void TakeDamage(Damage damage, bool hitReaction) override;
    // agressiveAtFirstSight = v, then onSetAgressive(v).
    void SetAgressive(bool v);
    // Ragdoll controller hooks: hand the body to the ragdoll and take it back.
    void EnableRagdoll() override;
    void ResetRagdoll() override;
    // Destroys the capsule, the body, the animator and the navigation agent, then every script
    // on the enemy's object (this one included). The object and its looks stay.
    void RemoveComponents();
    // +1 or -1 with equal chance.
    static float GetRandonSide();

    void Start() override;
    void FixedUpdate() override;

protected:
    // Start-up: finds the enemy's parts and prepares the agent and the sensor.
    virtual void Init();
    // The animator-facing steps; v_AIAnimator fills them in.
    virtual void UpdateAnimator() {}
    virtual void PlayHitAnimation(const Damage& /*damage*/, bool /*hitReaction*/) {}
    // Dodge: true when a roll started (the hit is then ignored).
    bool TryRoll();
    // Raises the guard with probability `chance` after `wait` seconds (0: at once).
    eng::Routine CheckChanceToBlock(float chance, float wait);
    eng::Routine HoldBlock();
    // Recovery while alive (or already dead), else the one-time death registration.
    void HealthRecovery();
    // ---- Locomotion
    // One physics step: ground, agent switch, movement and facing from the agent's wish, the
    // animator's locomotion parameters.
    void ControlLocomotion();
    void CheckGroundDistance();
    // The physics step's ground check: the probe is cast again unless the enemy stands, on the
    // ground, exactly (to the bit) where the last probe found static ground under it, or has
    // walked on from there for a few steps over the same navmesh surface height (a slope, a
    // step or a ledge changes it). A body under the feet may move away, so it is always looked
    // at again. The destination routine's check casts unless that ground is known unchanged.
    void CheckGroundIfMoved();
    // The routine's probe, skipped while the enemy stands where it last probed static ground and
    // nothing could have changed that ground: no static volume came or went, and the one it stands
    // on neither moved nor reshaped.
    void CheckGroundUnlessUnchanged();
    // Switches the agent on once the enemy stands on the ground, alive and not ragdolled.
    void UpdateAgentSwitch();
    // m/s for an agent speed fraction (walk up to 0.5, run at 1; strafe speeds while strafing).
    float SpeedFor(float agentSpeed) const;
    // The agent's speedScale for that fraction, so the crowd steers at the body's speed.
    float CrowdSpeedScale(float agentSpeed) const;
    // Metres: ground farther below than this pulls a grounded body down to it.
    static constexpr float kGroundSnapGap = 0.02f;
    // Below this wish (m/s) the enemy stands: the crowd's last centimetres of braking would only
    // make it creep and shuffle. The animator hears of no move below it either.
    static constexpr float kWishDeadBand = 0.05f;
    // m/s: a smaller change of the body's velocity is not made (the body is left to sleep).
    static constexpr float kVelocityChange = 1e-4f;
    // The grounded body's next velocity toward `wish` (m/s, horizontal), gravity kept.
    eng::Vec3 GroundedVelocity(const eng::Vec3& v, const eng::Vec3& wish, float dt) const;
    // The horizontal velocity the enemy wants this step (m/s), and whether it is held still.
    eng::Vec3 WishVelocity();
    void FaceTarget(float rate, float dt);
    void FaceTravel(const eng::Vec3& dir, float dt);
    void UpdateLocomotionAnimator(float dt);
    void GroundFound(const eng::RaycastHit& hit);  // CheckGroundDistance's hit below the feet
    // Arrival: held still until the goal moves or the enemy is pushed beyond holdReach_ of it.
    bool arrivalHold_ = false;
    eng::Vec3 arrivalGoal_{0};  // the agent's destination when it arrived
    float holdReach_ = 0;       // metres
    // Progress toward the goal, to tell a goal taken by others (no way closer) from a long walk.
    float bestDistance_ = 0;  // metres along the path, the closest so far to arrivalGoal_
    float stalled_ = 0;       // seconds without getting closer
    // The ground probe found another character's body under the feet (never a place to stand):
    // the flat way off it, zero otherwise.
    eng::Vec3 offCharacter_{0};
    float fallSpeed_ = 0;                     // m/s down at the last ground check: how hard a landing was
    eng::Vec3 groundProbedAt_{0};             // where the last probe was cast from (the enemy's position)
    bool groundProbed_ = false;               // ... and it found static ground there
    float groundHeight_ = 0;                  // metres: the height of that ground
    float groundSurface_ = 0;                 // metres: the agent's navmesh height then
    int groundSteps_ = 0;                     // physics steps that ground has served since
    eng::Ref<eng::Collider> groundCollider_;  // the static ground the probe found
    uint64_t groundPose_ = 0, groundShape_ = 0, groundStatics_ = 0;  // its stamps then, and the world's
    // The locomotion's animator writes: what they wrote, skipped while they would change nothing.
    struct AnimatorInputs {
        float magnitude = 0;
        eng::Vec2 direction{0, 0};
        bool strafing = false, grounded = false;
        bool operator==(const AnimatorInputs&) const = default;
    };
    eng::AnimatorWriteGate<AnimatorInputs> animatorWrites_;
    // The base layer is in "Roll" (the state's name hash first, the name only on a match).
    bool AnimatorRolls() const;

    // ---- Standing (v_AIMotorStanding.cpp)
    // An enemy at rest on known ground, held at its goal (or with no agent to follow), at full
    // health, with no target and not held, rolling, attacking, blocking or strafing: its physics
    // step then depends only on StandingInputs and on the motor's own bookkeeping (the probe's
    // ground, the hold, the animator writes), which only the step and the probe write. A full
    // step from such a state that wrote nothing leaves a step from the same inputs nothing to
    // do but what the ground check always does (bring the physics up to date).
    struct StandingInputs {
        const void* body = nullptr;
        const void* agent = nullptr;
        const void* animator = nullptr;
        const void* melee = nullptr;
        uint64_t pose = 0;              // own transform's changeCount (position, facing, parents)
        uint64_t parameterChanges = 0;  // the animator's
        eng::Vec3 goal{0};              // the agent's destination
        eng::Vec3 velocity{0};          // the body's (an awake body may keep its pose)
        float agentSpeed = 0, speedScale = 0, walkSpeed = 0, runningSpeed = 0;  // the crowd speed's
        float dt = 0;
        int32_t attackId = 0, moveSetId = 0;  // the melee manager's, which the animator hears of
        bool bodyWorks = false, agentEnabled = false, animatorWorks = false;
        bool operator==(const StandingInputs&) const = default;
    };
    // False when the enemy is not at rest as above; else `in` holds the step's inputs. The
    // first step of a rest (`starting`) also checks what only a step could have changed since.
    bool ReadStandingInputs(StandingInputs& in, bool starting);
    // The pose stamp moved (the physics writes an awake body's pose back every step) but the
    // pose's bits did not: the step reads the bits, not the stamp.
    bool SamePoseBits() const;
    eng::Quat restRotation_{1, 0, 0, 0};  // the pose of the rest's first step (its position
    eng::Vec3 restScale_{1};              // is groundProbedAt_)
    // Every write of the step or of the probe that a later step reads says the enemy is busy.
    void NotIdle() { standingKnown_ = false; }
    bool standingKnown_ = false;  // standing_ holds the inputs of a full step that wrote nothing
    StandingInputs standing_;
    // Off: every step is a full one (the tests compare the two).
    bool standingShortcut_ = true;
    uint64_t standingSteps_ = 0;  // steps that found nothing to do
    bool ComponentsRemoved() const { return componentsRemoved_; }

    eng::Ref<eng::CapsuleCollider> capsule_;
    eng::Ref<eng::Rigidbody> body_;
    eng::Ref<eng::NavMeshAgent> agent_;
    eng::Ref<eng::Transform> head;
    eng::Vec3 startPosition{0};
    eng::Vec3 destination{0};
    eng::Vec3 oldPosition_{0};  // where the enemy stood when the ragdoll handed it back
    int32_t attackCount = 0;    // attacks left in the current combo

    // ---- Chase and attack
public:
    // The attack request; v_AIController fires the animator's "WeakAttack".
    virtual void MeleeAttack() {}

protected:
    // One pass of the Chase state (the state routine awaits it, then pauses): the guard chance,
    // an attack while in reach, the combo refill, and where to go next.
    eng::Routine ChaseRoutine();
    // One attack of the current combo, if the enemy is free to strike.
    eng::Routine MeleeAttackRoutine();
    // The pause between combos, then the size of the next one.
    eng::Routine ResetAttackCountRoutine();
    // The attack weapon's reach, 1 m without a melee manager.
    float distanceToAttack();
    // Close enough, level enough and angry enough to circle the target.
    bool OnCombatArea();
    // Circling the target; keeps inStrafeArea so a circling enemy only lets go 2 m further out.
    bool OnStrafeArea();
    // -1 back off (or 0 without strafeBackward) inside the attack reach, +1 beyond it.
    void UpdateForwardSign();
    bool resettingAttack = false;  // the combo refill is waiting
    bool firstAttack = true;       // no combo has been granted yet
    float strafeTimer = 0;         // seconds (one frame time per pass) until the side is drawn again

private:
    void RegisterDeath();
    int32_t killScore = 100;
    bool componentsRemoved_ = false;

    // ---- Sensing and patrol
public:
    eng::Ref<vWaypointArea> pathArea;  // the area to patrol; none: stay at (or walk back to) the start

    // The target: picked up from the sensor, dropped when dead or beyond distanceToLostTarget.
    void UpdateTarget();
    // Straight distance to currentTarget; maxDetectDistance + 1 without one.
    float TargetDistance() const;
    // currentTarget has a character with health above 0.
    bool TargetIsAlive() const;
    // The sight test: range, cone (or closer than minDetectDistance), then one line test from
    // the head to the next probe point of the target's volume (top, feet, centre in turn).
    void CheckTarget();
    // The target's yaw relative to the enemy's (stored in fovAngle) lies inside the cone.
    bool onFovAngle();
    // An enabled agent that did not find the navigation mesh: the enemy is taken out of play.
    void CheckNavMesh();

protected:
    // The three routines of an enemy's life, started at start-up; they end with the enemy.
    eng::Routine StateRoutine();
    eng::Routine FindTargetRoutine();
    eng::Routine DestinationRoutine();
    // One pass of each state (the state routine awaits it).
    eng::Routine IdleRoutine();
    eng::Routine PatrolWaypointsRoutine();
    eng::Routine PatrolSubPointsRoutine();
    // The next valid waypoint (in order or from the bag); null, with the agent stopped, without one.
    vWaypoint* NextWaypoint();
    // The next valid sub point of w not yet visited; null when none (or already visited).
    vPoint* NextSubPoint(vWaypoint* w);
    // Hands destination to the agent while it stands on the navigation mesh.
    void UpdateDestination();
    // The agent is enabled on an active object.
    bool AgentEnabled() const;
    // Speed toward `goal` at smoothSpeed per second (agent speed is a fraction, see patrolSpeed).
    void SmoothAgentSpeed(float goal);
    // State entered: v_AIController raises onIdle / onPatrol / onChase on a change.
    virtual void OnStateDispatched(AIStates /*state*/) {}
    // The routine pauses and the speed rate (v_AIController's fields).
    virtual float StateRoutineIteration() const { return 0.15f; }
    virtual float DestinationRoutineIteration() const { return 0.25f; }
    virtual float FindTargetIteration() const { return 0.25f; }
    virtual float SmoothSpeed() const { return 5; }

    bool canSeeTarget = false;
    eng::Ref<eng::Collider> targetCollider;  // the target's own volume, looked up when the target changes
    float fovAngle = 0;                      // degrees: the target's yaw at the last cone test
    int32_t lineOfSightStep = 0;             // probe point of the next line test: 0 top, 1 feet, 2 centre
    eng::Ref<vWaypoint> targetWaypoint;
    eng::Ref<vPoint> targetSubPoint;
    std::vector<eng::Ref<vPoint>> visitedSubPoints;  // sub points of targetWaypoint done this round
    int32_t waypointIndex = 0;
    int32_t subPointIndex = 0;
    float remainingStay = 0;  // seconds left at the registered point (one frame time per pass)
    vRandomBag waypointBag, subPointBag;

private:
    bool SeesAlongLine(const eng::Vec3& from, const eng::Vec3& to);
    eng::Ref<eng::Transform> colliderOwner_;  // the target targetCollider was looked up for
    bool offNavMesh_ = false;                 // taken out of play for standing off the mesh
    std::vector<vWaypoint*> validWaypoints_;  // scratch lists, kept for their capacity
    std::vector<vPoint*> validSubPoints_;
};

}  // namespace Kestrova
