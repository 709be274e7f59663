// Flying on real physics: take-off rules, hovering without gravity, climb and descent with
// their damping, forward flight, the stamina drain and what happens when it runs out, landing,
// the flying capsule and the controller's on-screen button rules by ground contact.
#include "CharacterTestSupport.h"

#include "game/level/vGameController.h"
#include "platform/ui/Widgets.h"

#include <cmath>

using namespace eng;
using chartest::CharacterTest;

namespace {

class FlightTest : public CharacterTest {
protected:
    // A hero dropped from `height` over flat ground, its animator done fading into the fall.
    Hero Falling(float height = 20, bool asController = false) {
        Ground();
        Camera(0);
        Hero h = MakeHero({0, height, 0}, true, asController);
        Frames(20);
        return h;
    }
    Hero Flying(float height = 20, bool asController = false) {
        Hero h = Falling(height, asController);
        h.motor->Fly();
        Frames(2);
        return h;
    }
    float Vy(const Hero& h) const { return h.body->velocity().y; }
    // A frame in which `input` goes down (or up) and stays so.
    void Hold(const char* input, bool down) {
        Input::NewFrame();
        Input::SetButton(input, down);
        world->Frame(kFrame);
    }
};

TEST_F(FlightTest, TakeOffNeedsAirStaminaAboveTheMoveRateAndNoAction) {
    struct Case {
        const char* what;
        float stamina;
        bool grounded;  // standing on the ground instead of falling
        bool crouching, rolling;
        bool takesOff;
    };
    const std::vector<Case> cases = {
        {"falling with 10.5", 10.5f, false, false, false, true},
        {"falling with exactly 10", 10, false, false, false, false},
        {"falling with 200", 200, false, false, false, true},
        {"on the ground", 200, true, false, false, false},
        {"crouching in the air", 200, false, true, false, false},
        {"rolling in the air", 200, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Hero h = Falling(c.grounded ? 0.0f : 20.0f);
        if (c.grounded) Frames(20);
        ASSERT_EQ(h.motor->isGrounded, c.grounded);
        h.motor->currentStamina = c.stamina;
        h.motor->isCrouching = c.crouching;
        h.motor->isRolling = c.rolling;
        h.motor->Fly();
        EXPECT_EQ(h.motor->isFlying, c.takesOff);
        EXPECT_EQ(h.animator->GetBool("IsFlying"), c.takesOff);
    }
}

TEST_F(FlightTest, HoversWithoutGravityAndFlyAgainLands) {
    Hero h = Flying();
    EXPECT_FALSE(h.body->useGravity);
    EXPECT_FALSE(h.motor->isJumping);
    Seconds(1.5);  // the fall's speed is damped away
    float y = h.go->transform()->position().y;
    Seconds(2);
    EXPECT_NEAR(h.go->transform()->position().y, y, 0.3f) << "hovering holds the height";
    EXPECT_NEAR(Vy(h), 0, 0.05f);
    // The capsule is a ball while flying and back to rest after.
    EXPECT_FLOAT_EQ(h.capsule->radius, 0.5f);
    EXPECT_FLOAT_EQ(h.capsule->height, 0.5f);
    EXPECT_FLOAT_EQ(h.capsule->center.y, 0.9f);
    h.motor->Fly();
    EXPECT_FALSE(h.motor->isFlying);
    EXPECT_TRUE(h.body->useGravity);
    EXPECT_FALSE(h.animator->GetBool("IsFlying"));
    EXPECT_TRUE(Until([&] { return h.motor->isGrounded; }, 5)) << "falls back down";
    Frames(2);
    EXPECT_FLOAT_EQ(h.capsule->radius, 0.3f);
    EXPECT_FLOAT_EQ(h.capsule->height, 1.8f);
}

TEST_F(FlightTest, ClimbSettlesNearTenMetresPerSecondAndDecaysOnRelease) {
    Hero h = Flying(10);
    Hold("FlyUp", true);
    Seconds(2);
    EXPECT_EQ(h.motor->flyDirection, 1);
    EXPECT_GT(Vy(h), 9.0f);
    EXPECT_LT(Vy(h), 10.5f);
    Hold("FlyUp", false);
    Frames(1);
    EXPECT_EQ(h.motor->flyDirection, 0);
    float v0 = Vy(h);
    Frames(20);  // 0.33 s at 60 frames per second: each frame keeps (1 - 3/60) of the speed
    EXPECT_NEAR(Vy(h), v0 * std::pow(1 - 3.0f / 60, 20), 0.15f);
    EXPECT_GT(Vy(h), 2.5f);
    EXPECT_LT(Vy(h), 4.5f);
    // Descending pushes the other way.
    Hold("FlyDown", true);
    Seconds(1);
    EXPECT_LT(Vy(h), -8.0f);
    EXPECT_TRUE(h.motor->isFlying);
    Hold("FlyDown", false);
}

TEST_F(FlightTest, FliesForwardAtTheFlyingSpeedAndDrainsTenPerSecond) {
    Hero h = Flying(30);
    Seconds(1.5);
    h.motor->currentStamina = 200;
    float y = h.go->transform()->position().y;
    Axes(0, 1);
    Seconds(1);
    Vec3 v = h.body->velocity();
    float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    // Steering toward 12 m/s plus the push along the facing settles near 15.
    EXPECT_GT(horizontal, 12.0f);
    EXPECT_LT(horizontal, 15.5f);
    EXPECT_GT(v.z, 11.0f) << "along the camera's forward";
    EXPECT_NEAR(h.go->transform()->position().y, y, 0.3f) << "level flight";
    // 1 s of moving flight so far; 4 more: 50 spent, none recovered.
    Seconds(4);
    EXPECT_NEAR(h.motor->currentStamina, 150, 1.0f);
    Axes(0, 0);
    Frames(3);  // the motor sees the input a frame or two late
    float s = h.motor->currentStamina;
    Seconds(1);
    EXPECT_FLOAT_EQ(h.motor->currentStamina, s) << "hovering costs nothing and recovers nothing";
}

TEST_F(FlightTest, RunningOutOfStaminaEndsTheFlightOnlyOnceMovingAndTheHeroLands) {
    Hero h = Flying(15);
    h.motor->currentStamina = 5;
    Axes(0, 1);
    EXPECT_TRUE(Until([&] { return !h.motor->isFlying; }, 1.0)) << "5 stamina lasts half a second of moving";
    EXPECT_FLOAT_EQ(h.motor->currentStamina, 0);
    EXPECT_TRUE(h.body->useGravity);
    EXPECT_TRUE(Until([&] { return h.motor->isGrounded; }, 5));

    // Hovering at 0 stamina keeps flying until the first movement.
    Fresh();
    Hero k = Flying(15);
    k.motor->currentStamina = 0;
    Seconds(1);
    EXPECT_TRUE(k.motor->isFlying);
    Hold("FlyDown", true);
    Frames(2);
    EXPECT_FALSE(k.motor->isFlying);
    Hold("FlyDown", false);
}

TEST_F(FlightTest, DescendingOntoTheGroundEndsTheFlight) {
    Hero h = Flying(4);
    Hold("FlyDown", true);
    EXPECT_TRUE(Until([&] { return !h.motor->isFlying; }, 3));
    EXPECT_TRUE(h.motor->isGrounded) << "ended by the ground, not by stamina";
    EXPECT_GT(h.motor->currentStamina, 0);
    EXPECT_TRUE(h.body->useGravity);
    Hold("FlyDown", false);
    Seconds(0.5);
    EXPECT_NEAR(h.go->transform()->position().y, 0, 0.1f) << "stands on the ground with the rest capsule";
}

TEST_F(FlightTest, JumpsTakesOffClimbsOntoARoofAndLandsOnIt) {
    Ground();
    Camera(0);
    Block("Roof", {0, 2.5f, 12}, {8, 5, 8});  // top at 5 m, its near wall 8 m ahead
    Hero h = MakeHero();
    Frames(20);
    ASSERT_TRUE(h.motor->isGrounded);
    Press("Jump");
    Frames(15);  // up in the air, the fade into the jump done
    ASSERT_FALSE(h.motor->isGrounded);
    Press("Fly");
    ASSERT_TRUE(h.motor->isFlying);
    Hold("FlyUp", true);
    ASSERT_TRUE(Until([&] { return h.go->transform()->position().y > 7; }, 3)) << "climbs above the roof";
    Hold("FlyUp", false);
    Axes(0, 1);
    // Let go over the near edge: the flight glides on a few metres.
    ASSERT_TRUE(Until([&] { return h.go->transform()->position().z > 8.5f; }, 3)) << "over the roof";
    Axes(0, 0);
    Hold("FlyDown", true);
    EXPECT_TRUE(Until([&] { return !h.motor->isFlying; }, 4));
    Hold("FlyDown", false);
    EXPECT_TRUE(h.motor->isGrounded) << "landed, not out of stamina";
    Seconds(1);
    EXPECT_NEAR(h.go->transform()->position().y, 5, 0.1f) << "standing on the roof";
    EXPECT_TRUE(h.body->useGravity);
    EXPECT_FALSE(h.animator->GetBool("IsFlying"));
}

TEST_F(FlightTest, ChangeFlyDirectionLatchesTheFirstPressUntilRelease) {
    Ground();
    Hero h = MakeHero();
    auto* m = h.motor;
    m->ChangeFlyDirection(1);
    EXPECT_EQ(m->flyDirection, 1);
    EXPECT_TRUE(m->flyDirectionLatched);
    EXPECT_EQ(m->lastFlyDirection, 0) << "the direction before the press";
    m->ChangeFlyDirection(-1);
    EXPECT_EQ(m->lastFlyDirection, 0) << "still latched";
    m->ChangeFlyDirection(0);
    EXPECT_FALSE(m->flyDirectionLatched);
    EXPECT_EQ(m->flyDirection, 0);
}

// The on-screen controls the controller switches.
struct Buttons {
    GameObject *fly, *up, *down, *mobile, *p1, *p2, *p3, *p4, *part1, *part2;
};

class ControllerButtonsTest : public FlightTest {
protected:
    GameObject* Btn(const char* name, bool withButton) {
        GameObject* g = world->CreateGameObject(name);
        g->AddComponent<RectTransform>();
        g->AddComponent<Image>();
        if (withButton) g->AddComponent<Button>();
        return g;
    }
    Buttons Wire(Hero& h) {
        Buttons b{Btn("Fly", false), Btn("Up", false), Btn("Down", false), Btn("Mobile", false), Btn("P1", true),
                  Btn("P2", true),   Btn("P3", true),  Btn("P4", true),    Btn("Part1", false),  Btn("Part2", false)};
        auto* c = static_cast<Kestrova::vThirdPersonController*>(h.motor);
        c->Fly_button = b.fly;
        c->Fly_buttons_Up = b.up;
        c->Fly_buttons_Down = b.down;
        c->mobile_inputs = b.mobile;
        c->power1 = b.p1;
        c->power2 = b.p2;
        c->power3 = b.p3;
        c->power4 = b.p4;
        c->part1 = b.part1;
        c->part2 = b.part2;
        return b;
    }
    static bool Lit(GameObject* g) { return g->GetComponent<Image>()->enabled(); }
    static bool Pressable(GameObject* g) { return g->GetComponent<Button>()->interactable; }
};

TEST_F(ControllerButtonsTest, GroundAirAndFlightEachShowTheirOwnButtons) {
    Hero h = Falling(6, true);
    Buttons b = Wire(h);
    Frames(3);
    // In the air, not flying.
    EXPECT_FALSE(Pressable(b.p1) || Pressable(b.p2) || Pressable(b.p4));
    EXPECT_TRUE(b.p1->activeSelf() && b.p2->activeSelf() && b.p4->activeSelf()) << "visible, just not pressable";
    EXPECT_FALSE(b.p3->activeSelf());
    EXPECT_FALSE(b.mobile->activeSelf());
    EXPECT_TRUE(Lit(b.fly));
    EXPECT_TRUE(b.part1->activeSelf() && b.part2->activeSelf());
    b.up->GetComponent<Image>()->SetEnabled(false);
    b.down->GetComponent<Image>()->SetEnabled(false);
    Frames(2);
    EXPECT_FALSE(Lit(b.up) || Lit(b.down)) << "climb and descend only once flying";
    h.motor->Fly();
    Frames(2);
    EXPECT_TRUE(Lit(b.up) && Lit(b.down));
    // Down to the ground: the flight ends and the next physics step restores the ground set.
    Hold("FlyDown", true);
    ASSERT_TRUE(Until([&] { return h.motor->isGrounded; }, 3));
    Hold("FlyDown", false);
    Frames(2);
    EXPECT_FALSE(h.motor->isFlying);
    EXPECT_FALSE(Lit(b.fly) || Lit(b.up) || Lit(b.down));
    EXPECT_TRUE(Pressable(b.p1) && Pressable(b.p2) && Pressable(b.p4));
    EXPECT_TRUE(b.p3->activeSelf());
    EXPECT_TRUE(b.mobile->activeSelf());
    EXPECT_FALSE(b.part1->activeSelf() || b.part2->activeSelf());
}

TEST_F(ControllerButtonsTest, AnEndSequenceKeepsTheGroundControlsAway) {
    Hero h = Falling(0, true);
    Buttons b = Wire(h);
    b.mobile->SetActive(false);
    Kestrova::vGameController::Mission = true;
    Frames(10);
    EXPECT_TRUE(h.motor->isGrounded);
    EXPECT_FALSE(b.mobile->activeSelf());
    Kestrova::vGameController::Mission = false;
    Frames(2);
    EXPECT_TRUE(b.mobile->activeSelf());
}

}  // namespace
