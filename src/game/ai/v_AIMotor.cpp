/*
 * Carries the enemy's life outside its movement: start-up, hits, guard, death and the hand-over to
 * the ragdoll. A hit only lowers currentHealth; HealthRecovery later finds it at or below zero and
 * registers the death, so a loss of health from another source ends the same way. The flag isDead
 * keeps that registration from running twice. Component references are looked up at start-up and
 * tested at each use, since an enemy may lack a part or lose it in RemoveComponents.
 */
#include "game/ai/v_AIMotor.h"

#include "game/ai/vFallenLimbsOwner.h"
#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AISphereSensor.h"
#include "game/ai/v_SpriteHealth.h"
#include "game/combat/vHitDamageParticle.h"
#include "game/combat/vHitParticleInfo.h"
#include "game/combat/vMeleeManager.h"
#include "game/flow/Coins.h"
#include "game/flow/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/SceneEffects.h"
#include "platform/scene/Registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Kestrova {

namespace {

// The counters are 32-bit and wrap like the integers of the game's scripting heritage, rather
// than overflow (which C++ leaves undefined).
int32_t WrapAdd(int32_t a, int32_t b) {
    // Unsigned arithmetic is modular, so 2147483647 + 1 gives -2147483648 instead of undefined
    // behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

bool AnimatorWorks(const eng::Animator* a) { return a && a->isActiveAndEnabled(); }

// Engine parts (renderers, colliders, audio, ...) stay with a stripped body; the game's own
// scripts go. The engine's types are the ones in namespace eng.
bool IsEnginePart(const eng::Component& c) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    // A type whose name cannot be demangled counts as a script, so RemoveComponents destroys it.
    return status == 0 && name && std::string_view(name.get()).starts_with("eng::");
}

}  // namespace

v_AIMotor::~v_AIMotor() = default;

float v_AIMotor::GetRandonSide() { return eng::Random::Range(0, 2) == 0 ? 1.0f : -1.0f; }

void v_AIMotor::Start() {
    vCharacter::Start();
    // Has to precede the three routines: a routine runs inside StartCoroutine up to its first wait
    // and may already need the parts, bags and positions prepared here.
    Init();
    StartCoroutine(StateRoutine());
    StartCoroutine(FindTargetRoutine());
    StartCoroutine(DestinationRoutine());
}

void v_AIMotor::Init() {
    healthSlider = GetComponentInChildren<v_SpriteHealth>();
    meleeManager = GetComponent<vMeleeManager>();
    sphereSensor = GetComponentInChildren<v_AISphereSensor>();
    if (v_AISphereSensor* s = sphereSensor.Get()) {
        // The radius and passiveToDamage are handed over once; changing these fields on the motor
        // later does not reach the sensor through this code.
        s->SetColliderRadius(maxDetectDistance);
        s->ShareTags(this);
        s->passiveToDamage = passiveToDamage;
    }
    capsule_ = GetComponent<eng::CapsuleCollider>();
    body_ = GetComponent<eng::Rigidbody>();
    agent_ = GetComponent<eng::NavMeshAgent>();
    if (eng::Animator* a = animator.Get()) head = a->GetBoneTransform(eng::HumanBodyBones::Head);
    startPosition = destination = oldPosition_ = transform()->position();
    // The enemy's own volume must not collide with its ragdoll limbs.
    if (eng::CapsuleCollider* c = capsule_.Get())
        for (eng::Collider* other : GetComponentsInChildren<eng::Collider>(true))
            if (other != c) eng::Physics::IgnoreCollision(c, other, true);
    // The locomotion moves and turns the enemy; the agent only plans and steers, and starts
    // switched off (the locomotion switches it on once the enemy stands on the ground).
    if (eng::NavMeshAgent* ag = agent_.Get()) {
        ag->updatePosition = false;
        ag->updateRotation = false;
        ag->SetEnabled(false);
    }
    waypointBag = vRandomBag();
    subPointBag = vRandomBag();
    attackFinished = true;
    sideSign = GetRandonSide();
}

