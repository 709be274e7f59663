// How the bot uses the eye lasers: when they count as having hurt, when they are left alone,
// and where the hero turns while the beams are on.
#include "game/bot/BotBeams.h"
#include "game/bot/BotSight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using eng::Vec3;
using game::bot::BotBeams;
using game::bot::Seen;
using game::bot::View;

// Stand-ins for enemies: only their addresses are compared, never followed.
const int kTokens[3] = {};
const eng::GameObject* Enemy(int i) { return reinterpret_cast<const eng::GameObject*>(&kTokens[i]); }

struct Bar {
    int enemy;
    Vec3 at;
    float health;
};

View Looking(const std::vector<Bar>& bars) {
    View v;
    v.hero = true;
    for (const Bar& b : bars) v.enemies.push_back({b.at, Enemy(b.enemy), "Enemy", b.health});
    return v;
}

// One beam: fired at `t`, the bars read as it comes on and after it is off.
void Beam(BotBeams& beams, float t, const View& on, const View& off) {
    beams.Fired(t);
    beams.Watch(on, t + BotBeams::kDelay);
    beams.Watch(off, t + BotBeams::kDelay + BotBeams::kOn + BotBeams::kJudge);
}

TEST(BotBeamsTest, TheLasersAreKeptWhereABeamBroughtABarDownAndLeftWhereTwoDidNot) {
    const Vec3 near(0, 0, 3), far(0, 0, 20);
    struct Case {
        const char* what;
        std::vector<Bar> on, off;
        bool worthAfterOne, worthAfterTwo;
    } cases[] = {
        {"a bar in reach shrank", {{0, near, 1.0f}, {1, near, 1.0f}}, {{0, near, 1.0f}, {1, near, 0.5f}}, true, true},
        {"an enemy in reach fell", {{0, near, 0.5f}}, {}, true, true},
        {"no bar moved", {{0, near, 1.0f}}, {{0, near, 1.0f}}, true, false},
        {"a bar flickered (less than a hit)", {{0, near, 0.8f}}, {{0, near, 0.78f}}, true, false},
        {"the only one that fell stood out of reach",
         {{0, near, 1.0f}, {1, far, 1.0f}},
         {{0, near, 1.0f}},
         true,
         false},
        {"nobody was in reach: not a try", {{1, far, 1.0f}}, {{1, far, 1.0f}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotBeams beams;
        EXPECT_TRUE(beams.Worth()) << "untried lasers are worth a try";
        Beam(beams, 10, Looking(c.on), Looking(c.off));
        EXPECT_EQ(beams.Worth(), c.worthAfterOne);
        Beam(beams, 20, Looking(c.on), Looking(c.off));
        EXPECT_EQ(beams.Worth(), c.worthAfterTwo);
        beams.Begin();
        EXPECT_TRUE(beams.Worth()) << "a new mission tries them again";
    }
}

TEST(BotBeamsTest, OnceTheyHaveHurtTheyStayInUseAndTheHeroIsBusyOnlyWhileTheyRun) {
    BotBeams beams;
    const Vec3 near(0, 0, 3);
    Beam(beams, 0, Looking({{0, near, 1.0f}}), Looking({{0, near, 0.5f}}));
    for (int i = 1; i <= 5; ++i) Beam(beams, 10.0f * i, Looking({{0, near, 0.5f}}), Looking({{0, near, 0.5f}}));
    EXPECT_TRUE(beams.Worth()) << "misses after a hit do not undo it";

    beams.Fired(100);
    EXPECT_TRUE(beams.Busy(100));
    EXPECT_TRUE(beams.Busy(100 + BotBeams::kDelay + BotBeams::kOn - 0.01f));
    EXPECT_FALSE(beams.Busy(100 + BotBeams::kDelay + BotBeams::kOn + 0.01f));
}

TEST(BotBeamsTest, WhileOnTheBeamsSwingFromEnemyToEnemyAndOffALoneOneAndBack) {
    BotBeams beams;
    beams.Fired(0);
    const float on = BotBeams::kDelay, step = BotBeams::kStep;
    auto slot = [&](int k) { return on + step * (static_cast<float>(k) + 0.5f); };
    auto angle = [](const Vec3& d) { return std::atan2(d.x, d.z); };

    // Two in reach, one beyond: the aim goes from the first to the second and back.
    const View two = Looking({{0, {3, 0, 3}, 1}, {1, {-3, 0, 3}, 1}, {2, {0, 0, 30}, 1}});
    const float a = angle(beams.Aim(two, slot(0))), b = angle(beams.Aim(two, slot(1)));
    EXPECT_NEAR(a, std::atan2(3.0f, 3.0f), 1e-4f);
    EXPECT_NEAR(b, std::atan2(-3.0f, 3.0f), 1e-4f);
    EXPECT_NEAR(angle(beams.Aim(two, slot(2))), a, 1e-4f);

    // A lone enemy: on it, off to one side, on it, off to the other.
    const View one = Looking({{0, {0, 0, 4}, 1}});
    EXPECT_NEAR(angle(beams.Aim(one, slot(0))), 0, 1e-4f);
    const float off1 = angle(beams.Aim(one, slot(1)));
    EXPECT_NEAR(angle(beams.Aim(one, slot(2))), 0, 1e-4f);
    const float off2 = angle(beams.Aim(one, slot(3)));
    EXPECT_GT(std::abs(off1), 0.5f) << "far enough off for the beams to leave it";
    EXPECT_LT(off1 * off2, 0) << "to the other side the next time";
    EXPECT_NEAR(glm::length(beams.Aim(one, slot(1))), 1, 1e-4f);

    // Nobody in reach: no aim.
    EXPECT_EQ(beams.Aim(Looking({{2, {0, 0, 30}, 1}}), slot(0)), Vec3(0));
}

}  // namespace
