// The car form in the shipped training ground: in and out restoring the hero, its input and
// camera; the car driven on its simulated wheels; and the small animation scripts.
#include "TestSupport.h"

#include "game/abilities/CarDriver.h"
#include "game/abilities/LaunchEffect.h"
#include "game/abilities/PlayAnimation.h"
#include "game/abilities/RandomRotate.h"
#include "game/abilities/transform_control.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"

#include <cmath>

using namespace eng;

namespace {

// Steps the running training scene by set amounts of time and checks the state between steps. The
// two car tests work through tc, which SetUp finds: they start the swap, wait out its one-second
// delay and check which of hero, car, cameras, inputs and buttons are on. The other three build an
// object of their own with one script on it and need the scene only as a live world. Many checks
// sit just before and just after a deadline, so the length and order of the waits are part of the
// tests.
class CarFormTest : public testsupport::FrameStepTest {
protected:
    void SetUp() override {
        FrameStepTest::SetUp();
        SceneManager::LoadScene("training");
        Frames(2);
        tc = world->FindObjectOfType<game::transform_control>();
    }
    // The time scale is shared by the whole game, so it goes back to 1 here whatever a test did to
    // it.
    void TearDown() override {
        Time::SetTimeScale(1);
        FrameStepTest::TearDown();
    }
    // A missing object counts as off, and so does one that is itself active under an inactive
    // parent.
    static bool On(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
    // The hero's sticks drawn (active and their image on), counted over hidden ones too.
    int JoysticksShown() const {
        int n = 0;
        for (auto& g : world->objects())
            if ((g->tag == "joy1" || g->tag == "joy2") && g->activeInHierarchy() && g->GetComponent<Image>()->enabled())
                ++n;
        return n;
    }
    // During a blend the state being entered is still the next one, so a match on either side
    // counts.
    bool InState(const char* s) const {
        Animator* a = tc->anim.Get();
        return a->GetCurrentAnimatorStateInfo(0).IsName(s) || a->GetNextAnimatorStateInfo(0).IsName(s);
    }
    game::transform_control* tc = nullptr;
};

TEST_F(CarFormTest, IntoTheCarAndBackRestoresHeroInputAndCamera) {
    ASSERT_TRUE(tc && tc->hero && tc->car);
    ASSERT_TRUE(On(tc->hero_camera) && On(tc->hero_input) && On(tc->car_button));
    ASSERT_EQ(JoysticksShown(), 2);
    // Moves the hero off its starting place, so that finding the car at x = 3 shows that the swap
    // used the hero's current position.
    tc->hero->transform()->SetPosition({3, 0, -2});
    Frames(5);
    tc->transfor_car();
    Frames(1);
    EXPECT_TRUE(InState("Giant2HandSlamSwing")) << "the swing plays at once";
    EXPECT_FALSE(On(tc->car_button));
    EXPECT_FALSE(On(tc->hero_input));
    EXPECT_EQ(JoysticksShown(), 0);
    // One frame has already run since the call, so this wait ends one frame short of 1 s, and the
    // two frames after the checks carry the clock past it.
    Seconds(1.0 - 2 * kFrame);
    EXPECT_FALSE(On(tc->car)) << "not before 1 s";
    EXPECT_TRUE(On(tc->hero));
    Frames(2);
    ASSERT_TRUE(On(tc->car)) << "the car at 1 s";
    EXPECT_TRUE(On(tc->hero_button)) << "in the same step";
    EXPECT_FALSE(On(tc->hero));
    EXPECT_FALSE(On(tc->hero_camera));
    EXPECT_TRUE(On(tc->car_camera) && On(tc->car_input));
    EXPECT_NEAR(tc->car->transform()->position().x, 3, 0.1f) << "where the hero stood";
    EXPECT_EQ(Camera::main(), tc->car_camera->GetComponent<Camera>());

    // Powers do nothing while the hero is away.
    Press("Power4");
    EXPECT_FALSE(GameObject::FindWithTag("gun"));

    Vec3 carAt = tc->car->transform()->position();
    tc->transfor_Hero();
    Frames(1);
    EXPECT_TRUE(On(tc->hero) && On(tc->hero_camera) && On(tc->hero_input));
    EXPECT_FALSE(On(tc->car) || On(tc->car_camera) || On(tc->car_input) || On(tc->hero_button));
    EXPECT_EQ(JoysticksShown(), 2);
    EXPECT_LT(glm::length(tc->hero->transform()->position() - carAt), 0.3f) << "the hero steps out where the car is";
    EXPECT_TRUE(InState("Giant2HandGrab"));
    EXPECT_EQ(Camera::main(), tc->hero_camera->GetComponent<Camera>());
    EXPECT_FALSE(On(tc->car_button)) << "the car is taken once per level";
}

TEST_F(CarFormTest, TheCarDrivesTwentyMetresSteersBrakesAndBacksUpAndTheHeroReturns) {
    // A clear lane along the yard's west side.
    tc->hero->transform()->SetPosition({-20, 0, -25});
    Frames(5);
    Press("Transform");
    // The car comes 1 s after the press; the extra 0.2 s keeps this test clear of the exact frame.
    Seconds(1.2);
    ASSERT_TRUE(On(tc->car));
    auto* driver = tc->car->GetComponent<game::CarDriver>();
    Seconds(0.5);
    EXPECT_EQ(driver->groundedWheels(), 4) << "standing on its wheels";
    Vec3 start = tc->car->transform()->position();
    EXPECT_NEAR(start.y, 0, 0.2f);
    Input::SetAxis("Vertical", 1);
    Seconds(2.2);
    Vec3 moved = tc->car->transform()->position() - start;
    // From a standstill, 20 m in 2.2 s needs an average of just over 9 m/s, so a car that barely
    // accelerates fails.
    EXPECT_GT(moved.z, 20) << "forward along the hero's facing";
    EXPECT_LT(std::abs(moved.x), 1);
    EXPECT_GT(driver->forwardSpeed(), 14);
    EXPECT_LE(driver->forwardSpeed(), 16.5f) << "held to its top speed";
    // Full right lock turns the car clockwise seen from above (+z toward +x).
    float yaw0 = tc->car->transform()->eulerAngles().y;
    // The throttle is still at 1 from before, so the car is moving while it turns.
    Input::SetAxis("Horizontal", 1);
    Seconds(1);
    Input::SetAxis("Horizontal", 0);
    // Adding 360 before the fmod keeps the difference positive when the yaw wraps: from 350 to 50
    // gives -300 + 360 = 60, and from 10 to 70 gives 420, which fmod brings back to 60.
    float turned = std::fmod(tc->car->transform()->eulerAngles().y - yaw0 + 360.0f, 360.0f);
    EXPECT_GT(turned, 30);
    EXPECT_LT(turned, 120);
    // Reverse throttle brakes, then backs up at a third of the top speed.
    Input::SetAxis("Vertical", -1);
    Seconds(3);
    EXPECT_LT(driver->forwardSpeed(), -2);
    // Reverse speed is negative; a third of the 16.5 limit above is 5.5, and the bound leaves 0.1
    // over.
    EXPECT_GT(driver->forwardSpeed(), -5.6f);
    Input::SetAxis("Vertical", 0);
    Seconds(2);
    EXPECT_LT(std::abs(driver->forwardSpeed()), 0.5f) << "rolls to a stop";
    EXPECT_EQ(driver->groundedWheels(), 4);
    Vec3 carAt = tc->car->transform()->position();
    Press("Transform");
    Frames(2);
    EXPECT_TRUE(On(tc->hero));
    EXPECT_GT(glm::length(tc->hero->transform()->position() - start), 15) << "the hero is where the drive ended";
    EXPECT_LT(glm::length(tc->hero->transform()->position() - carAt), 0.5f);
    Seconds(1);
    EXPECT_NEAR(tc->hero->transform()->position().y, 0, 0.1f) << "standing on the ground";
}

TEST_F(CarFormTest, RandomRotateStepsStayWithinTheirAmplitude) {
    GameObject* g = world->CreateGameObject("Wobbler");
    auto* rr = g->AddComponent<game::RandomRotate>();
    Frames(1);
    EXPECT_FLOAT_EQ(rr->stepTime, 1.0f / 30);
    for (float p : {rr->phaseX, rr->phaseY, rr->phaseZ}) {
        EXPECT_EQ(p, std::floor(p));
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 9);
    }
    float most = 0;
    // Samples 20 s at 0.01 s apart to come close to the peak. The limit is 100 / 30, about 3.333
    // degrees a step, so the 3.3 below also proves that the swing nearly reaches it.
    for (float t = 0; t < 20; t += 0.01f) most = std::max(most, std::abs(rr->StepAngles(t).x));
    EXPECT_LE(most, 100.0f / 30 + 1e-4f);
    EXPECT_GT(most, 3.3f);
    // It turns only while some camera draws it.
    Quat q0 = g->transform()->rotation();
    Seconds(0.5);
    EXPECT_EQ(g->transform()->rotation(), q0);
    // The test calls the visibility hooks itself, so the result doesn't depend on what a camera
    // draws.
    rr->OnBecameVisible();
    Seconds(0.5);
    EXPECT_NE(g->transform()->rotation(), q0);
    rr->OnBecameInvisible();
    // A step lasts 1/30 s, two frames at 60 a second, so three frames let one already under way
    // finish before q1 is read.
    Frames(3);
    Quat q1 = g->transform()->rotation();
    Seconds(0.5);
    EXPECT_EQ(g->transform()->rotation(), q1) << "the loop ends once off screen";
}

TEST_F(CarFormTest, LaunchSlowHalvesEveryTimerUntilLaunchNormal) {
    GameObject* g = world->CreateGameObject("Launcher");
    auto* le = g->AddComponent<game::LaunchEffect>();
    GameObject* anim = world->CreateGameObject("Anim");
    le->Anim = anim;
    Frames(1);
    le->LaunchSlow(false);  // no template: only the game's speed changes
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    Seconds(2.6);
    EXPECT_TRUE(anim->activeSelf()) << "2.5 s of game time take 5 s now";
    // At half speed 2.6 s is only 1.3 s of game time; these 2.5 s more make it 2.55 s, just past
    // the 2.5 s timer.
    Seconds(2.5);
    EXPECT_FALSE(anim->activeSelf());
    le->LaunchNormal(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(CarFormTest, PlayAnimationReplaysItsStateEveryFiveSeconds) {
    GameObject* g = world->CreateGameObject("Dancer");
    // Stays inactive until the controller and the state name are set, so both scripts start with
    // their values in place.
    g->SetActive(false);
    auto* a = g->AddComponent<Animator>();
    a->controller = "hero";
    auto* pa = g->AddComponent<game::PlayAnimation>();
    pa->AnimationName = "Victory11";
    g->SetActive(true);
    Frames(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Victory11"));
    // Leaves the replayed state on purpose; otherwise the return to Victory11 could not be told
    // from never having left it.
    a->Play("Idle");
    // With the two frames above this reaches about 4.83 s, still short of the replay; the 0.3 s
    // that follows takes it past 5 s.
    Seconds(4.8);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Seconds(0.3);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Victory11"));
}

}  // namespace
