// The enemies of the training ground as shipped, headless and seeded: with the hero out of
// sight they walk their beats (stopping at each waypoint for its stay, then going on) and never
// find it; with the hero standing still in sight, one walks to it round a crate, strikes until
// the hero falls, and the yard puts the hero back on its feet.
#include "TestSupport.h"

#include "game/ai/vWaypoint.h"
#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AIController.h"
#include "game/character/vThirdPersonMotor.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace eng;
using Kestrova::AIStates;
using Kestrova::v_AIController;
using Kestrova::vThirdPersonMotor;
using Kestrova::vWaypoint;
using Kestrova::vWaypointArea;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class TrainingGroundEnemyTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Time::SetTimeScale(1);
        Random::Seed(5);
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow("training", &error)) << error;
        hero = GameObject::FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        motor = hero->GetComponent<vThirdPersonMotor>();
        ASSERT_NE(motor, nullptr);
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy"))
            if (auto* ai = e->GetComponent<v_AIController>()) enemies.push_back(ai);
        ASSERT_EQ(enemies.size(), 5u);
    }
    void TearDown() override {
        Input::Reset();
        GameWorldTest::TearDown();
    }
    void Frames(int n) { testsupport::Step(*world, n, kFrame); }

    // Puts the hero at `at` facing `yaw` degrees, standing still.
    void PlaceHero(Vec3 at, float yaw = 0) {
        hero->transform()->SetPositionAndRotation(at, math::Euler(0, yaw, 0));
        if (auto* b = hero->GetComponent<Rigidbody>()) b->SetVelocity(Vec3(0));
    }
    // The waypoint of the enemy's beat it is registered at, or null.
    static const vWaypoint* RegisteredAt(v_AIController* ai) {
        const vWaypointArea* area = ai->pathArea.Get();
        if (!area) return nullptr;
        for (const auto& w : area->waypoints)
            if (w && w->IsOnWay(ai->transform())) return w.Get();
        return nullptr;
    }
    static float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    GameObject* hero = nullptr;
    vThirdPersonMotor* motor = nullptr;
    std::vector<v_AIController*> enemies;
};

TEST_F(TrainingGroundEnemyTest, WithTheHeroOutOfSightEveryEnemyWalksItsBeatAndNoneFindsIt) {
    // Far behind the wall at the back of the yard, beyond every enemy's sight.
    PlaceHero({0, 0, -16});
    Frames(2);
    const float health = motor->currentHealth;
    std::map<v_AIController*, std::vector<const vWaypoint*>> visits;  // waypoints in the order registered
    std::map<v_AIController*, bool> chased;
    for (int f = 0; f < static_cast<int>(40 / kFrame); ++f) {
        Frames(1);
        for (v_AIController* ai : enemies) {
            if (ai->currentState == AIStates::Chase || ai->currentTarget) chased[ai] = true;
            const vWaypoint* at = RegisteredAt(ai);
            auto& seen = visits[ai];
            if (at && (seen.empty() || seen.back() != at)) seen.push_back(at);
        }
    }
    for (v_AIController* ai : enemies) {
        SCOPED_TRACE(ai->gameObject()->name);
        EXPECT_FALSE(chased[ai]) << "found the hero behind the wall";
        const auto& seen = visits[ai];
        std::vector<const vWaypoint*> distinct(seen);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_GE(distinct.size(), 2u) << "stopped for good after " << seen.size() << " waypoint(s)";
    }
    EXPECT_EQ(motor->currentHealth, health);

    // Enemy 2 walks the west beat in order: all three of its waypoints, one after the other,
    // and round again.
    GameObject* e2 = GameObject::Find("Enemy 2");
    ASSERT_NE(e2, nullptr);
    auto* ai2 = e2->GetComponent<v_AIController>();
    const auto& beat = ai2->pathArea->waypoints;
    ASSERT_EQ(beat.size(), 3u);
    const auto& seen = visits[ai2];
    ASSERT_GE(seen.size(), 4u) << "the beat and the start of another round";
    auto index = [&](const vWaypoint* w) {
        for (size_t i = 0; i < beat.size(); ++i)
            if (beat[i].Get() == w) return static_cast<int>(i);
        return -1;
    };
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(index(seen[i]), (index(seen[i - 1]) + 1) % 3) << "visit " << i;
}

TEST_F(TrainingGroundEnemyTest, AnEnemyThatSeesTheStandingHeroWalksRoundTheCrateAndStrikesItDown) {
    // One enemy alone, Crate A (1.2 m cube at x -4, z 3) between it and the hero: its head sees
    // over the crate, its feet must go round it.
    GameObject* crate = GameObject::Find("Crate A");
    GameObject* e1 = GameObject::Find("Enemy 1");
    ASSERT_TRUE(crate && e1);
    v_AIController* ai = e1->GetComponent<v_AIController>();
    for (v_AIController* other : enemies)
        if (other != ai) other->gameObject()->SetActive(false);
    const Vec3 c = crate->transform()->position();
    const float half = 0.6f;
    e1->transform()->SetPositionAndRotation({c.x, 0, c.z + 2.5f}, math::Euler(0, 180, 0));
    PlaceHero({c.x, 0, c.z - 2.2f}, 0);
    Frames(2);
    const float full = motor->currentHealth;
    ASSERT_GT(full, 0);

    bool chased = false, reached = false, roundTheSide = false;
    float firstHitAt = -1;
    int frame = 0;
    Vec3 prev = e1->transform()->position();
    for (; frame < static_cast<int>(20 / kFrame) && firstHitAt < 0; ++frame) {
        Frames(1);
        const Vec3 p = e1->transform()->position();
        chased |= ai->currentState == AIStates::Chase;
        // Never inside the crate's footprint (grown by the capsule's radius, less a little).
        ASSERT_FALSE(std::abs(p.x - c.x) < half + 0.2f && std::abs(p.z - c.z) < half + 0.2f)
            << "walked through the crate at " << p.x << ", " << p.z;
        if ((prev.z - c.z) * (p.z - c.z) <= 0) roundTheSide |= std::abs(p.x - c.x) > half;
        reached |= FlatDistance(p, hero->transform()->position()) < 1.5f;
        if (motor->currentHealth < full) firstHitAt = static_cast<float>(frame * kFrame);
        prev = p;
    }
    EXPECT_TRUE(chased) << "never saw the hero";
    EXPECT_TRUE(roundTheSide) << "did not pass beside the crate";
    EXPECT_TRUE(reached);
    ASSERT_GE(firstHitAt, 0) << "never struck the hero; health " << motor->currentHealth;

    // Blow by blow, combo by combo, the standing hero goes down...
    bool died = false;
    for (int f = 0; f < static_cast<int>(120 / kFrame) && !died; ++f) {
        Frames(1);
        died = motor->isDead;
    }
    ASSERT_TRUE(died) << "health left " << motor->currentHealth;
    // ...and the yard puts it back on its feet with full health.
    bool up = false;
    for (int f = 0; f < static_cast<int>(5 / kFrame) && !up; ++f) {
        Frames(1);
        up = !motor->isDead && motor->currentHealth > 0;
    }
    EXPECT_TRUE(up);
    EXPECT_FLOAT_EQ(motor->currentHealth, motor->maxHealth);
}

}  // namespace
