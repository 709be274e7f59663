// The enemy's patrol decisions: which point it heads for, when it registers and leaves, how
// long it stays, the state events, and the enemy that stands off the navigation mesh. The
// tests move the enemies by hand; the walking itself is the locomotion's.
#include "PatrolTestSupport.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "platform/core/Log.h"

#include <cmath>
#include <string>
#include <vector>

using namespace eng;
using namespace Kestrova;
using aitest::Patroller;

namespace {

class EnemyPatrolTest : public aitest::PatrolTest {
protected:
    // A frame in which the enemy has walked to where it was sent.
    void WalkTick(const Patroller& p) {
        // The tick comes first, so a destination chosen during this frame is where the enemy
        // stands at its end; the next tick's passes then find it arrived.
        Tick();
        p.go->transform()->SetPosition(p.ai->destination);
    }
};

TEST_F(EnemyPatrolTest, ASecondEnemyAtAWaypointThatIsFullTurnsToAnotherOne) {
    ASSERT_TRUE(Bake());
    auto* b = Point<vWaypoint>("B", {6, 0, 0});
    auto* a = Point<vWaypoint>("A", {0, 0, 3}, 10);  // maxVisitors 1; the first pick is list entry 1
    vWaypointArea* area = Area({b, a});
    Patroller first = MakePatroller({0, 0, 3}, 0, "First");
    Patroller second = MakePatroller({0, 0, -3}, 0, "Second");
    // Both enemies share one area and so make the same first pick, A, which is entry 1 of {b, a}.
    // That is what makes them compete for its single place.
    first.ai->pathArea = second.ai->pathArea = area;
    Tick();
    SwitchOnAgent(first);
    SwitchOnAgent(second);
    Tick(50);
    ASSERT_TRUE(Registered(a, first));
    EXPECT_EQ(second.ai->targetWaypoint.Get(), a) << "heading for A while it is still away";

    second.go->transform()->SetPosition({0.5f, 0, 3});  // arrives within A's radius
    Tick(50);
    EXPECT_EQ(second.ai->targetWaypoint.Get(), b);
    EXPECT_FALSE(Registered(a, second));
    // One visitor means the full waypoint neither took the second enemy in nor dropped the first
    // to make room.
    ASSERT_EQ(a->visitors.size(), 1u);
    EXPECT_EQ(second.ai->destination, b->position());
}

TEST_F(EnemyPatrolTest, TheStayCountsOneFrameTimePerPassAndOnlyWhileTheAgentWantsNothing) {
    ASSERT_TRUE(Bake());
    auto* b = Point<vWaypoint>("B", {6, 0, 0});
    auto* a = Point<vWaypoint>("A", {0, 0, 3}, 1);
    Patroller p = MakePatroller({0, 0, 2.3f});  // 0.7 m away: within reach, beyond the stopping distance
    p.ai->pathArea = Area({b, a});
    Tick();
    SwitchOnAgent(p);
    Tick(150);
    ASSERT_TRUE(Registered(a, p));
    EXPECT_GT(glm::length(p.agent->desiredVelocity()), 0.0f) << "the agent still wants to walk the last bit";
    // Passes made before the path was planned (the agent wanted nothing yet) may have counted.
    const float left = p.ai->remainingStay;
    // A's stay is 1 s and a pass takes off 0.02 s, so this allows for fewer than five early
    // passes.
    EXPECT_GT(left, 0.9f);
    Tick(150);
    EXPECT_FLOAT_EQ(p.ai->remainingStay, left) << "passes made while walking subtract nothing";

    // Standing exactly on A ends the agent's wish to walk, and with it the pause in the countdown.
    p.go->transform()->SetPosition({0, 0, 3});
    int passes = 0, frames = 0;
    float before = p.ai->remainingStay;
    // The loop ends when the enemy gives up its registration. The cap of 2000 frames, 40 s, only
    // keeps a stay that never ends from hanging the test.
    while (Registered(a, p) && frames < 2000) {
        Tick();
        ++frames;
        // Passes are counted by their effect: a frame in which the remaining stay drops is one
        // pass, and frames between passes leave it unchanged.
        if (p.ai->remainingStay < before) {
            ++passes;
            EXPECT_NEAR(before - p.ai->remainingStay, 0.02f, 1e-5f) << "one frame time per pass";
        }
        before = p.ai->remainingStay;
    }
    // Rounded rather than truncated: 1 s left gives 50 passes, where a quotient a hair under 50
    // would otherwise be cut to 49.
    const int needed = static_cast<int>(std::lround(left / 0.02f));
    EXPECT_FALSE(Registered(a, p));
    EXPECT_GE(passes, needed);
    EXPECT_LE(passes, needed + 1);  // the sum of the frame times may leave a rounding crumb
    // With 50 passes needed this asks for more than 7.5 s on the clock, against a nominal stay of
    // 1 s.
    EXPECT_GT(frames * 0.02f, needed * 0.15f) << "a pass comes every 0.15 s or more: far longer than the stay";
    EXPECT_EQ(p.ai->targetWaypoint.Get(), b);
}

TEST_F(EnemyPatrolTest, AnEnemyWalksItsWaypointsAndTheSubPointsOfEachInOrder) {
    ASSERT_TRUE(Bake());
    // A short stay keeps each registration for one pass, so the test sees it.
    auto* w0 = Point<vWaypoint>("W0", {0, 0, 4}, 0.01f);
    auto* w1 = Point<vWaypoint>("W1", {0, 0, -4}, 0.01f);
    auto* s0 = Point("S0", {3, 0, 4}, 0.01f);
    auto* s1 = Point("S1", {-3, 0, 4}, 0.01f);
    // Only W0 has sub points, so the route goes straight on from W1 but makes a detour after W0.
    w0->subPoints = {Ref<vPoint>(s0), Ref<vPoint>(s1)};
    Patroller p = MakePatroller({0, 0, 0});
    p.ai->pathArea = Area({w0, w1});
    Tick();
    SwitchOnAgent(p);

    const vPoint* points[] = {w0, w1, s0, s1};
    const char* names[] = {"W0", "W1", "S0", "S1"};
    std::vector<std::string> entered;
    bool was[4] = {};
    bool w0HeldDuringSubPoints = true;
    // Eight entries are two full rounds, so the return from the last sub point to W1 is covered
    // too. The frame limit is 30 s.
    for (int f = 0; f < 1500 && entered.size() < 8; ++f) {
        WalkTick(p);
        for (int i = 0; i < 4; ++i) {
            const bool is = Registered(points[i], p);
            // Only the change from unregistered to registered is logged, so W0, held while S1 and
            // S0 are walked, appears once per round.
            if (is && !was[i]) entered.emplace_back(names[i]);
            was[i] = is;
        }
        if (was[2] || was[3]) w0HeldDuringSubPoints &= was[0];
    }
    // Both lists start at entry 1 and wrap to entry 0: W1 then W0, and within W0 S1 then S0.
    const std::vector<std::string> expected = {"W1", "W0", "S1", "S0", "W1", "W0", "S1", "S0"};
    EXPECT_EQ(entered, expected);
    EXPECT_TRUE(w0HeldDuringSubPoints) << "the waypoint stays taken while its sub points are walked";
}

TEST_F(EnemyPatrolTest, WithoutAnAreaTheEnemyGoesBackToWhereItStarted) {
    ASSERT_TRUE(Bake());
    Patroller p = MakePatroller({2, 0, 2});
    p.ai->currentState = AIStates::Idle;
    Tick();
    SwitchOnAgent(p);
    Tick(20);
    EXPECT_EQ(p.ai->currentState, AIStates::Idle) << "at the start there is nothing to do";
    p.go->transform()->SetPosition({5, 0, 5});  // pushed away
    Tick(40);
    EXPECT_EQ(p.ai->currentState, AIStates::PatrolWaypoints);
    // The enemy's own destination must equal the start exactly, while the agent's copy is given
    // 0.2 m of tolerance below.
    EXPECT_EQ(p.ai->destination, Vec3(2, 0, 2));
    EXPECT_LT(glm::distance(p.agent->destination(), Vec3(2, 0, 2)), 0.2f) << "handed to the agent";
    EXPECT_EQ(p.agent->stoppingDistance, p.ai->patrollingStopDistance);
}

TEST_F(EnemyPatrolTest, StateEventsAreRaisedOnlyWhenADifferentStateIsEntered) {
    ASSERT_TRUE(Bake());
    Patroller p = MakePatroller({0, 0, 0});
    p.ai->currentState = AIStates::Idle;
    int idle = 0, patrol = 0, chase = 0;
    // The listeners are added before the first tick, so an event raised while the enemy starts up
    // would be counted as well.
    p.ai->onIdle.AddListener([&] { ++idle; });
    p.ai->onPatrol.AddListener([&] { ++patrol; });
    p.ai->onChase.AddListener([&] { ++chase; });
    Tick();
    SwitchOnAgent(p);
    struct Step {
        const char* name;
        AIStates state;
        bool locked;
        int idle, patrol, chase;  // totals after the step
    };
    const Step steps[] = {
        {"first Idle: nothing", AIStates::Idle, false, 0, 0, 0},
        {"waypoints", AIStates::PatrolWaypoints, false, 0, 1, 0},
        {"sub points after waypoints", AIStates::PatrolSubPoints, false, 0, 2, 0},
        {"locked: no dispatch", AIStates::PatrolWaypoints, true, 0, 2, 0},
        // With no target the chase pass itself turns the enemy back to Idle.
        {"chase without a target, then idle", AIStates::Chase, false, 1, 2, 1},
        {"idle again", AIStates::Idle, false, 1, 2, 1},
    };
    // The rows run on one enemy and build on each other: the last expects no new idle event
    // because the chase row already left the enemy in Idle.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        p.ai->currentState = s.state;
        p.ai->lockMovement = s.locked;
        // 30 ticks are 0.6 s, room for several passes in the same state, so a total that rises by
        // one also shows that the event is not repeated.
        Tick(30);
        EXPECT_EQ(idle, s.idle);
        EXPECT_EQ(patrol, s.patrol);
        EXPECT_EQ(chase, s.chase);
    }
}