// ---- Damage ------------------------------------------------------------------------------

void v_AIMotor::TakeDamage(Damage d, bool hitReaction) {
    // Health at or below zero already counts as dead here, before isDead is set, so further hits
    // in the same step cannot push a killed enemy lower or raise its events again.
    if (isRolling || currentHealth <= 0 || !AnimatorWorks(animator.Get())) return;
    // Tested before anything is changed: a hit that is dodged costs no health, shows no effect,
    // raises no event and does not restart the recovery delay. Damage with ignoreDefense skips the
    // dodge.
    if (!d.ignoreDefense && !lockMovement && !isRolling && TryRoll()) return;

    const eng::Vec3 self = transform()->position();
    if (d.value >= 1) {
        // The effect sits on the enemy's vertical axis at the height of the hit and faces away
        // from it, kept level by dropping y. For an enemy at (2, 0, 5) hit at (2, 1.2, 4), the
        // position is (2, 1.2, 5) and the direction (0, 0, 1).
        eng::Vec3 away = self - d.hitPosition;
        away.y = 0;
        vHitParticleInfo info;  // no receiver: the default effect only
        info.position = {self.x, d.hitPosition.y, self.z};
        info.rotation = eng::math::LookRotation(away);
        info.attackName = d.attackName;
        vHitDamageParticle::SendTriggerHitParticle(*gameObject(), info);
    }
    // Every hit that gets this far restarts the delay, even one a block has reduced to 0.
    currentHealthRecoveryDelay = healthRecoveryDelay;
    // May go below zero: 10 health minus 25 leaves -15. The listeners of onReceiveDamage see the
    // lowered health, but isDead is not yet set for a killing hit.
    currentHealth -= static_cast<float>(d.value);
    if (d.value > 0) eng::SceneEffects::HitFlash(*gameObject());
    if (v_SpriteHealth* bar = healthSlider.Get()) bar->Damage(static_cast<float>(d.value));
    PlayHitAnimation(d, hitReaction);
    onReceiveDamage.Invoke(d);
    if (d.activeRagdoll) onActiveRagdoll.Invoke();
}

bool v_AIMotor::TryRoll() {
    if (isAttacking || lockMovement || isRolling) return false;
    const float r = eng::Random::Value();
    // A draw of exactly 0 fails too. With chanceToRoll 0.1 a draw of 0.07 rolls and one of 0.1
    // does not; a chance of 0 never rolls.
    if (!(r < chanceToRoll && r > 0)) return false;
    eng::Transform* target = currentTarget.Get();
    eng::Animator* a = animator.Get();
    if (!target || !AnimatorWorks(a)) return false;
    a->SetTrigger("ResetState");
    sideSign = GetRandonSide();
    // Uses the target's right axis, not the enemy's own, so the dodge goes sideways as the target
    // sees it, to the side just drawn.
    rollDirection = eng::math::Normalized(target->right() * sideSign);
    a->CrossFadeInFixedTime("Roll", 0.1f, 0);
    return true;
}

eng::Routine v_AIMotor::CheckChanceToBlock(float chance, float wait) {
    tryingBlock = true;
    const float r = eng::Random::Value();
    // An enemy already blocking leaves here as well, so a new attack neither restarts nor
    // lengthens the hold that is running.
    if (!(r < chance && r > 0) || isBlocking) {
        tryingBlock = false;
        co_return;
    }
    if (wait > 0) co_await eng::Seconds(wait);
    // Judged after the wait, because the enemy may have lost its target or begun to roll or attack
    // meanwhile.
    isBlocking = currentTarget && !lockMovement && !isRolling && !isAttacking;
    StartCoroutine(HoldBlock());
    tryingBlock = false;
}

eng::Routine v_AIMotor::HoldBlock() {
    // The length is fixed when the hold begins: raiseShield seconds with a target, 0 without.
    // Losing the target later does not shorten it.
    co_await eng::Seconds(currentTarget ? raiseShield : 0.0f);
    isBlocking = false;
}

