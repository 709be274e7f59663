// The chase pass: where the enemy heads (closing in, circling, backing off, a target on a
// ledge), when it counts as circling, and the circling side's timer.
#include "ChaseTestSupport.h"

#include <cmath>

using namespace eng;
using namespace Kestrova;
using aitest::Chaser;
using aitest::ChaseTest;

namespace {

class EnemyChaseTest : public ChaseTest {};

// One pass against a hero straight ahead (plus a height), for an enemy at the origin turned
// 90 degrees (forward +x, right -z). The expected destination is in the enemy's own frame:
// `right` metres along right x sideSign, `ahead` metres along forward; or the hero's position.
struct GoalCase {
    const char* name;
    float distance, height;
    bool seen, sideways, backward;
    bool toHero;
    float right, ahead;
};

TEST_F(EnemyChaseTest, OnePassPicksWhereToGo) {
    // Stopping distance 1.2 (the chase's), so the sidestep is 1.7 m long: 1.2021 along each of
    // right and forward when both are asked for.
    const float k = 1.7f / std::sqrt(2.0f);
    const GoalCase cases[] = {
        {"circling distance: sidestep and close in", 2.4f, 0, true, true, true, false, k, k},
        {"just inside it", 2.0f, 0, true, true, true, false, k, k},
        {"from 2.5 m: the hero", 2.5f, 0, true, true, true, true, 0, 0},
        {"beyond the circling distance: the hero", 4.0f, 0, true, true, true, true, 0, 0},
        {"not seen: the hero", 2.4f, 0, false, true, true, true, 0, 0},
        {"inside the reach: back off sideways", 0.8f, 0, true, true, true, false, k, -k},
        {"inside the reach, no backing off: sideways only", 0.8f, 0, true, true, false, false, 1.7f, 0},
        {"no sidestep: close in past the hero", 2.4f, 0, true, false, true, false, 0, 1.2f + 2.4f},
        {"no sidestep, inside the reach: back off", 0.8f, 0, true, false, true, false, 0, -(1.2f + 1)},
        {"no sidestep, no backing off: hold", 0.8f, 0, true, false, false, false, 0, 0},
        {"no sidestep, from 2.5 m: the hero", 2.5f, 0, true, false, true, true, 0, 0},
        {"a ledge 2 m up, 2.2 m away: the hero", 1.0f, 2.0f, true, true, true, true, 0, 0},
        {"1.2 m up, beyond the reach's height: the hero", 2.0f, 1.2f, true, true, true, true, 0, 0},
        {"0.5 m up: circle at the hero's height", 2.0f, 0.5f, true, true, true, false, k, k},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Chaser e = MakeChaser({0, 0, 0}, 90);
        aitest::Hero hero = MakeHero({c.distance, c.height, 0});
        e.ai->chaseStopDistance = 1.2f;
        e.ai->strafeSideways = c.sideways;
        e.ai->strafeBackward = c.backward;
        e.ai->maxPasses = 1;
        Tick();
        e.agent->speed = 0;
        Hunt(e, hero.go);
        e.ai->canSeeTarget = c.seen;
        ASSERT_TRUE(TickUntil([&] { return e.ai->passes == 1; }, 1));

        const Vec3 goal = e.ai->destination;
        const Vec3 at = hero.go->transform()->position();
        if (c.toHero) {
            EXPECT_NEAR(glm::distance(goal, at), 0, 1e-4f) << goal.x << " " << goal.y << " " << goal.z;
        } else {
            Transform* self = e.go->transform();
            Vec3 want = self->position() + self->right() * (c.right * e.ai->sideSign) + self->forward() * c.ahead;
            if (c.sideways) want.y = at.y;  // the sidestep is measured at the hero's height
            EXPECT_NEAR(glm::distance(goal, want), 0, 1e-3f) << "got " << goal.x << " " << goal.y << " " << goal.z
                                                             << ", want " << want.x << " " << want.y << " " << want.z;
        }
        // The chase's own speed goal and stopping distance (no strike was due: the combo was
        // still empty).
        EXPECT_NEAR(e.agent->speed, math::Lerp(0.0f, 1.0f, 5 * 0.02f), 1e-5f);
        EXPECT_FLOAT_EQ(e.agent->stoppingDistance, 1.2f);
    }
}

// OnStrafeArea step by step, on one enemy: it starts circling only within the strafe distance
// and level with the hero, keeps circling until 2 m beyond, and never circles a hero more than
// 1.5 m above or below it.
TEST_F(EnemyChaseTest, CirclingStartsInsideTheStrafeDistanceAndEndsTwoMetresBeyond) {
    struct Step {
        const char* name;
        Vec3 hero;
        bool seen = true, aggressive = true, patrollingSubPoints = false;
        bool result, circling;
    };
    const Step steps[] = {
        {"4.5 m away, not circling yet", {0, 0, 4.5f}, true, true, false, false, false},
        {"2 m away", {0, 0, 2}, true, true, false, true, true},
        {"back to 4.5 m: still circling", {0, 0, 4.5f}, true, true, false, true, true},
        {"4.9 m", {0, 0, 4.9f}, true, true, false, true, true},
        {"5 m: gone", {0, 0, 5}, true, true, false, false, false},
        {"4.5 m again: not taken up again", {0, 0, 4.5f}, true, true, false, false, false},
        {"2 m but 1.2 m up: not level enough to start", {0, 1.2f, 2}, true, true, false, false, false},
        {"2 m, level", {0, 0, 2}, true, true, false, true, true},
        {"1.6 m up while circling: not circled, still kept", {0, 1.6f, 2}, true, true, false, false, true},
        {"1.4 m up while circling", {0, 1.4f, 2}, true, true, false, true, true},
        {"out of sight: dropped", {0, 0, 2}, false, true, false, false, false},
        {"in sight again", {0, 0, 2}, true, true, false, true, true},
        {"patrolling sub points: no", {0, 0, 2}, true, true, true, false, true},
        {"not aggressive: no", {0, 0, 2}, true, false, false, false, true},
    };
    Chaser e = MakeChaser();
    aitest::Hero hero = MakeHero({0, 0, 4.5f});
    Tick();
    e.ai->currentTarget = hero.go->transform();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        hero.go->transform()->SetPosition(s.hero);
        e.ai->canSeeTarget = s.seen;
        e.ai->agressiveAtFirstSight = s.aggressive;
        e.ai->currentState = s.patrollingSubPoints ? AIStates::PatrolSubPoints : AIStates::Chase;
        EXPECT_EQ(e.ai->OnStrafeArea(), s.result);
        EXPECT_EQ(e.ai->inStrafeArea, s.circling);
    }
    e.ai->currentTarget = nullptr;
    EXPECT_FALSE(e.ai->OnStrafeArea()) << "no target";
}

