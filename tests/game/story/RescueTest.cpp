// The rescue destination on a small scene: bodies slide into a static post and the real physics
// reports the contact. Also the button that records a level and returns to the first scene.
#include "TestSupport.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "game/story/Rescue_Complete.h"
#include "game/story/missionComplete.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

using namespace eng;
using game::Rescue_Complete;
using Kestrova::vGameController;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Build must run before a test uses the pointers below. Gravity and time_run are static and
// outlive a test, so each test sets them itself instead of relying on the one before.
class RescueTest : public testsupport::GameWorldTest {
public:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        // Without gravity the bodies keep their height of 1 with no floor under them, so a push
        // moves them along x only.
        Physics::gravity = Vec3(0);
        // A completed rescue leaves this false, which would carry over into the next test.
        vGameController::time_run = true;
    }
    void TearDown() override {
        Physics::gravity = Vec3(0, -9.81f, 0);
        GameWorldTest::TearDown();
        Audio::ResetForTests();
    }
    GameObject* Obj(const std::string& name, bool active = true) {
        GameObject* go = world->CreateGameObject(name);
        go->SetActive(active);
        return go;
    }
    // A capsule body with `tag` at x, moving toward the post at the origin when pushed.
    Rigidbody* Body(const std::string& name, const std::string& tag, float x) {
        GameObject* go = Obj(name);
        go->tag = tag;
        go->transform()->SetPosition(Vec3(x, 1, 0));
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        auto* rb = go->AddComponent<Rigidbody>();
        // Keeps the capsule upright when it hits the post.
        rb->constraints = kFreezeRotation;
        return rb;
    }
    // The post is 1 wide, so its faces lie at x = -0.5 and 0.5, and a capsule of radius 0.3 meets
    // it at a distance of 0.8. Without withController, ctl stays null.
    void Build(bool withController = false) {
        if (withController) ctl = Obj("GameController")->AddComponent<vGameController>();
        hero = Body("Hero", "Player", -3);
        hero->gameObject()->AddComponent<Animator>()->SetController("hero");
        GameObject* post = Obj("Destination");
        post->transform()->SetPosition(Vec3(0, 1, 0));
        post->AddComponent<BoxCollider>()->size = Vec3(1, 2, 1);
        rescue = post->AddComponent<Rescue_Complete>();
        // Starts hidden, so seeing it active means that the rescue opened it.
        rescue->canvas_MC = Obj("Complete", false);
        rescue->mobile_control = Obj("Controls");
        rescue->rescue_person = Obj("Hostage");
        auto* s = Obj("Win")->AddComponent<AudioSource>();
        s->clip = AudioClipRef("victory");
        // Must not start by itself, because the tests take a playing source as the cheer.
        s->playOnAwake = false;
        rescue->win_sound = s;
    }
    // Pushes `body` into the post and waits for the push to end against it.
    void Touch(Rigidbody* body, float fromX) {
        body->transform()->SetPosition(Vec3(fromX, 1, 0));
        body->SetVelocity(Vec3(fromX < 0 ? 4 : -4, 0, 0));
        // From 3 away the gap is 3 - 0.8 = 2.2, which takes 0.55 s at speed 4. One second
        // therefore reaches the post with time to spare.
        Frames(60);
        body->SetVelocity(Vec3(0));
        // Moves the body clear again, so that a later touch is a new contact and the body is not
        // in the way of the next one.
        body->transform()->SetPosition(Vec3(fromX, 1, 0));
        Frames(5);
    }
    void Frames(int n) { testsupport::Step(*world, n, kFrame); }
    bool Shown(const Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }

    vGameController* ctl = nullptr;
    Rigidbody* hero = nullptr;
    Rescue_Complete* rescue = nullptr;
};

