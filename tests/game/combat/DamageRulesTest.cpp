// The arithmetic of hits: ReduceDamage, HitAngle, the recoil range and the block test.
#include "CombatTestSupport.h"
#include "game/combat/vDamageUtils.h"

#include <cmath>
#include <limits>

using namespace combattest;
using eng::GameObject;
using eng::Vec3;

namespace {

// Checks the number rules behind a hit. The DamageRecord tests work on plain records without a
// world, while the fixture's tests need transforms, a manager or running time. AtAngle supplies
// points at a known yaw for both the hit angle and the recoil range. The last two tests let an
// attacker strike a wall and count the recoils that its manager reports.
class DamageRulesTest : public CombatTest {};

// Measures yaw from +z toward +x: 0 gives (0, 0, 2) and 90 gives (2, 0, 0) at the default
// distance. Negative angles lie on the -x side.
Vec3 AtAngle(float degrees, float distance = 2) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    return {static_cast<float>(std::sin(r) * distance), 0, static_cast<float>(std::cos(r) * distance)};
}

TEST(DamageRecord, DefaultsAndConstructors) {
    Damage d;
    EXPECT_EQ(d.value, 15);
    EXPECT_EQ(d.staminaBlockCost, 5);
    EXPECT_EQ(d.staminaRecoveryDelay, 1);
    EXPECT_FALSE(d.ignoreDefense || d.activeRagdoll);
    EXPECT_EQ(Damage(40).value, 40);
    EXPECT_EQ(Damage(40).staminaBlockCost, 5);
}

TEST(DamageRecord, ReduceDamageTruncatesTowardZeroInSinglePrecision) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t value;
        float rate;
        int32_t expected;
    };
    // The result is the value times (100 - rate) / 100, cut toward zero: 7 at 33 is 4.69 and
    // becomes 4, and 15 at 150 is -7.5 and becomes -7. A rate of -100 doubles the value, which
    // leaves the int32_t range for both limits and stops at the limit.
    const std::vector<Case> cases = {
        {15, 50, 7},        {10, 50, 5},   {15, 0, 15}, {15, 100, 0},
        {7, 33, 4},         {-15, 50, -7},                                       // toward zero, not down
        {15, 150, -7},      {0, 50, 0},    {1, 99, 0},  {kMax, 50, 1073741824},  // the float nearest kMax is 2^31
        {kMax, -100, kMax},                                                      // saturates instead of wrapping
        {kMin, -100, kMin},
    };
    for (const Case& c : cases) {
        Damage d(c.value);
        d.ReduceDamage(c.rate);
        EXPECT_EQ(d.value, c.expected) << c.value << " at rate " << c.rate;
    }
}

TEST_F(DamageRulesTest, SenderPositionFallsBackToHitPositionOnceTheSenderIsGone) {
    GameObject* attacker = world->CreateGameObject("attacker");
    attacker->transform()->SetPosition({3, 0, 4});
    Damage d;
    d.sender = attacker->transform();
    d.hitPosition = {1, 2, 3};
    EXPECT_EQ(d.SenderPosition(), Vec3(3, 0, 4));
    // The copy is taken while the sender still exists, so its handle has to notice the destruction
    // by itself.
    Damage copy = d;  // records are copied by value, the handle with them
    eng::Destroy(attacker);
    Step(1);
    EXPECT_FALSE(copy.sender);
    EXPECT_EQ(copy.SenderPosition(), Vec3(1, 2, 3));
}

TEST_F(DamageRulesTest, HitAngleSnapsToFourDirections) {
    // Angles are truncated to whole degrees before snapping, so the points sit a little past
    // each whole degree: "46 to the right" is any direction from 46.0 up to 47.
    struct Case {
        float degrees;  // where the point lies, measured from the transform's forward
        float unsnapped, snapped;
    };
    // Snapping works on the truncated angle: up to 45 is front, 46 to 134 is a side, and from 135
    // on it is behind. So 45.4 becomes 45 and then 0, while 46.3 becomes 46 and then 90. Behind is
    // 180 from both sides, so -135 gives 180 and not -180.
    const std::vector<Case> cases = {
        {0, 0, 0},          {45.4f, 45, 0},   {46.3f, 46, 90},    {90.2f, 90, 90},      {134.5f, 134, 90},
        {135.3f, 135, 180}, {-45.4f, -45, 0}, {-46.3f, -46, -90}, {-134.5f, -134, -90}, {-135.3f, -135, 180},
        {30.7f, 30, 0},     {-30.7f, -30, 0},  // toward zero
        {179.5f, 179, 180},
    };
    GameObject* go = world->CreateGameObject("fighter");
    // Turned and moved, so the test is about the local frame.
    go->transform()->SetPosition({5, 1, -2});
    go->transform()->SetEulerAngles({0, 70, 0});
    for (const Case& c : cases) {
        // The point is built in the fighter's own frame, raised by 0.5 and then moved into the
        // world, so neither turn, place nor height may change the angle. Inside this loop the name
        // world means this point and hides the fixture's world.
        const Vec3 world = go->transform()->TransformPoint(AtAngle(c.degrees) + Vec3(0, 0.5f, 0));
        EXPECT_EQ(vDamageUtils::HitAngle(*go->transform(), world, false), c.unsnapped) << c.degrees;
        EXPECT_EQ(vDamageUtils::HitAngle(*go->transform(), world, true), c.snapped) << c.degrees;
    }
    // Exact directions on an untouched transform: the diagonal is 45 (front), straight behind 180.
    GameObject* plain = world->CreateGameObject("plain");
    const eng::Transform& t = *plain->transform();
    // Whole coordinates hit the borders exactly, which the table avoids: 45 on either side still
    // counts as front.
    EXPECT_EQ(vDamageUtils::HitAngle(t, {1, 0, 1}, false), 45);
    EXPECT_EQ(vDamageUtils::HitAngle(t, {1, 0, 1}, true), 0);
    EXPECT_EQ(vDamageUtils::HitAngle(t, {-1, 0, 1}, true), 0);
    EXPECT_EQ(vDamageUtils::HitAngle(t, {0, 3, 2}, true), 0) << "height does not matter";
    EXPECT_EQ(vDamageUtils::HitAngle(t, {0, 0, -2}, false), 180);
    EXPECT_EQ(vDamageUtils::HitAngle(t, {0, 0, -2}, true), 180);
    EXPECT_EQ(vDamageUtils::HitAngle(t, {2, 0, 0}, true), 90);
    EXPECT_EQ(vDamageUtils::HitAngle(t, {-2, 0, 0}, true), -90);
}