TEST_F(EnemyPatrolTest, AnEnemyOffTheMeshLeavesPlayWithoutCountingAsAKill) {
    struct Case {
        const char* name;
        bool ground, agentOn, offMesh, ragdolled, inLevel;  // ground: walkable geometry to bake
        bool removed;
    };
    // Each row differs from "off the mesh in a level" in exactly one flag, so a wrong result
    // points to the condition that caused it.
    const Case cases[] = {
        {"agent not switched on yet", true, false, true, false, true, false},
        {"nothing to bake a mesh from", false, true, true, false, true, false},
        {"on the mesh", true, true, false, false, true, false},
        {"ragdolled", true, true, true, true, true, false},
        {"off the mesh in a level", true, true, true, false, true, true},
        {"off the mesh outside a level", true, true, true, false, false, true},
    };
    const std::string warning = "Missing NavMesh Bake, character will die - Please Bake your navmesh again!";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        // These counters are static and outlive the world, so each row has to clear them itself.
        v_AIMotor::kill = v_AIMotor::enemy_kill = v_AIMotor::enemyscore = 0;
        GameObject* level = world->CreateGameObject("Level 7");
        level->AddComponent<level_setting>()->enemies = 3;
        if (c.ground) {
            MakeGround();
            ASSERT_TRUE(Bake());
        }
        Patroller p = MakePatroller(c.offMesh ? Vec3(100, 0, 0) : Vec3(0, 0, 0), 0, "Enemy 2");
        if (c.inLevel) p.go->transform()->SetParent(level->transform());
        LogCapture log;
        Tick();
        // Pins the count before the agent is switched on, so a 2 at the end can only come from the
        // enemy's removal.
        ASSERT_EQ(level_setting::enemies_count, 3);
        if (c.agentOn) SwitchOnAgent(p);
        if (c.ragdolled) {
            p.ai->EnableRagdoll();
            // Switched on after the ragdoll, so that this row tests the ragdoll and not a disabled
            // agent, which the first row covers.
            p.agent->SetEnabled(true);
        }
        Tick(30);
        EXPECT_EQ(log.Count(warning), c.removed ? 1 : 0);
        EXPECT_EQ(p.ai->isDead, c.removed);
        EXPECT_EQ(v_AIMotor::kill, 0);
        EXPECT_EQ(v_AIMotor::enemy_kill, 0);
        EXPECT_EQ(v_AIMotor::enemyscore, 0);
        EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Score, 0), 0) << "no coins";
        // Only an enemy belonging to a level lowers its count; one removed outside it leaves the 3
        // alone.
        EXPECT_EQ(level_setting::enemies_count, c.removed && c.inLevel ? 2 : 3);
        if (c.removed) {
            const std::string where = c.inLevel ? "'Enemy 2' of 'Level 7'" : "'Enemy 2' of scene";
            EXPECT_TRUE(log.Contains(where)) << "the second line names the enemy and where it is";
        }
    }
}

TEST_F(EnemyPatrolTest, TheRoutinesEndWithTheEnemysComponents) {
    Patroller p = MakePatroller({0, 0, 0});
    Tick();
    const size_t running = world->RoutineCount();
    // Also keeps the unsigned subtraction below from wrapping round.
    EXPECT_GE(running, 3u);
    p.ai->RemoveComponents();
    Tick(2);
    // Exactly three must go: fewer would leave a routine running for an enemy without components,
    // more would mean that others were stopped too.
    EXPECT_EQ(world->RoutineCount(), running - 3);
}

}  // namespace
