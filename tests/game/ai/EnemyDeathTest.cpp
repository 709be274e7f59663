// Death registration, the kill counters and the coin reward, the death handling per deathBy,
// and the stripped body left by RemoveComponents.
#include "AITestSupport.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Registry.h"

#include <climits>
#include <functional>

using namespace eng;
using namespace Kestrova;
using aitest::AITest;
using aitest::Enemy;

namespace aitest {

// Stands in for the ragdoll controller: counts "ActivateRagdoll" messages.
class RagdollProbe : public eng::Behaviour {
public:
    // Static, so a test can still read it after the enemy and its parts are gone. It also outlives
    // the world, which is why each case sets it back to 0.
    static inline int activations = 0;
    void ActivateRagdoll() { ++activations; }
};
// The registered name is what connects the "ActivateRagdoll" message to the counter.
STORMCAPE_REGISTER_AS(RagdollProbe, AITestRagdollProbe) { r.Op("ActivateRagdoll", &RagdollProbe::ActivateRagdoll); }

}  // namespace aitest

namespace {

class EnemyDeathTest : public AITest {
protected:
    // The coins live in PlayerPrefs, not in the enemy or the world, and read as 0 when nothing is
    // stored.
    int Score() { return PlayerPrefs::GetInt("Score", 0); }
};

struct CounterCase {
    const char* name;
    int kill0, enemyKill0, score0;  // counters before the kills
    int kills;
    // One kill adds 1 to kill, 100 to enemy_kill and 100 coins to the score, while enemyscore
    // becomes 100 times kill. With kill at 4 and enemy_kill at 400, a single death gives 5, 500,
    // 500 and 100 more coins.
    int kill, enemyKill, enemyscore, score;  // expected afterwards
};

TEST_F(EnemyDeathTest, EachDeathAddsToTheCountersAndPaysItsReward) {
    // In the last row the first reward still fits, INT_MAX - 150 + 100 = INT_MAX - 50, and the
    // second has to stop at INT_MAX instead of wrapping to a negative score. Even then enemy_kill
    // and enemyscore keep counting normally.
    const CounterCase cases[] = {
        {"first kill of a run", 0, 0, 0, 1, 1, 100, 100, 100},
        {"three kills in one level", 0, 0, 0, 3, 3, 300, 300, 300},
        // enemyscore follows kill, not enemy_kill; enemy_kill keeps earlier levels' kills.
        {"after a level reset", 0, 700, 1000, 2, 2, 900, 200, 1200},
        {"kill not reset", 4, 400, 50, 1, 5, 500, 500, 150},
        {"coins saturate at the 32-bit limit", 0, 0, INT_MAX, 1, 1, 100, 100, INT_MAX},
        {"coins stop at the limit from just below it", 0, 0, INT_MAX - 150, 2, 2, 200, 200, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        // These counters are static and survive the new world, so each case has to set its own
        // starting values before the first step.
        v_AIMotor::kill = c.kill0;
        v_AIMotor::enemy_kill = c.enemyKill0;
        v_AIMotor::enemyscore = 0;
        PlayerPrefs::SetInt("Score", c.score0);
        std::vector<Enemy> enemies;
        // Spaced 3 m apart at x = 0, 3 and 6, so the bodies do not start inside one another.
        for (int i = 0; i < c.kills; ++i) enemies.push_back(MakeEnemy({3.0f * i, 0, 0}));
        Tick();
        for (auto& e : enemies) {
            EXPECT_EQ(e.ai->KillScore(), 100);
            e.ai->TakeDamage(Damage(1000), true);
        }
        // TakeDamage only lowers the health; the counters move when a later physics step registers
        // the death.
        Tick(3);
        EXPECT_EQ(v_AIMotor::kill, c.kill);
        EXPECT_EQ(v_AIMotor::enemy_kill, c.enemyKill);
        EXPECT_EQ(v_AIMotor::enemyscore, c.enemyscore);
        EXPECT_EQ(Score(), c.score);
    }
}

// Each entry is a different way to bring the health to zero or below. None of them may count the
// kill itself.
struct KillCase {
    const char* name;
    std::function<void(aitest::Enemy&)> kill;
};

TEST_F(EnemyDeathTest, KillIsCountedOnceOnTheNextPhysicsStepHoweverHealthFell) {
    const KillCase cases[] = {
        {"melee hit", [](Enemy& e) { e.ai->OnReceiveAttack(Damage(150), nullptr); }},
        {"damage receiver", [](Enemy& e) { e.ai->TakeDamage(Damage(100), true); }},
        {"huge damage value", [](Enemy& e) { e.ai->TakeDamage(Damage(INT_MAX), false); }},
        {"health set to 0 directly", [](Enemy& e) { e.ai->currentHealth = 0; }},
        {"health set to -50 directly", [](Enemy& e) { e.ai->currentHealth = -50; }},
        {"ChangeHealth clamps to 0", [](Enemy& e) { e.ai->ChangeHealth(-500); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        v_AIMotor::kill = 0;
        v_AIMotor::enemy_kill = 0;
        PlayerPrefs::SetInt("Score", 0);
        Enemy e = MakeEnemy();
        // A weak handle, because the controller removes itself during the steps below and e.ai
        // would then point at a destroyed object.
        Ref<v_AIController> ai = e.ai;
        Tick();
        c.kill(e);
        EXPECT_EQ(v_AIMotor::kill, 0) << "counted only by the physics step";
        EXPECT_FALSE(e.ai->isDead);
        Tick();
        EXPECT_EQ(v_AIMotor::kill, 1);
        EXPECT_TRUE(e.ai->isDead);
        // Further hits and further decreases after death count nothing.
        for (int i = 0; i < 5 && ai; ++i) {
            // The loop tests ai before each round, since the controller may already have removed
            // itself during the previous Tick.
            ai->OnReceiveAttack(Damage(30), nullptr);
            ai->TakeDamage(Damage(30), true);
            ai->currentHealth -= 50;
            Tick();
        }
        // 150 steps are 3 s, enough for the death handling to finish, so a second count at any
        // stage of it would show up here.
        Tick(150);
        EXPECT_EQ(v_AIMotor::kill, 1);
        EXPECT_EQ(v_AIMotor::enemy_kill, 100);
        EXPECT_EQ(Score(), 100);
    }
}

TEST_F(EnemyDeathTest, HealthRecoveryWaitsForItsDelayAndNeverPassesTheMaximum) {
    Enemy e = MakeEnemy();
    e.ai->healthRecovery = 1;
    e.ai->healthRecoveryDelay = 0.5f;
    Tick();
    e.ai->TakeDamage(Damage(50), true);
    EXPECT_FLOAT_EQ(e.ai->currentHealth, 50);
    EXPECT_FLOAT_EQ(e.ai->currentHealthRecoveryDelay, 0.5f);
    Tick(20);  // 0.4 s: still waiting
    EXPECT_FLOAT_EQ(e.ai->currentHealth, 50);
    // Thirty steps since the hit make 0.6 s, past the 0.5 s delay, so recovery has been running
    // for a few steps.
    Tick(10);
    // The value is sampled rather than predicted, so the check of a single step does not depend on
    // the exact step at which recovery began.
    const float h = e.ai->currentHealth;
    EXPECT_GT(h, 50);
    // lerp(h, 100, 1 x 0.02) per step.
    Tick();
    EXPECT_NEAR(e.ai->currentHealth, h + (100 - h) * 0.02f, 1e-3);
    // The lerp alone would give 130 + (100 - 130) x 0.02 = 129.4 after one step, so reaching 100
    // takes a separate clamp.
    e.ai->currentHealth = 130;  // a health pick-up above the maximum
    Tick();
    EXPECT_FLOAT_EQ(e.ai->currentHealth, 100);
}

struct DeathCase {
    const char* name;
    vCharacter::DeathBy by;
    bool isDeadParam;    // the animator bool "isDead" is set
    bool ragdoll;        // "ActivateRagdoll" is sent
    // The time runs from the step that sets isDead, not from the moment the health reached 0.
    double removedNear;  // seconds after the death step when the parts go; < 0: at once
};

TEST_F(EnemyDeathTest, DeathHandlingFollowsDeathBy) {
    const DeathCase cases[] = {
        {"Animation", vCharacter::DeathBy::Animation, true, false, 1.0},
        {"AnimationWithRagdoll", vCharacter::DeathBy::AnimationWithRagdoll, true, true, 0.8},
        {"Ragdoll", vCharacter::DeathBy::Ragdoll, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        aitest::RagdollProbe::activations = 0;
        v_AIMotor::kill = 0;
        Enemy e = MakeEnemy();
        e.go->AddComponent<aitest::RagdollProbe>();
        e.ai->deathBy = c.by;
        Ref<v_AIController> ai = e.ai;
        Tick(5);
        e.ai->currentHealth = 0;
        Tick();  // the death is registered
        ASSERT_TRUE(ai && ai->isDead);
        // Registration and handling are separate steps: isDead comes first, and deathHandled
        // follows on the next one.
        EXPECT_FALSE(ai->deathHandled);
        int frames = 0;
        // The limit of 200 steps, 4 s, lets a controller that never goes fail the check below
        // instead of hanging the test.
        while (ai && frames < 200) {
            Tick();
            ++frames;
            // In the Ragdoll case the controller is already gone after the first step. The
            // animator goes with it, so e.anim may be read only while ai still holds.
            if (ai && frames == 1) {
                EXPECT_TRUE(ai->deathHandled);
                EXPECT_EQ(e.anim->GetBool("isDead"), c.isDeadParam);
            }
        }
        ASSERT_FALSE(ai) << "the controller removes itself";
        const double seconds = frames * 0.02;
        // For the two animated deaths 0.1 s of tolerance is five steps either way; the Ragdoll
        // case allows none.
        if (c.removedNear < 0)
            EXPECT_EQ(frames, 1);
        else
            EXPECT_NEAR(seconds, c.removedNear, 0.1);
        EXPECT_EQ(aitest::RagdollProbe::activations, c.ragdoll ? 1 : 0);
        EXPECT_EQ(v_AIMotor::kill, 1);
    }
}

TEST_F(EnemyDeathTest, AnAnimatedDeathWaitsForTheGroundAndADisabledAnimatorKeepsTheBody) {
    Enemy e = MakeEnemy({0, 3, 0});
    // Kinematic keeps gravity from pulling the enemy down before the test moves it.
    e.go->GetComponent<Rigidbody>()->isKinematic = true;  // held in the air
    Ref<v_AIController> ai = e.ai;
    Tick(5);
    e.ai->currentHealth = -1;
    // Two seconds, about double what an animated death needs on the ground, so what still holds
    // the body back is its height.
    Tick(100);
    ASSERT_TRUE(ai) << "dead state over, but 3 m above the ground";
    EXPECT_EQ(e.anim->GetCurrentAnimatorStateInfo(e.ai->FullBodyLayer()).name, "Dead");
    EXPECT_GT(ai->groundDistance, 2.5f);
    // Moving it to 5 cm above the ground satisfies the landing condition, and stripping follows
    // within three steps.
    e.go->transform()->SetPosition({0, 0.05f, 0});
    Tick(3);
    EXPECT_FALSE(ai) << "landed: stripped";

    // Without a working animator nothing of the death handling runs; the kill still counts.
    Enemy quiet = MakeEnemy({5, 0, 0});
    Ref<v_AIController> q = quiet.ai;
    Tick(2);
    quiet.anim->SetEnabled(false);
    quiet.ai->currentHealth = 0;
    Tick(100);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->isDead);
    EXPECT_FALSE(q->deathHandled);
    // One kill from the enemy that landed and one from this one, whose body keeps its controller.
    EXPECT_EQ(v_AIMotor::kill, 2);
}

TEST_F(EnemyDeathTest, RemoveComponentsLeavesAnInertBody) {
    Enemy e = MakeEnemy();
    e.go->AddComponent<NavMeshAgent>();
    auto* extra = e.go->AddComponent<BoxCollider>();  // an engine part other than the capsule
    GameObject* limb = world->CreateGameObject("Hips", e.go->transform());
    limb->AddComponent<SphereCollider>();
    // Ragdoll strips the body one step after the death is registered, so the three steps after the
    // health drops are enough.
    e.ai->deathBy = vCharacter::DeathBy::Ragdoll;
    Ref<GameObject> body = e.go;
    Ref<v_AIController> ai = e.ai;
    // These handles are weak: they turn empty when a component is destroyed, while the raw
    // pointers in e would dangle.
    Ref<vMeleeManager> melee = e.melee;
    Ref<BoxCollider> keptBox = extra;
    Tick(3);
    e.ai->currentHealth = 0;
    Tick(3);
    ASSERT_TRUE(body) << "the body stays in the scene";
    EXPECT_FALSE(ai);
    EXPECT_FALSE(melee);
    EXPECT_EQ(body->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_EQ(body->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(body->GetComponent<Animator>(), nullptr);
    EXPECT_EQ(body->GetComponent<NavMeshAgent>(), nullptr);
    // Looked up by the base class. The enemy's controller is a vFighter, so nothing of that type
    // may be left on the body.
    EXPECT_EQ(body->GetComponent<vFighter>(), nullptr) << "nothing left to hit";
    EXPECT_EQ(body->GetComponent<vDamageReceiver>(), nullptr);
    EXPECT_TRUE(keptBox) << "engine parts other than the four stay";
    EXPECT_NE(limb->GetComponent<SphereCollider>(), nullptr) << "limbs below are untouched";
    const Vec3 p = body->transform()->position();
    Tick(50);
    // Exact equality is intended. Without the Rigidbody and the agent, 50 steps must not shift the
    // body at all.
    EXPECT_EQ(body->transform()->position(), p) << "no body left to move it";
    EXPECT_EQ(v_AIMotor::kill, 1);
}

}  // namespace
