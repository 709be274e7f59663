// The enemy's sight: the range, the cone (or a target too close to miss), and the line test
// from its head to the top, the feet and the centre of the target's volume in turn.
#include "PatrolTestSupport.h"

#include <cmath>

using namespace eng;
using namespace Kestrova;
using aitest::Hero;
using aitest::Patroller;

namespace {

class EnemySightTest : public aitest::PatrolTest {};

constexpr float kNoYaw = NAN;  // the test stops before the cone is measured

TEST_F(EnemySightTest, TheConeTheRangeAndTheCloseRangeDecideWhatIsSeen) {
    struct Case {
        const char* name;
        float enemyYaw;  // degrees, 0 faces +z
        Vec3 hero;
        bool aggressive;
        bool seen;
        float yaw;  // fovAngle measured, degrees
    };
    const float s100 = 4 * std::sin(glm::radians(100.0f)), c100 = 4 * std::cos(glm::radians(100.0f));
    const Case cases[] = {
        {"4 m straight behind", 0, {0, 0, -4}, true, false, 180},
        {"1.5 m straight behind: too close to miss", 0, {0, 0, -1.5f}, true, true, 180},
        {"6 m in front: beyond maxDetectDistance", 0, {0, 0, 6}, true, false, kNoYaw},
        {"4 m in front", 0, {0, 0, 4}, true, true, 0},
        {"4 m at 90 degrees", 0, {4, 0, 0}, true, true, 90},
        {"4 m at 100 degrees", 0, {s100, 0, c100}, true, false, 100},
        {"turned to -x, hero in front", 270, {-4, 0, 0}, true, true, 0},
        {"turned to -x, hero on its right: 0 - 270 wraps to 90", 270, {0, 0, 4}, true, true, 90},
        {"turned to -x, hero behind", 270, {4, 0, 0}, true, false, 180},
        {"not aggressive at first sight", 0, {0, 0, 4}, false, false, kNoYaw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        Patroller p = MakePatroller({0, 0, 0}, c.enemyYaw);
        p.ai->lockMovement = true;  // holds its facing: a target it has is otherwise turned to
        p.ai->agressiveAtFirstSight = c.aggressive;
        Hero h = MakeSeenHero(c.hero);
        Tick();
        // The 5 m sensor does not reach 6 m; list the hero anyway, as a hit would.
        if (p.sensor->targetsInArea.empty()) p.sensor->targetsInArea.emplace_back(h.go->transform());
        Tick(30);  // two sight tests
        EXPECT_EQ(p.ai->currentTarget.Get(), h.go->transform()) << "the sensor's target is taken";
        EXPECT_EQ(p.ai->canSeeTarget, c.seen);
        if (!std::isnan(c.yaw)) {
            EXPECT_NEAR(std::abs(p.ai->fovAngle), c.yaw, 0.5f);
        }
    }
}

TEST_F(EnemySightTest, AHeroWhoseUpperBodyIsBehindAWallIsSeenByItsFeetAtTheSecondTest) {
    Patroller p = MakePatroller({0, 0, 0});
    MakeSeenHero({0, 0, 4});
    Box("Wall", {0, 2.1f, 2}, {3, 1.8f, 0.2f});  // from 1.2 m up: hides the top and the centre
    Tick(20);                                    // 0.4 s: one test
    EXPECT_FALSE(p.ai->canSeeTarget);
    EXPECT_EQ(p.ai->lineOfSightStep, 1) << "the next test looks at the feet";
    Tick(10);  // 0.6 s: the second test, 0.5 s after start
    EXPECT_TRUE(p.ai->canSeeTarget);
    EXPECT_EQ(p.ai->lineOfSightStep, 0);
}

TEST_F(EnemySightTest, AHiddenHeroIsProbedAtTopFeetAndCentreInTurnAndStaysUnseen) {
    Patroller p = MakePatroller({0, 0, 0});
    MakeSeenHero({0, 0, 4});
    Box("Wall", {0, 1.5f, 2}, {3, 3, 0.2f});
    Tick(1);
    const int expected[] = {1, 2, 0, 1};
    for (int step : expected) {
        Tick(13);  // 0.26 s: one more test
        EXPECT_FALSE(p.ai->canSeeTarget);
        EXPECT_EQ(p.ai->lineOfSightStep, step);
    }
}

TEST_F(EnemySightTest, OnlyObstacleLayersAndNotTheEnemysOwnLimbsBlockTheLine) {
    struct Case {
        const char* name;
        bool ownLimb;  // a ragdoll part of the enemy, with a body of its own, in front of its eyes
        int wallLayer;
        bool seen;
    };
    const Case cases[] = {
        {"own limb in the way", true, -1, true},
        {"wall on an obstacle layer", false, 0, false},
        {"wall on a layer the sensor ignores", false, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        Patroller p = MakePatroller({0, 0, 0});
        MakeSeenHero({0, 0, 4});
        if (c.ownLimb) {
            GameObject* limb = world->CreateGameObject("Forearm", p.go->transform());
            limb->transform()->SetLocalPosition({0, 1.6f, 0.5f});
            limb->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};
            limb->AddComponent<Rigidbody>()->isKinematic = true;
        }
        if (c.wallLayer >= 0) Box("Wall", {0, 1.5f, 2}, {3, 3, 0.2f})->layer = c.wallLayer;
        Tick(14);
        EXPECT_EQ(p.ai->canSeeTarget, c.seen);
    }
}

TEST_F(EnemySightTest, ATargetIsDroppedWhenItDiesOrGetsTooFarAway) {
    Patroller p = MakePatroller({0, 0, 0});
    Hero h = MakeSeenHero({0, 0, 3});
    Tick(14);
    ASSERT_EQ(p.ai->currentTarget.Get(), h.go->transform());
    EXPECT_TRUE(p.ai->canSeeTarget);

    h.go->transform()->SetPosition({0, 0, 19});  // out of the sensor, still within 20 m
    Tick(14);
    EXPECT_EQ(p.ai->currentTarget.Get(), h.go->transform()) << "kept up to distanceToLostTarget";
    EXPECT_FALSE(p.ai->canSeeTarget);
    h.go->transform()->SetPosition({0, 0, 21});
    Tick(14);
    EXPECT_EQ(p.ai->currentTarget.Get(), nullptr);

    h.go->transform()->SetPosition({0, 0, 3});
    Tick(14);
    ASSERT_EQ(p.ai->currentTarget.Get(), h.go->transform()) << "back in the sensor";
    h.character->currentHealth = 0;
    Tick(14);
    EXPECT_EQ(p.ai->currentTarget.Get(), nullptr) << "a dead target is let go";
    EXPECT_FALSE(p.ai->canSeeTarget);
}

}  // namespace