TEST_F(RescueTest, TheHeroTouchingTheDestinationTwiceCompletesTheRescueOnce) {
    Build();
    // Build leaves Player and anim unset; the rescue fills them in during this frame.
    Frames(1);
    EXPECT_EQ(rescue->Player.Get(), hero->gameObject());
    EXPECT_NE(rescue->anim.Get(), nullptr);
    LogCapture log;
    Touch(hero, -3);
    // The flag is true until a touch counts, then false.
    EXPECT_FALSE(rescue->condition_checker);
    EXPECT_FALSE(Shown(rescue->rescue_person));
    EXPECT_EQ(log.Count("Mission Complete Level Set"), 1);
    rescue->rescue_person->SetActive(true);  // were it to fire again, it would hide her again
    Touch(hero, 3);
    EXPECT_EQ(log.Count("Mission Complete Level Set"), 1);
    EXPECT_TRUE(Shown(rescue->rescue_person));
}

TEST_F(RescueTest, AnEnemyOrAThrownBoxTouchingTheDestinationDoesNothing) {
    Build();
    Rigidbody* enemy = Body("Enemy", "Enemy", 3);
    Rigidbody* crate = Body("Crate", "Untagged", -3);
    Frames(1);
    LogCapture log;
    Touch(enemy, 3);
    Touch(crate, -3);
    EXPECT_TRUE(rescue->condition_checker);
    EXPECT_TRUE(Shown(rescue->rescue_person));
    EXPECT_EQ(log.Count("Mission Complete Level Set"), 0);
    // Outlasts the four seconds the panel takes after a real rescue.
    testsupport::StepSeconds(*world, 5);
    EXPECT_FALSE(Shown(rescue->canvas_MC));
    EXPECT_TRUE(vGameController::time_run);
}

TEST_F(RescueTest, TheJingleAndTheCheerComeTwoSecondsAfterTheTouchAndThePanelFourSeconds) {
    Build();
    Frames(1);
    // Touch would step 65 frames without looking, so the push is made by hand and each frame is
    // checked.
    hero->SetVelocity(Vec3(4, 0, 0));
    int touchedAt = -1, cheerAt = -1, panelAt = -1;
    // About 0.55 s of travel plus the 4 s delay fits into six seconds.
    for (int f = 0; f < 6 * 60; ++f) {
        Frames(1);
        // Each index is taken once, at the first frame where its condition holds; -1 means not
        // seen yet.
        if (touchedAt < 0 && !rescue->condition_checker) touchedAt = f, hero->SetVelocity(Vec3(0));
        if (cheerAt < 0 && rescue->win_sound->isPlaying()) cheerAt = f;
        if (panelAt < 0 && Shown(rescue->canvas_MC)) panelAt = f;
    }
    ASSERT_GE(touchedAt, 0);
    // An event that never came leaves -1 here, which gives a negative delay and fails the check.
    // The tolerance is one and a half frames, 25 ms.
    EXPECT_NEAR((cheerAt - touchedAt) * kFrame, 2.0, 1.5 * kFrame);
    EXPECT_NEAR((panelAt - touchedAt) * kFrame, 4.0, 1.5 * kFrame);
    EXPECT_FALSE(vGameController::time_run) << "the clock stops with the cheer";
    EXPECT_FALSE(Shown(rescue->mobile_control));
    Animator* a = rescue->anim.Get();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Victory11") ||
                a->GetCurrentAnimatorStateInfo(1).IsName("Victory11"));
}

TEST_F(RescueTest, ARescueAfterTheMissionEndedChangesNothing) {
    Build(true);
    Kestrova::level_setting::missiontime = 100;  // no time-out of its own in this scene
    Frames(1);
    // The ending is claimed before the hero moves, so the touch comes too late.
    ASSERT_TRUE(ctl->ClaimEnding(vGameController::Ending::Failed));
    Touch(hero, -3);
    // Still true: the late touch was not even counted as a rescue.
    EXPECT_TRUE(rescue->condition_checker);
    EXPECT_TRUE(Shown(rescue->rescue_person));
    testsupport::StepSeconds(*world, 5);
    EXPECT_FALSE(Shown(rescue->canvas_MC));
}

TEST_F(RescueTest, LevelCompleteRecordsTheLevelAndGoesBackToTheFirstScene) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 7);
    auto* button = Obj("Done")->AddComponent<game::missionComplete>();
    button->LevelComplete();
    // The default of 0 tells a recorded level from one never written.
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Level(7), 0), 1);
    // The active scene is read only after a frame has run.
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::BuildList()[0]);
}

}  // namespace