void v_AIMotor::SetAgressive(bool v) {
    // The field is set before the event, so listeners already read the new value. The event is
    // raised on every call, even when v equals the old value.
    agressiveAtFirstSight = v;
    onSetAgressive.Invoke(v);
}

// ---- Health and death --------------------------------------------------------------------

void v_AIMotor::HealthRecovery() {
    // Including isDead here is what makes the registration below happen once: after it, each later
    // step takes this branch although health is still at or below zero.
    if (currentHealth > 0 || isDead) {
        const float dt = eng::Time::deltaTime();
        // One branch per step: while the delay runs, health is neither restored nor cut back to
        // maxHealth. Afterwards the Lerp closes a fraction of the gap, so recovery slows near the
        // top. With healthRecovery 1, dt 0.02 and 50 of 100 health, the step gives 51.
        if (currentHealthRecoveryDelay > 0)
            currentHealthRecoveryDelay -= dt;
        else if (currentHealth > maxHealth)
            currentHealth = maxHealth;
        else if (currentHealth < maxHealth)
            currentHealth = eng::math::Lerp(currentHealth, maxHealth, healthRecovery * dt);
        return;
    }
    RegisterDeath();
}

void v_AIMotor::RegisterDeath() {
    // Only isDead is set, so the death handling follows but no coins or kills are credited.
    if (offNavMesh_) {  // taken out of play, not killed (CheckNavMesh)
        isDead = true;
        return;
    }
    kill = WrapAdd(kill, 1);
    game::coins::Add(killScore);  // the balance saturates; the counters below still wrap
    isDead = true;
    // Accumulates by itself, while enemyscore is derived from kill and so must follow its
    // increment. After three kills, a reset of kill and one more, enemy_kill is 400 and enemyscore
    // 100.
    enemy_kill = WrapAdd(enemy_kill, 100);
    enemyscore = WrapMul(kill, 100);
}

void v_AIMotor::RemoveComponents() {
    // The method is also bound as a scene operation, so it may be called more than once; later
    // calls do nothing.
    if (componentsRemoved_) return;
    componentsRemoved_ = true;
    if (eng::CapsuleCollider* c = capsule_.Get()) eng::Destroy(c);
    if (eng::Rigidbody* b = body_.Get()) eng::Destroy(b);
    if (eng::Animator* a = animator.Get()) eng::Destroy(a);
    if (eng::NavMeshAgent* ag = agent_.Get()) eng::Destroy(ag);
    // The ragdoll stays: it owns the fallen limbs and lays them to rest.
    for (eng::Behaviour* b : gameObject()->GetComponents<eng::Behaviour>())
        if (!IsEnginePart(*b) && !dynamic_cast<vFallenLimbsOwner*>(b)) eng::Destroy(b);
}

// ---- Ragdoll -----------------------------------------------------------------------------

void v_AIMotor::EnableRagdoll() {
    if (eng::NavMeshAgent* ag = agent_.Get()) {
        ag->SetEnabled(false);
        ag->updatePosition = false;
    }
    // From here the body is kinematic and the capsule a trigger, so forces no longer drive the
    // main body and its capsule no longer pushes against anything while the limbs move.
    ragdolled = true;
    if (eng::Rigidbody* b = body_.Get()) b->isKinematic = true;
    if (eng::CapsuleCollider* c = capsule_.Get()) c->isTrigger = true;
}

void v_AIMotor::ResetRagdoll() {
    oldPosition_ = transform()->position();
    ragdolled = false;
    if (eng::CapsuleCollider* c = capsule_.Get()) c->isTrigger = false;
    if (eng::Rigidbody* b = body_.Get()) b->isKinematic = false;
    if (eng::NavMeshAgent* ag = agent_.Get()) {
        // Stays false although the agent is switched on again: the locomotion moves the transform,
        // and an agent writing positions as well would compete with it.
        ag->updatePosition = false;
        ag->SetEnabled(true);
    }
}

