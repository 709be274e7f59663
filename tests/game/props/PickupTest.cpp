/*
 * Moves heroes into trigger spheres and checks what the pick-ups do to their health, then checks a
 * rotating object's axis. In the health tests the heroes start clear of the pick-up, a few frames
 * run, health is set, and only then is the hero moved into the trigger, so the touch meets a known
 * value. Two tests create contacts in the same step to show that a reward is paid once.
 */
#include "PropTestSupport.h"
#include "game/character/vHUDController.h"
#include "game/combat/Increase_Health.h"
#include "game/props/vHealthItem.h"
#include "game/props/vRotateObject.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace {

using namespace proptest;
using namespace Kestrova;

class PickupTest : public PropTest {
protected:
    // The sphere's centre is raised by its own radius, so it just touches the ground at `at` and
    // reaches 1 m up, where a hero standing there overlaps it.
    eng::GameObject* Pickup(eng::Vec3 at, const std::string& name) {
        eng::GameObject* g = world->CreateGameObject(name);
        g->transform()->SetPosition(at + eng::Vec3{0, 0.5f, 0});
        auto* s = g->AddComponent<eng::SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.5f;
        return g;
    }
    vHUDController* Hud() {
        eng::GameObject* g = world->CreateGameObject("HUD");
        auto* hud = g->AddComponent<vHUDController>();
        hud->messageText = world->CreateGameObject("Message", g->transform())->AddComponent<eng::Text>();
        return hud;
    }
};

TEST_F(PickupTest, HealthItemHealsUpToTheMaximumOrSaysHealthIsFull) {
    struct Case {
        const char* name;
        float health, value;
        float expected;
        bool itemStays;
    };
    // 95 + 20 would be 115 and is held at 100, and the item is still used up. Only a hero with
    // nothing to gain leaves it in place and gets the message.
    const Case cases[] = {
        {"95 of 100 plus 20", 95, 20, 100, false},
        {"40 of 100 plus 20", 40, 20, 60, false},
        {"already full", 100, 20, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Ground();
        vHUDController* hud = Hud();
        Hero hero = MakeHero({0, 0, 0}, false);
        Pickup({3, 0, 0}, "Health")->AddComponent<vHealthItem>()->value = c.value;
        Frames(2);
        hero.motor->currentHealth = c.health;
        hero.go->transform()->SetPosition({3, 0, 0});
        Frames(3);
        EXPECT_FLOAT_EQ(hero.motor->currentHealth, c.expected);
        EXPECT_EQ(eng::GameObject::Find("Health") != nullptr, c.itemStays);
        EXPECT_EQ(hud->messageText->text, c.itemStays ? "Health is Full" : "");
    }
}

TEST_F(PickupTest, PickUpTouchedByTwoCharactersInOneStepPaysOnce) {
    Ground();
    Hero a = MakeHero({-4, 0, 0}, false);
    Hero b = MakeHero({4, 0, 0}, false);
    Pickup({0, 0, 0}, "Health")->AddComponent<vHealthItem>()->value = 20;
    Frames(2);
    a.motor->currentHealth = b.motor->currentHealth = 50;
    a.go->transform()->SetPosition({-0.2f, 0, 0});
    b.go->transform()->SetPosition({0.2f, 0, 0});
    Frames(3);
    // Either hero may be the one paid, so the sum is checked: 50 + 50 + 20 = 120, whereas paying
    // both would give 140.
    EXPECT_FLOAT_EQ(a.motor->currentHealth + b.motor->currentHealth, 120) << "one of them got 20, not both";
    EXPECT_EQ(eng::GameObject::Find("Health"), nullptr);
}

TEST_F(PickupTest, HealthBonusIsOneBonusOfTwentyTwoHoweverManyPickUpsAreTakenAtOnce) {
    struct Case {
        const char* name;
        int pickups;
        const char* tag;
        float expected;
    };
    const Case cases[] = {
        {"one pick-up", 1, "Player", 72},
        {"two in the same frame", 2, "Player", 72},
        {"an untagged body takes nothing", 1, "Untagged", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The flag is static and so outlives the objects of the previous case; a leftover true
        // value would carry over into this one.
        game::Increase_Health::increasehealth = false;
        Ground();
        Hero hero = MakeHero({0, 0, -5}, false);
        // Spheres of radius 0.5 set 0.3 m apart overlap, so the hero enters both with one move.
        // Both pick-ups disappear, yet health goes from 50 to 72, not 94.
        for (int i = 0; i < c.pickups; ++i) Pickup({0.3f * i, 0, 0}, "Bonus")->AddComponent<game::Increase_Health>();
        Frames(2);
        hero.go->tag = c.tag;
        hero.motor->currentHealth = 50;
        hero.go->transform()->SetPosition({0, 0, 0});
        Frames(4);
        EXPECT_FLOAT_EQ(hero.motor->currentHealth, c.expected);
        EXPECT_FALSE(game::Increase_Health::increasehealth) << "claimed, or never set";
        EXPECT_EQ(Count("Bonus"), std::string(c.tag) == "Player" ? 0 : c.pickups);
    }
}

TEST_F(PickupTest, RotateObjectTurnsAtItsRateAboutItsOwnAxes) {
    eng::GameObject* g = world->CreateGameObject("Fan");
    g->transform()->SetEulerAngles({0, 0, 90});  // lying on its side: its own y is world -x
    g->AddComponent<vRotateObject>()->rotationSpeed = {0, 90, 0};
    const eng::Vec3 before = g->transform()->forward();
    Seconds(1);
    const eng::Vec3 after = g->transform()->forward();
    // A quarter turn about its own y (world -x) takes forward +z to +y or -y, never through x.
    EXPECT_NEAR(std::fabs(after.y), 1.0f, 0.03f);
    // A turn about the world's y axis would bring forward onto x and fail here. The 0.03 allows
    // about 1.7 degrees of error in the angle.
    EXPECT_NEAR(after.x, 0.0f, 0.03f);
    EXPECT_NEAR(before.z, 1.0f, 1e-4f);
}

}  // namespace