// The circling side is drawn for 1 to 1.5 s of frame time, and each pass takes one frame time
// off, however long the pass and its pause lasted: the side changes after many more seconds.
TEST_F(EnemyChaseTest, TheCirclingSideTimerLosesOneFrameTimePerPass) {
    constexpr double kFrame = 1.0 / 60.0;
    Chaser e = MakeChaser();
    aitest::Hero hero = MakeHero({0, 0, 2.4f});
    e.ai->minStrafeSwape = 1;
    e.ai->maxStrafeSwape = 1.5f;
    struct Pass {
        double time;
        float timer, side;
    };
    std::vector<Pass> log;
    e.ai->afterPass = [&] { log.push_back({Time::time(), e.ai->strafeTimer, e.ai->sideSign}); };
    testsupport::Step(*world, 1, kFrame);
    Hunt(e, hero.go);
    testsupport::StepSeconds(*world, 40, kFrame);

    ASSERT_GT(log.size(), 150u);
    std::vector<size_t> draws;
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 0 || log[i - 1].timer <= 0) {
            // Drawn afresh.
            EXPECT_GE(log[i].timer, 1.0f);
            EXPECT_LE(log[i].timer, 1.5f);
            draws.push_back(i);
        } else {
            EXPECT_NEAR(log[i].timer, log[i - 1].timer - static_cast<float>(kFrame), 1e-5f);
            EXPECT_EQ(log[i].side, log[i - 1].side) << "the side holds between draws";
        }
    }
    ASSERT_GE(draws.size(), 3u);
    for (size_t d = 1; d < draws.size(); ++d) {
        const Pass& drawn = log[draws[d - 1]];
        const size_t passes = draws[d] - draws[d - 1];
        EXPECT_EQ(passes, static_cast<size_t>(std::ceil(drawn.timer / kFrame - 1e-4)) + 1);
        EXPECT_GT(log[draws[d]].time - drawn.time, 5.0 * drawn.timer) << "passes, not seconds, use it up";
    }
}

}  // namespace