// The strings are separate from the C++ names: renaming a member leaves its string as it was, and
// changing a string breaks whatever refers to the field by that name.
STORMCAPE_REGISTER(v_AIMotor) {
    r.Inherit("vCharacter");
    r.Field("passiveToDamage", &v_AIMotor::passiveToDamage);
    r.Field("agressiveAtFirstSight", &v_AIMotor::agressiveAtFirstSight);
    r.Field("chanceToRoll", &v_AIMotor::chanceToRoll);
    r.Field("chanceToBlockAttack", &v_AIMotor::chanceToBlockAttack);
    r.Field("raiseShield", &v_AIMotor::raiseShield);
    r.Field("lockMovement", &v_AIMotor::lockMovement);
    r.Field("currentState", &v_AIMotor::currentState);
    r.Field("currentTarget", &v_AIMotor::currentTarget);
    r.Field("tagsToDetect", &v_AIMotor::tagsToDetect);
    r.Field("fieldOfView", &v_AIMotor::fieldOfView);
    r.Field("maxDetectDistance", &v_AIMotor::maxDetectDistance);
    r.Field("minDetectDistance", &v_AIMotor::minDetectDistance);
    r.Field("distanceToLostTarget", &v_AIMotor::distanceToLostTarget);
    r.Field("chaseStopDistance", &v_AIMotor::chaseStopDistance);
    r.Field("patrolSpeed", &v_AIMotor::patrolSpeed);
    r.Field("chaseSpeed", &v_AIMotor::chaseSpeed);
    r.Field("strafeSpeed", &v_AIMotor::strafeSpeed);
    r.Field("randomWaypoints", &v_AIMotor::randomWaypoints);
    r.Field("distanceToChangeWaypoint", &v_AIMotor::distanceToChangeWaypoint);
    r.Field("patrollingStopDistance", &v_AIMotor::patrollingStopDistance);
    r.Field("pathArea", &v_AIMotor::pathArea);
    r.Field("strafeSideways", &v_AIMotor::strafeSideways);
    r.Field("strafeBackward", &v_AIMotor::strafeBackward);
    r.Field("strafeDistance", &v_AIMotor::strafeDistance);
    r.Field("minStrafeSwape", &v_AIMotor::minStrafeSwape);
    r.Field("maxStrafeSwape", &v_AIMotor::maxStrafeSwape);
    r.Field("firstAttackDelay", &v_AIMotor::firstAttackDelay);
    r.Field("minTimeToAttack", &v_AIMotor::minTimeToAttack);
    r.Field("maxTimeToAttack", &v_AIMotor::maxTimeToAttack);
    r.Field("maxAttackCount", &v_AIMotor::maxAttackCount);
    r.Field("randomAttackCount", &v_AIMotor::randomAttackCount);
    r.Field("chanceToBlockInStrafe", &v_AIMotor::chanceToBlockInStrafe);
    r.Field("lowerShield", &v_AIMotor::lowerShield);
    r.Field("strafeRotationSpeed", &v_AIMotor::strafeRotationSpeed);
    r.Field("attackRotationSpeed", &v_AIMotor::attackRotationSpeed);
    // Locomotion.
    r.Field("walkSpeed", &v_AIMotor::walkSpeed);
    // Of the locomotion settings, groundMaxDistance and extraGravity are not in this list; their
    // values come from the header.
    r.Field("runningSpeed", &v_AIMotor::runningSpeed);
    r.Field("strafeWalkSpeed", &v_AIMotor::strafeWalkSpeed);
    r.Field("rollSpeed", &v_AIMotor::rollSpeed);
    r.Field("moveAcceleration", &v_AIMotor::moveAcceleration);
    r.Field("moveDeceleration", &v_AIMotor::moveDeceleration);
    r.Field("runRotationSpeed", &v_AIMotor::runRotationSpeed);
    // Operations are reached by name, so a search for C++ callers does not show every use.
    r.Op("SetAgressive", &v_AIMotor::SetAgressive);
    r.Op("RemoveComponents", &v_AIMotor::RemoveComponents);
}

}  // namespace Kestrova