TEST_F(DamageRulesTest, RecoilRangeIsASignedYawTest) {
    struct Case {
        float ownYaw;    // the attacker's turn
        float pointYaw;  // world direction of the hit point
        bool inRange;
    };
    // The yaw tested is pointYaw - ownYaw, brought into the half circle on either side, and it has
    // only an upper limit. 90 still passes, while 95 and 100 do not. Anything negative passes,
    // even -170, but straight behind counts as +180 and fails.
    const std::vector<Case> cases = {
        {0, -170, true},  // every negative yaw passes
        {0, 100, false},  {0, 90, true},   {0, 0, true},
        {0, -90, true},   {0, 180, false}, {200, 30, true},  // 30 - 200 = -170
        {10, 300, true},                                     // 290 brought into range: -70
        {300, 20, true},                                     // 20 - 300 = -280 -> 80
        {300, 35, false},                                    // -265 -> 95
    };
    for (const Case& c : cases) {
        Reset();
        Attacker a = MakeAttacker(*world, {1, 0, 1});
        a.root->transform()->SetEulerAngles({0, c.ownYaw, 0});
        Step(1);
        vHitContact contact;
        // The offset starts from the attacker's place at (1, 0, 1), so pointYaw is the world
        // direction as seen from the attacker, before its own turn is taken off.
        contact.hitPoint = Vec3(1, 1.3f, 1) + AtAngle(c.pointYaw);
        EXPECT_EQ(a.manager->IsInRecoilRange(contact), c.inRange) << c.ownYaw << " / " << c.pointYaw;
    }
}

TEST_F(DamageRulesTest, ASecondRecoilWithinOneSecondIsIgnored) {
    Attacker a = MakeAttacker(*world);
    GameObject* wall = MakeBody(*world, {0, 1, 1}, "Untagged", "wall");
    int raised = 0;
    a.manager->onRecoilHit.AddListener([&](const vHitContact&) { ++raised; });
    Step(1);
    // One swing takes six frames, 0.1 s: three with the window open, in which the box meets the
    // wall, and three with it closed, so that the next swing opens a new window.
    auto swing = [&](int recoilId) {
        OpenWindow(a.manager, true, 0, recoilId);
        Step(3);
        OpenWindow(a.manager, false);
        Step(3);
    };
    swing(1);
    EXPECT_EQ(a.fighter->recoils, std::vector<int>{1});
    EXPECT_TRUE(a.manager->inRecoil);
    testsupport::StepSeconds(*world, 0.4);
    swing(2);  // about 0.6 s after the first
    EXPECT_EQ(a.fighter->recoils, std::vector<int>{1});
    EXPECT_EQ(raised, 1);
    // Two swings of 0.1 s plus the waits of 0.4 and 0.5 make about 1.1 s since the first recoil,
    // but only about 0.6 s since the ignored one. The flag being down shows that an ignored recoil
    // does not restart the time.
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_FALSE(a.manager->inRecoil);
    swing(3);
    EXPECT_EQ(a.fighter->recoils, (std::vector<int>{1, 3}));
    EXPECT_EQ(raised, 2);

    // Recoil switched off: nothing.
    testsupport::StepSeconds(*world, 1.2);
    // The wait before this outlasts the recoil of swing 3, so the missing id 4 is due to the
    // switch alone.
    a.manager->hitProperties.useRecoil = false;
    swing(4);
    EXPECT_EQ(a.fighter->recoils.size(), 2u);
    (void)wall;
}

TEST_F(DamageRulesTest, ARecoilWithoutFighterStillCounts) {
    // The fighter pointer stays null here, so the recoil can be seen only through the manager's
    // event and its flag.
    Attacker a = MakeAttacker(*world, {0, 0, 0}, 1, /*withFighter*/ false);
    MakeBody(*world, {0, 1, 1}, "Untagged", "wall");
    int raised = 0;
    a.manager->onRecoilHit.AddListener([&](const vHitContact&) { ++raised; });
    Step(1);
    OpenWindow(a.manager);
    Step(3);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(a.manager->inRecoil);
}

}  // namespace
