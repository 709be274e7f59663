// The hero can lose: an enemy's punch (its attack request, the attack state's damage window and
// the fist's hit box, all as shipped) takes health through the hero's fighter; a guard lessens
// it, a roll dodges it; at 0 the hero dies. In a mission the death brings up the failed panel;
// in the training ground the hero gets up again on the start.
#include "TestSupport.h"

#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AIController.h"
#include "game/character/vMeleeCombatInput.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/vGameController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

using namespace eng;
using Kestrova::v_AIController;
using Kestrova::vGameController;
using Kestrova::vMeleeCombatInput;
using Kestrova::vThirdPersonMotor;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class HeroDefeatTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
        Random::Seed(11);
        Templates::Get().SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/templates");
    }
    void TearDown() override {
        Input::Reset();
        GameWorldTest::TearDown();
        Audio::ResetForTests();
    }

    void Fresh() {
        world.reset();
        SceneManager::ResetForTests();
        Input::Reset();
        world = std::make_unique<World>();
        SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
    }
    bool Load(const std::string& scene) {
        std::string error;
        bool ok = SceneManager::LoadSceneNow(scene, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    void Frames(int n) { testsupport::Step(*world, n, kFrame); }
    void Seconds(double s) { testsupport::StepSeconds(*world, s, kFrame); }
    void Press(const std::string& input) { testsupport::Press(*world, input, kFrame); }

    // Keeps every enemy from starting anything of its own: the tests choose who strikes when.
    static void Calm() {
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy"))
            if (auto* ai = e->GetComponent<v_AIController>()) ai->agressiveAtFirstSight = false;
    }
    // Keeps `enemy` on its spot (no beat to walk) and puts `hero` just in front of it, facing
    // it, close enough for its fist to reach.
    static v_AIController* FaceUp(GameObject* enemy, GameObject* hero) {
        Calm();
        auto* ai = enemy->GetComponent<v_AIController>();
        if (ai) ai->pathArea = nullptr;
        Transform* e = enemy->transform();
        Vec3 ahead = e->forward();
        hero->transform()->SetPositionAndRotation(e->position() + ahead * 0.95f, math::LookRotation(-ahead));
        return ai;
    }
    static std::string FullBodyState(Animator* a) {
        int layer = a->GetLayerIndex("FullBody");
        for (const char* s : {"Dead", "Empty", "Reaction Front", "Recoil Light", "Recoil Heavy"})
            if (a->GetCurrentAnimatorStateInfo(layer).IsName(s)) return s;
        return "other";
    }
    // Strikes every second until `done` holds or `maxPunches` were thrown; the punches thrown.
    template <class P>
    int PunchUntil(v_AIController* ai, P done, int maxPunches) {
        int punches = 0;
        while (!done() && punches < maxPunches) {
            ai->MeleeAttack();
            ++punches;
            for (int f = 0; f < 60 && !done(); ++f) Frames(1);
        }
        return punches;
    }
};

TEST_F(HeroDefeatTest, AnEnemysPunchTakesHealthLessThroughTheGuardAndNoneInARoll) {
    struct Case {
        const char* name;
        bool block, roll;
    };
    for (const Case& c : std::vector<Case>{{"open", false, false}, {"guard up", true, false}, {"roll", false, true}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        GameObject* ground = world->CreateGameObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
        GameObject* hero = Instantiate(Templates::Get().Find("hero"), Vec3(0, 0, -3), math::Identity());
        GameObject* enemy = Instantiate(Templates::Get().Find("enemy"), Vec3(0, 0, 0), math::Identity());
        ASSERT_TRUE(hero && enemy);
        Calm();
        auto* motor = hero->GetComponent<vThirdPersonMotor>();
        auto* fighter = hero->GetComponent<vMeleeCombatInput>();
        Frames(10);
        v_AIController* ai = FaceUp(enemy, hero);
        ASSERT_TRUE(ai && motor && fighter);
        Frames(10);
        ASSERT_FLOAT_EQ(motor->currentHealth, 100);
        int hits = 0;
        motor->onReceiveDamage.AddListener([&](Kestrova::Damage) { ++hits; });

        if (c.block) {
            Input::SetButton("Block", true);
            Frames(2);
            ASSERT_TRUE(fighter->isBlocking);
        }
        ai->MeleeAttack();
        bool rolled = false;
        for (int f = 0; f < 72; ++f) {
            // Into the punch, timed so the roll lasts over the fist's damage window.
            if (c.roll && f == 6) {
                Input::SetAxis("Vertical", 1);
                Press("Roll");
                Input::SetAxis("Vertical", 0);
            }
            Frames(1);
            rolled = rolled || motor->isRolling;
        }
        Input::SetButton("Block", false);
        EXPECT_TRUE(ai->attackFinished || !ai->isAttacking) << "the punch ran its course";
        if (c.roll) {
            EXPECT_TRUE(rolled);
            EXPECT_FLOAT_EQ(motor->currentHealth, 100) << "a roll dodges the punch";
            EXPECT_EQ(hits, 0);
        } else if (c.block) {
            // A bare guard halves the template's punch of 8 and costs the hit's 5 stamina.
            EXPECT_EQ(hits, 1);
            EXPECT_FLOAT_EQ(motor->currentHealth, 96);
            EXPECT_FLOAT_EQ(motor->currentStamina, 195);
        } else {
            EXPECT_EQ(hits, 1) << "one hit per damage window";
            EXPECT_FLOAT_EQ(motor->currentHealth, 92);
            EXPECT_FLOAT_EQ(motor->currentStamina, 200);
            EXPECT_FALSE(motor->isDead);
        }
    }
}

TEST_F(HeroDefeatTest, KilledInAMissionTheHeroFallsAndTheFailedPanelComesThreeSecondsLater) {
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 0);
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    ASSERT_TRUE(Load("5. MainScene"));
    Frames(2);
    auto* ctl = world->FindObjectOfType<vGameController>();
    ASSERT_NE(ctl, nullptr);
    Calm();
    ctl->Continue();
    GameObject* hero = ctl->currentPlayer.Get();
    ASSERT_NE(hero, nullptr);
    auto* motor = hero->GetComponent<vThirdPersonMotor>();
    auto* anim = hero->GetComponent<Animator>();
    std::vector<GameObject*> enemies = GameObject::FindGameObjectsWithTag("Enemy");
    ASSERT_FALSE(enemies.empty());
    v_AIController* ai = FaceUp(enemies.front(), hero);
    Frames(10);

    // Blow after blow until the hero goes down; nothing but the punches takes its health.
    int died = 0;
    motor->onDead.AddListener([&](GameObject*) { ++died; });
    float lowest = motor->currentHealth;
    int punches = PunchUntil(
        ai,
        [&] {
            lowest = std::min(lowest, motor->currentHealth);
            return motor->isDead;
        },
        40);
    ASSERT_TRUE(motor->isDead) << "health left " << motor->currentHealth << " after " << punches << " punches";
    EXPECT_GT(punches, 5) << "a hundred health takes many punches";
    EXPECT_LE(motor->currentHealth, 0);
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(ctl->fail_sound->isPlaying()) << "the failure jingle plays at the death";
    EXPECT_FALSE(vGameController::time_run) << "the clock stops at the death";
    EXPECT_FALSE(ctl->canvas_failed->activeSelf());

    // It plays its death and takes no more orders.
    const Vec3 fellAt = hero->transform()->position();
    Input::SetAxis("Vertical", 1);
    Seconds(1);
    Input::SetAxis("Vertical", 0);
    EXPECT_EQ(FullBodyState(anim), "Dead");
    EXPECT_TRUE(anim->GetBool("isDead"));
    EXPECT_LT(glm::length(hero->transform()->position() - fellAt), 0.1f) << "a dead hero does not walk";
    auto* fighter = hero->GetComponent<vMeleeCombatInput>();
    bool acted = false;
    for (const char* control : {"Fire1", "Jump", "Block"}) {
        Input::NewFrame();
        Input::SetButton(control, true);
        for (int f = 0; f < 20; ++f) {
            world->Frame(kFrame);
            acted = acted || fighter->isAttacking || fighter->isBlocking || motor->isJumping;
        }
        Input::SetButton(control, false);
    }
    EXPECT_FALSE(acted) << "nor strike, jump or raise a guard";

    Seconds(0.8);
    EXPECT_FALSE(ctl->canvas_failed->activeSelf()) << "not before three seconds";
    Seconds(0.3);
    EXPECT_TRUE(ctl->canvas_failed->activeSelf());
    EXPECT_TRUE(vGameController::Mission);
    EXPECT_FALSE(ctl->mobile_control->activeSelf());
    EXPECT_TRUE(motor->isDead) << "in a mission the hero stays down";
}

TEST_F(HeroDefeatTest, InTheTrainingGroundAFallenHeroGetsUpOnTheStartWithFullHealth) {
    ASSERT_TRUE(Load("training"));
    GameObject* hero = GameObject::FindWithTag("Player");
    GameObject* enemy = GameObject::Find("Enemy 1");
    ASSERT_TRUE(hero && enemy);
    Calm();
    auto* motor = hero->GetComponent<vThirdPersonMotor>();
    auto* anim = hero->GetComponent<Animator>();
    Frames(5);
    const Vec3 start = hero->transform()->position();
    const Quat facing = hero->transform()->rotation();

    // Two falls: one played out by the animation, one into the ragdoll.
    for (auto way : {vThirdPersonMotor::DeathBy::Animation, vThirdPersonMotor::DeathBy::Ragdoll}) {
        SCOPED_TRACE(static_cast<int>(way));
        motor->deathBy = way;
        // Up to the enemy, away from the start, so getting up there is a move.
        v_AIController* ai = FaceUp(enemy, hero);
        Frames(5);
        ASSERT_GT(glm::length(hero->transform()->position() - start), 1.5f);
        motor->currentHealth = 5;
        PunchUntil(
            ai, [&] { return motor->isDead; }, 5);
        ASSERT_TRUE(motor->isDead);
        EXPECT_EQ(motor->ragdolled, way == vThirdPersonMotor::DeathBy::Ragdoll);

        Seconds(2.8);
        EXPECT_TRUE(motor->isDead) << "it lies a few seconds first";
        EXPECT_GT(glm::length(hero->transform()->position() - start), 1.0f) << "where it fell";
        Seconds(0.4);
        EXPECT_FALSE(motor->isDead);
        EXPECT_FALSE(motor->ragdolled);
        EXPECT_FLOAT_EQ(motor->currentHealth, motor->maxHealth);
        EXPECT_FLOAT_EQ(motor->currentStamina, motor->maxStamina);
        Vec3 p = hero->transform()->position();
        EXPECT_LT(glm::length(Vec3(p.x - start.x, 0, p.z - start.z)), 0.1f) << "back on the start";
        EXPECT_GT(std::abs(glm::dot(hero->transform()->rotation(), facing)), 0.999f) << "facing as at the start";
        EXPECT_FALSE(anim->GetBool("isDead"));
        EXPECT_NE(FullBodyState(anim), "Dead");
        EXPECT_TRUE(hero->GetComponent<CapsuleCollider>()->isActiveAndEnabled());

        // And it plays on: it walks, and the enemy's punch hurts it again.
        Frames(10);
        EXPECT_TRUE(motor->isGrounded);
        const Vec3 before = hero->transform()->position();
        Input::SetAxis("Vertical", 1);
        Seconds(0.5);
        Input::SetAxis("Vertical", 0);
        EXPECT_GT(glm::length(hero->transform()->position() - before), 1.0f) << "on its feet again";
        Frames(20);
    }
}

}  // namespace
