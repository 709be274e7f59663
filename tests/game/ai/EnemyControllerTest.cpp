// The enemy as a fighter: attack requests, the attack start and end, recoils, and turning to
// face its target.
#include "AITestSupport.h"
#include "platform/nav/NavMeshAgent.h"

using namespace eng;
using namespace Kestrova;
using aitest::AITest;
using aitest::Enemy;

namespace {

// These tests drive one enemy through direct calls and hand-set flags, then read back its flags,
// animator parameters, body and agent. Each test runs a first Tick before it touches the enemy,
// because start-up happens there and would otherwise mix with the values under test. Where no Tick
// follows a call, the checks see what the call itself did; where one follows, they see what the
// physics step or the animator made of it.
class EnemyControllerTest : public AITest {};

struct AttackCase {
    const char* name;
    bool locked, rolling, animatorOn;
    bool fires;
};

TEST_F(EnemyControllerTest, MeleeAttackFiresWeakAttackOnlyWhenFree) {
    const AttackCase cases[] = {
        {"free", false, false, true, true},
        {"locked", true, false, true, false},
        {"rolling", false, true, true, false},
        {"animator off", false, false, false, false},
    };
    Enemy e = MakeEnemy();
    Tick();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one enemy and no frame runs between them, so the trigger raised by "free"
        // would still read as set in "locked".
        e.anim->ResetTrigger("WeakAttack");
        e.ai->lockMovement = c.locked;
        e.ai->isRolling = c.rolling;
        e.anim->SetEnabled(c.animatorOn);
        e.ai->MeleeAttack();
        EXPECT_EQ(e.anim->GetBool("WeakAttack"), c.fires);
    }
    e.ai->lockMovement = false;
    e.ai->isRolling = false;
    // The last row left the animator off, and MeleeAttack raises nothing in that state.
    e.anim->SetEnabled(true);
    e.anim->ResetTrigger("WeakAttack");
    e.ai->MeleeAttack();
    // Idle to Attack has no exit time and zero duration, and Attack lasts 0.8 s, so after 0.04 s
    // the state is still playing.
    Tick(2);
    EXPECT_EQ(e.anim->GetCurrentAnimatorStateInfo(0).name, "Attack") << "the trigger reaches the attack state";
}

TEST_F(EnemyControllerTest, FighterOperationsDriveTheAttackFlagsAndRecoils) {
    Enemy e = MakeEnemy();
    Tick();
    vFighter* f = e.go->GetComponent<vFighter>();
    ASSERT_EQ(f, static_cast<vFighter*>(e.ai));
    EXPECT_EQ(f->Character(), static_cast<vCharacter*>(e.ai));
    EXPECT_TRUE(e.ai->attackFinished) << "set at start-up";

    // Cleared by hand because start-up left it true; the later true can then only come from
    // OnDisableAttack.
    e.ai->attackFinished = false;
    f->OnEnableAttack();
    EXPECT_TRUE(e.ai->isAttacking);
    EXPECT_FALSE(e.ai->attackFinished);
    f->OnDisableAttack();
    EXPECT_FALSE(e.ai->isAttacking);
    EXPECT_TRUE(e.ai->attackFinished);

    e.anim->SetTrigger("WeakAttack");
    f->ResetAttackTriggers();
    EXPECT_FALSE(e.anim->GetBool("WeakAttack"));

    e.anim->SetTrigger("WeakAttack");
    f->BreakAttack(4);
    EXPECT_FALSE(e.anim->GetBool("WeakAttack"));
    EXPECT_EQ(e.anim->GetInteger("RecoilID"), 4);
    EXPECT_TRUE(e.anim->GetBool("TriggerRecoil"));
    EXPECT_TRUE(e.anim->GetBool("ResetState"));

    // Still pending from BreakAttack; left set, it would let the OnRecoil check pass even if
    // OnRecoil did nothing.
    e.anim->ResetTrigger("TriggerRecoil");
    f->OnRecoil(6);
    EXPECT_EQ(e.anim->GetInteger("RecoilID"), 6);
    EXPECT_TRUE(e.anim->GetBool("TriggerRecoil"));

    // A rolling enemy plays no recoil.
    e.anim->ResetTrigger("TriggerRecoil");
    e.ai->isRolling = true;
    f->OnRecoil(9);
    EXPECT_EQ(e.anim->GetInteger("RecoilID"), 6);
    EXPECT_FALSE(e.anim->GetBool("TriggerRecoil"));
}

TEST_F(EnemyControllerTest, AnEnemyWithATargetTurnsToFaceIt) {
    struct Case {
        Vec3 target;
        float yaw;  // degrees, where the enemy ends up facing
    };
    // Yaw runs from +z towards +x: (-3, 0, 3) gives atan2(-3, 3) = -45, which is 315. The last
    // target is 2 m up and 4 m away, so looking straight at it would pitch the enemy by about 27
    // degrees.
    const Case cases[] = {{{5, 0, 0}, 90}, {{-3, 0, 3}, 315}, {{0, 2, -4}, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        Enemy e = MakeEnemy();
        GameObject* t = world->CreateGameObject("Target");
        t->transform()->SetPosition(c.target);
        Tick();
        e.ai->currentTarget = t->transform();
        Tick(150);
        // DeltaAngle takes the shortest way round, so 315 and -45 count as equal.
        EXPECT_NEAR(math::DeltaAngle(e.go->transform()->eulerAngles().y, c.yaw), 0, 1.0f);
        EXPECT_NEAR(e.go->transform()->eulerAngles().x, 0, 1e-3) << "only turns about y";
    }
}

TEST_F(EnemyControllerTest, EachPhysicsStepWritesTheGuardAndMeasuresTheGround) {
    Enemy e = MakeEnemy();
    Tick();
    e.ai->isBlocking = true;
    Tick();
    EXPECT_TRUE(e.anim->GetBool("IsBlocking"));
    EXPECT_EQ(e.anim->GetInteger("AttackID"), 0);
    e.ai->isBlocking = false;
    Tick();
    EXPECT_FALSE(e.anim->GetBool("IsBlocking"));
    EXPECT_NEAR(e.ai->groundDistance, 0, 0.05f) << "standing on the ground";
    // Kinematic, so that gravity does not pull the enemy down during the step that measures.
    e.go->GetComponent<Rigidbody>()->isKinematic = true;
    e.go->transform()->SetPosition({0, 1.5f, 0});
    Tick();
    EXPECT_NEAR(e.ai->groundDistance, 1.5f, 0.05f) << "its own capsule is not the ground";
}

TEST_F(EnemyControllerTest, RagdollSwitchHandsTheBodyOverAndTakesItBack) {
    Enemy e = MakeEnemy();
    auto* agent = e.go->AddComponent<NavMeshAgent>();
    auto* capsule = e.go->GetComponent<CapsuleCollider>();
    auto* body = e.go->GetComponent<Rigidbody>();
    Tick();
    EXPECT_TRUE(agent->enabled()) << "switched on once the enemy stands on the ground";
    EXPECT_FALSE(agent->updatePosition);
    EXPECT_FALSE(agent->updateRotation);

    e.ai->EnableRagdoll();
    EXPECT_TRUE(e.ai->ragdolled);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_FALSE(agent->enabled());
    Tick();
    e.go->transform()->SetPosition({1, 0, 2});  // where the ragdoll left it
    // No Tick follows, so the reset itself must restore the body, capsule and agent.
    e.ai->ResetRagdoll();
    EXPECT_FALSE(e.ai->ragdolled);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(capsule->isTrigger);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(agent->updatePosition) << "the animation still moves the enemy";
}

}  // namespace
