// The enemy's strikes in the game's own content: "WeakAttack" from the idle, running,
// strafing and guarding states starts the chain (or the weapon's attack), the attack states tell the
// enemy's fighter when a strike starts and when it is over, and a combo of the shipped enemy
// lands on the shipped hero through the hit boxes and the hero's fighter.
#include "ChaseTestSupport.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/combat/vMeleeWeapon.h"
#include "platform/scene/SceneLoader.h"

using namespace eng;
using namespace Kestrova;
using aitest::Chaser;
using aitest::ChaseTest;

namespace {

class EnemyStrikeTest : public ChaseTest {
protected:
    void TearDown() override {
        Templates::Get().Clear();
        Templates::Get().SetDirectory({});
        ChaseTest::TearDown();
    }

    // Asks for a strike as the chase does and returns the seconds from the attack state's
    // entry to the fighter's release (attackFinished); negative when either never came.
    double Strike(Chaser& e, const char* expect) {
        e.ai->attackFinished = false;
        e.ai->MeleeAttack();
        const size_t before = e.ai->starts.size();
        if (!TickUntil([&] { return e.ai->starts.size() > before; }, 1)) return -1;
        EXPECT_EQ(e.ai->starts.back().state, expect);
        EXPECT_TRUE(e.ai->isAttacking);
        const double entered = e.ai->starts.back().time;
        if (!TickUntil([&] { return e.ai->attackFinished; }, 2)) return -2;
        EXPECT_FALSE(e.ai->isAttacking);
        return Time::time() - entered;
    }
};

TEST_F(EnemyStrikeTest, WeakAttackStartsTheChainFromEveryStateTheChaseIsIn) {
    struct Case {
        const char* from;
        bool weapon;
    };
    const Case cases[] = {{"Idle", false}, {"Locomotion", false}, {"Strafe Locomotion", false}, {"Block", false},
                          {"Idle", true},  {"Locomotion", true},  {"Strafe Locomotion", true},  {"Block", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.weapon ? ", with a weapon" : ""));
        Fresh();
        Chaser e = MakeChaser();
        Tick();
        if (c.weapon) {
            auto* w = world->CreateGameObject("Club", e.go->transform())->AddComponent<vMeleeWeapon>();
            w->attackID = 1;
            e.melee->SetRightWeapon(w);
        }
        // What the locomotion would set for the running and strafing states.
        e.anim->SetFloat("InputMagnitude", std::string(c.from) == "Idle" ? 0.0f : 0.5f);
        e.anim->SetBool("IsStrafing", std::string(c.from) == "Strafe Locomotion");
        e.ai->isBlocking = std::string(c.from) == "Block";  // the guard stays up through the strikes
        e.anim->Play(c.from, 0);
        Tick();
        ASSERT_EQ(e.anim->GetCurrentAnimatorStateInfo(0).name, c.from);
        // Released at allowMovementAt x the state's length.
        if (c.weapon) {
            EXPECT_NEAR(Strike(e, "WeaponAttack1"), 0.9 * 0.9, 0.03);
            continue;
        }
        EXPECT_NEAR(Strike(e, "WeakAttack1"), 0.6 * 0.8, 0.03);
        EXPECT_NEAR(Strike(e, "WeakAttack2"), 0.6 * 0.8, 0.03);
        EXPECT_NEAR(Strike(e, "WeakAttack3Kick"), 0.9 * 1.0, 0.03);
    }
}

// A strike asked for at any frame after the last one released the fighter is played: none is
// dropped (a dropped one would leave the combo waiting for a strike that never comes).
TEST_F(EnemyStrikeTest, AStrikeAskedForAnyFrameAfterTheReleaseIsPlayed) {
    struct Case {
        const char* last;
        bool weapon;
    };
    const Case cases[] = {{"WeakAttack1", false},
                          {"WeakAttack2", false},
                          {"WeakAttack3Kick", false},
                          {"WeaponAttack1", true}};
    for (const Case& c : cases) {
        for (int late = 0; late < 15; ++late) {
            SCOPED_TRACE(std::string(c.last) + ", frames after the release: " + std::to_string(late));
            Fresh();
            Chaser e = MakeChaser();
            Tick();
            if (c.weapon) {
                auto* w = world->CreateGameObject("Club", e.go->transform())->AddComponent<vMeleeWeapon>();
                w->attackID = 1;
                e.melee->SetRightWeapon(w);
            }
            Tick();
            e.anim->Play(c.last, 0);
            e.ai->attackFinished = false;
            ASSERT_TRUE(TickUntil([&] { return e.ai->attackFinished; }, 2));
            Tick(late);
            const size_t before = e.ai->starts.size();
            e.ai->MeleeAttack();
            EXPECT_TRUE(TickUntil([&] { return e.ai->starts.size() > before; }, 1.5));
        }
    }
}

// The enemy template carries the game's own enemy component: the chase pass is reached the way
// the state dispatch reaches it.
struct ChaseAccess : v_AIMotor {
    static bool& CanSeeTarget(v_AIMotor& m) { return m.*(&ChaseAccess::canSeeTarget); }
    static Routine Pass(v_AIMotor& m) { return (m.*(&ChaseAccess::ChaseRoutine))(); }
};

Routine Dispatch(v_AIController& ai) {
    for (;;) {
        co_await ChaseAccess::Pass(ai);
        co_await Seconds(ai.stateRoutineIteration);
    }
}

TEST_F(EnemyStrikeTest, AShippedEnemysComboLandsOnTheShippedHero) {
    Templates::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "templates");
    AnimatorControllers::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators");
    GameObject* enemyTemplate = Templates::Get().Find("enemy");
    GameObject* heroTemplate = Templates::Get().Find("hero");
    ASSERT_NE(enemyTemplate, nullptr);
    ASSERT_NE(heroTemplate, nullptr);
    GameObject* enemy = Instantiate(enemyTemplate, Vec3(0, 0, 0), math::Identity());
    GameObject* heroGo = Instantiate(heroTemplate, Vec3(0, 0, 0.8f), math::LookRotation({0, 0, -1}));
    auto* ai = enemy->GetComponent<v_AIController>();
    auto* hero = heroGo->GetComponent<vThirdPersonMotor>();
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(hero, nullptr);
    struct Hit {
        int value;
        std::string name;
        float health;
    };
    std::vector<Hit> hits;
    hero->onReceiveDamage.AddListener([&](const Damage& d) {
        hits.push_back({d.value, d.attackName, hero->currentHealth});
    });
    ai->randomAttackCount = false;
    ai->chanceToBlockInStrafe = 0;
    Tick(2);
    const float full = hero->currentHealth;
    ASSERT_GT(full, 0);

    ai->StopAllCoroutines();
    ai->currentTarget = heroGo->transform();
    ChaseAccess::CanSeeTarget(*ai) = true;
    ai->currentState = AIStates::Chase;
    ai->StartCoroutine(Dispatch(*ai));
    Tick(150);  // 3 s: one combo of three, then the pause

    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].value, 8);
    EXPECT_EQ(hits[0].name, "EnemyPunch1");
    EXPECT_EQ(hits[1].value, 8);
    EXPECT_EQ(hits[1].name, "EnemyPunch2");
    EXPECT_EQ(hits[2].value, 16) << "the kick doubles the damage";
    EXPECT_EQ(hits[2].name, "EnemyKick");
    EXPECT_NEAR(hits[2].health, full - 32, 0.5f);
    EXPECT_EQ(ai->currentState, AIStates::Chase);
}

}  // namespace
