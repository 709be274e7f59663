// v_AIMotor: the standing enemy's physics step. Most enemies of a level stand where they were
// put, waiting for the hero; their full step reads the same inputs and writes the same values
// step after step. The step is a function of what StandingInputs holds (on the branches a
// standing enemy takes), so once a full step from some inputs changed nothing, a step from the
// same inputs would change nothing either and only the ground check's physics sync is left.
#include "game/ai/v_AIMotor.h"

#include "game/combat/vMeleeManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <cstring>

namespace Kestrova {

namespace {
const int kRollStateHash = eng::AnimatorStringToHash("Roll");
bool BaseLayerRolls(const eng::Animator* a) {
    return a && a->CurrentStateHash(0) == kRollStateHash && a->IsInState(0, "Roll");
}
}  // namespace

bool v_AIMotor::AnimatorRolls() const { return BaseLayerRolls(animator.Get()); }

// The ways out, each a branch of the full step that would read or write more:
// - a target (the enemy faces it, may strafe or chase), strafing;
// - dying or dead, below (or above) full health, or waiting to recover (the health and death
//   handling);
// - ragdolled, held by an action, attacking, rolling (or the animator now in "Roll"): the wish
//   is then not looked at, so a step taken as idle in one of them says nothing of the next;
// - blocking (the blocking animator writes run every step);
// - not grounded, the ground more than 2 cm below (the step pulls the body down to it), no
//   probe of static ground, or a character's body under the feet;
// - moving (a velocity the step would brake, or one the animator hears of), or an animator
//   still told of a move;
// - an agent not held at its goal, or whose crowd speed the step would set anew (later the
//   speeds it is made from are compared).
// Then the step reads only StandingInputs (compared), the fields above and the motor's own
// bookkeeping; a change of the parts (one removed) shows in the part pointers. At the start of
// a rest the agent must also be on the mesh (off it the goal is not looked at; once held there,
// leaving the mesh changes nothing) and the enemy where its last probe was cast from (later the
// pose says it has not moved: its stamp, or for an awake body the physics wrote back in place,
// its bits; the body's velocity is then compared too).
bool v_AIMotor::ReadStandingInputs(StandingInputs& in, bool starting) {
    if (currentTarget.Get() || isDead || ragdolled || lockMovement || isAttacking || isRolling || isBlocking ||
        isStrafing || !isGrounded || !groundProbed_)
        return false;
    if (!(currentHealth > 0) || currentHealth != maxHealth || currentHealthRecoveryDelay > 0) return false;
    if (!(groundDistance <= kGroundSnapGap) || inputMagnitude != 0 || inputDirection != eng::Vec2(0, 0) ||
        offCharacter_ != eng::Vec3(0))
        return false;
    const eng::Rigidbody* b = body_.Get();
    if (!b) return false;
    in.body = b;
    in.bodyWorks = b->isActiveAndEnabled() && !b->isKinematic;
    in.dt = eng::Time::deltaTime();
    // At rest as far as the step goes (asleep, or all but): it would not set the velocity, and
    // the animator hears of no move.
    const eng::Vec3 v = b->velocity();
    in.velocity = v;
    if (in.bodyWorks && v != eng::Vec3(0)) {
        const eng::Vec3 flat(v.x, 0, v.z);
        if (!(glm::length(flat) < kWishDeadBand) ||
            glm::length(GroundedVelocity(v, eng::Vec3(0), in.dt) - v) > kVelocityChange)
            return false;
    }
    if (const eng::NavMeshAgent* ag = agent_.Get()) {
        if (!arrivalHold_) return false;
        in.agent = ag;
        in.agentSpeed = ag->speed;
        in.speedScale = ag->speedScale;
        in.walkSpeed = walkSpeed;
        in.runningSpeed = runningSpeed;
        if (starting && ag->speedScale != CrowdSpeedScale(ag->speed)) return false;
        in.agentEnabled = ag->enabled();
        in.goal = ag->destination();
        if (starting && !(in.agentEnabled && ag->isOnNavMesh())) return false;
    }
    if (const eng::Animator* a = animator.Get()) {
        if (BaseLayerRolls(a)) return false;
        in.animator = a;
        in.animatorWorks = a->isActiveAndEnabled();
        in.parameterChanges = a->parameterChanges();
    }
    eng::Transform* self = transform();
    if (starting) {
        if (self->position() != groundProbedAt_) return false;
        restRotation_ = self->rotation();
        restScale_ = self->localScale();
    }
    in.pose = self->changeCount();
    if (vMeleeManager* mm = meleeManager.Get()) {
        in.melee = mm;
        in.attackId = mm->GetAttackID();
        in.moveSetId = mm->GetMoveSetID();
    }
    return true;
}

namespace {
bool SamePoseWord(const eng::Vec3& a, const eng::Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SamePoseWord(const eng::Quat& a, const eng::Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// Only for a root: under a parent the world pose is made from more than these bits.
bool v_AIMotor::SamePoseBits() const {
    const eng::Transform* self = transform();
    return !self->parent() && SamePoseWord(self->position(), groundProbedAt_) &&
           SamePoseWord(self->rotation(), restRotation_) && SamePoseWord(self->localScale(), restScale_);
}

void v_AIMotor::FixedUpdate() {
    StandingInputs in;
    // The pose first: a body still settling moves it, and that alone sends the step to the full one.
    if (standingKnown_ && standingShortcut_ && (transform()->changeCount() == standing_.pose || SamePoseBits()) &&
        ReadStandingInputs(in, false)) {
        const uint64_t pose = in.pose;
        in.pose = standing_.pose;
        if (in == standing_) {
            standing_.pose = pose;           // the new stamp stands for the same bits
            eng::Physics::SyncTransforms();  // as the ground check would have
            ++standingSteps_;
            return;
        }
    }
    in = StandingInputs{};
    standingKnown_ = standingShortcut_ && ReadStandingInputs(in, true);
    ControlLocomotion();
    UpdateAnimator();
    HealthRecovery();
    // Still known: nothing was written that a later step reads.
    if (standingKnown_) standing_ = in;
}

}  // namespace Kestrova
