/*
 * Agents are set walking on a baked mesh with a wall in its middle, the world is stepped at 60
 * frames a second, and the tests check where the agents end up and what they report on the way.
 * SetDestination only files a request; the crowd plans it during later steps, so a path is looked
 * for after some frames have run. An agent either moves its object itself or, with updatePosition
 * off, offers desiredVelocity for the test to apply. The later tests deal with the crowd as a
 * whole: how it grows, and how standing agents are parked and woken.
 */
#include "NavTestSupport.h"

#include <chrono>

using namespace eng;
using testsupport::Step;

namespace {

class NavMeshAgentTest : public navtest::NavTest {
protected:
    // Runs frames until the agent has stood still for half a second or `seconds` passed,
    // checking every frame that it never walked through the wall.
    void WalkAndWatchTheWall(NavMeshAgent* a, float seconds) {
        Vec3 prev = a->transform()->position();
        int still = 0;
        // 30 still frames are the half second. An agent that has not set off yet counts as still
        // too, so step the world until it moves before calling this.
        for (int f = 0; f < static_cast<int>(seconds * 60) && still < 30; ++f) {
            Step(*world, 1);
            const Vec3 p = a->transform()->position();
            // Checked first because comparisons with NaN are false: a broken position would slip
            // through the wall test below.
            ASSERT_TRUE(Finite(p));
            EXPECT_FALSE(std::abs(p.x) < navtest::kWallHalfX && std::abs(p.z) < navtest::kWallHalfZ)
                << "inside the wall at " << p.x << ", " << p.z;
            // A change of sign in x means the wall's line was crossed between two frames. This
            // catches a step long enough to jump over the wall without ever being seen inside it.
            if ((prev.x < 0) != (p.x < 0)) {
                EXPECT_GT(std::abs(p.z), navtest::kWallHalfZ) << "crossed the wall line at z " << p.z;
            }
            // Only an unbroken run of still frames counts; a single frame of movement starts it
            // again from 0.
            still = glm::length(p - prev) < 1e-5f ? still + 1 : 0;
            prev = p;
        }
    }
};

TEST_F(NavMeshAgentTest, AgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
    for (bool braking : {true, false}) {
        SCOPED_TRACE(braking ? "braking to stop there" : "stopping on arrival");
        NavMeshAgent* a = Agent({-4, 0, 0.5f});
        a->stoppingDistance = 0.5f;
        a->autoBraking = braking;
        // Start and target share z 0.5 on opposite sides of the wall, so the straight line between
        // them runs through it and only a detour can get there.
        const Vec3 target{4, 0, 0.5f};
        ASSERT_TRUE(a->SetDestination(target));
        EXPECT_TRUE(a->pathPending()) << "the request is planned by the crowd, not at once";

        Step(*world, 20);
        ASSERT_TRUE(a->hasPath());
        EXPECT_FALSE(a->pathPending());
        EXPECT_GT(a->remainingDistance(), 10.0f) << "the way round the wall is longer than the 8 m straight line";
        EXPECT_GT(glm::length(a->velocity()), 1.0f);
        // Turning toward the motion at 120 degrees a second has caught up after a third of a second.
        EXPECT_LT(math::Angle(a->transform()->forward(), Vec3(a->velocity().x, 0, a->velocity().z)), 30.0f);

        WalkAndWatchTheWall(a, 12);
        const Vec3 end = a->transform()->position();
        EXPECT_LE(Flat(end, target), 0.5f + 0.05f);
        // The lower bound is loose, as the agent may roll a little past 0.5, but it rules out one
        // that ignored the distance and went on to the point.
        EXPECT_GT(Flat(end, target), 0.2f) << "stopped at its stopping distance, not on the point";
        EXPECT_NEAR(end.y, 0.0f, 0.2f) << "stands on the ground's top";
        EXPECT_EQ(a->desiredVelocity(), Vec3(0));
        EXPECT_LT(glm::length(a->velocity()), 0.01f);
        EXPECT_LE(a->remainingDistance(), 0.55f);
        // Arriving does not clear the path, so hasPath cannot be used to tell whether an agent is
        // still on its way.
        EXPECT_TRUE(a->hasPath());
        // The second round starts from the same spot, so the first agent has to be gone, or the
        // new one would have to steer round it. The step lets the removal reach the crowd.
        Destroy(a->gameObject());
        Step(*world, 1);
    }
}

TEST_F(NavMeshAgentTest, StoppedAgentHoldsItsPathAndResumeTakesItToTheEnd) {
    NavMeshAgent* a = Agent({-4, 0, -8});
    const Vec3 target{6, 0, -8};
    ASSERT_TRUE(a->SetDestination(target));
    Step(*world, 30);
    ASSERT_GT(glm::length(a->velocity()), 1.0f);

    a->Stop();
    // A second to slow down in: stopping is not instant, so the resting place is noted only after
    // this.
    Step(*world, 60);
    EXPECT_TRUE(a->isStopped());
    EXPECT_EQ(a->desiredVelocity(), Vec3(0));
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    const Vec3 held = a->transform()->position();
    Step(*world, 30);
    // Less than a millimetre in half a second: the agent must not creep along the path it still
    // holds.
    EXPECT_LT(glm::length(a->transform()->position() - held), 1e-3f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(held.x, 4.0f) << "stopped well before the end";

    a->Resume();
    Step(*world, 2);
    EXPECT_GT(glm::length(a->desiredVelocity()), 0.5f);
    Step(*world, 300);
    EXPECT_LE(Flat(a->transform()->position(), target), 0.1f);
    EXPECT_EQ(a->desiredVelocity(), Vec3(0));
}

TEST_F(NavMeshAgentTest, AgentWithoutUpdatePositionPlansAlongThePathAndLeavesTheObjectAlone) {
    NavMeshAgent* a = Agent({-4, 0, 0.5f});
    // From here on the agent only plans. The object stays put until the test moves it, which is
    // why position and rotation are later compared exactly.
    a->updatePosition = false;
    a->updateRotation = false;
    a->stoppingDistance = 0.5f;
    const Vec3 start = a->transform()->position();
    const Quat turn = a->transform()->rotation();
    const Vec3 target{4, 0, 0.5f};
    ASSERT_TRUE(a->SetDestination(target));
    Step(*world, 20);

    ASSERT_TRUE(a->hasPath());
    const Vec3 want = a->desiredVelocity();
    EXPECT_GT(glm::length(want), 1.0f);
    // The first leg heads for the wall's +z end, not straight through the wall along +x.
    EXPECT_GT(want.x, 0.0f);
    // A sideways share above half the speed means a heading more than 30 degrees off the x axis
    // (sin 30 = 0.5).
    EXPECT_GT(want.z, 0.5f * glm::length(want));
    EXPECT_GT(a->remainingDistance(), 10.0f);
    EXPECT_EQ(a->transform()->position(), start);
    EXPECT_EQ(a->transform()->rotation(), turn);

    // The object's own locomotion follows the wish; the agent follows the object.
    Vec3 prev = start;
    for (int f = 0; f < 600; ++f) {
        const Vec3 v = a->desiredVelocity();
        // desiredVelocity is in metres per second, so a sixtieth of it is one frame's move. Its y
        // is dropped to keep the object at its own height.
        a->transform()->SetPosition(a->transform()->position() + Vec3(v.x, 0, v.z) / 60.0f);
        Step(*world, 1);
        const Vec3 p = a->transform()->position();
        if ((prev.x < 0) != (p.x < 0)) {
            EXPECT_GT(std::abs(p.z), navtest::kWallHalfZ);
        }
        EXPECT_LT(Flat(a->nextPosition(), p), 0.2f) << "the simulated position keeps to the object";
        prev = p;
    }
    EXPECT_LE(Flat(prev, target), 0.55f);
    EXPECT_EQ(a->desiredVelocity(), Vec3(0));
}

TEST_F(NavMeshAgentTest, SpeedScaleSetsTheCrowdsSpeedInMetresPerSecond) {
    // An owner that keeps speed as a fraction (1 = its run) and moves the object itself.
    NavMeshAgent* a = Agent({-6, 0, -8});
    a->updatePosition = false;
    a->updateRotation = false;
    // The product is what counts: 1 x 3 = 3 metres a second.
    a->speed = 1;
    a->speedScale = 3;
    a->acceleration = 8;
    const Vec3 target{6, 0, -8};
    ASSERT_TRUE(a->SetDestination(target));
    Step(*world, 20);
    EXPECT_NEAR(glm::length(a->desiredVelocity()), 3.0f, 0.1f) << "speed x speedScale on the straight";
    // Starts far too high, so that a walk which never moves inside the last 0.3 m fails the final
    // check instead of passing unmeasured.
    float slowest = 1e9f;
    for (int f = 0; f < 600 && glm::length(a->desiredVelocity()) > 0; ++f) {
        const Vec3 v = a->desiredVelocity();
        a->transform()->SetPosition(a->transform()->position() + Vec3(v.x, 0, v.z) / 60.0f);
        Step(*world, 1);
        // The last stretch is walked slowly, whatever the scaled top speed.
        if (Flat(a->transform()->position(), target) < 0.3f && glm::length(a->desiredVelocity()) > 0)
            slowest = std::min(slowest, glm::length(a->desiredVelocity()));
    }
    EXPECT_EQ(a->desiredVelocity(), Vec3(0));
    EXPECT_LE(Flat(a->transform()->position(), target), 0.1f);
    EXPECT_LT(slowest, 2.2f) << "came in at full speed";
}

TEST_F(NavMeshAgentTest, AgentWarpedOffTheMeshReportsItAndComesBackWithAWarpOnto) {
    NavMeshAgent* a = Agent({-4, 0, -8});
    ASSERT_TRUE(a->SetDestination({6, 0, -8}));
    Step(*world, 10);
    ASSERT_TRUE(a->isOnNavMesh());

    // The warp reports failure but still moves the object: it is found at (100, 0, 100) further
    // down. What the agent loses is its place on the mesh, and its path with it.
    EXPECT_FALSE(a->Warp({100, 0, 100}));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->SetDestination({6, 0, -8}));
    EXPECT_TRUE(std::isinf(a->remainingDistance()));
    Step(*world, 30);
    EXPECT_EQ(a->transform()->position(), Vec3(100, 0, 100));
    EXPECT_EQ(a->desiredVelocity(), Vec3(0));

    EXPECT_TRUE(a->Warp({-4, 0.3f, 8}));
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform()->position().y, 0.0f, 0.2f) << "placed on the surface";
    EXPECT_FALSE(a->hasPath()) << "a warp clears the path";
    EXPECT_TRUE(a->SetDestination({4, 0, 8}));
    Step(*world, 240);
    EXPECT_LE(Flat(a->transform()->position(), {4, 0, 8}), 0.1f);
}

TEST_F(NavMeshAgentTest, AgentPlacedOffTheMeshSaysSoOnceAndJoinsWhenItsObjectIsMovedOnto) {
    LogCapture log;
    NavMeshAgent* a = Agent({40, 0, 40}, "Stray");
    EXPECT_FALSE(a->isOnNavMesh());
    // Refused without a further log line: the count below covers this call as well as the sixty
    // frames.
    EXPECT_FALSE(a->SetDestination({0, 0, -8}));
    Step(*world, 60);
    EXPECT_EQ(log.Count("agent on \"Stray\""), 1) << "one line, not one per frame";
    EXPECT_EQ(a->transform()->position(), Vec3(40, 0, 40));
    EXPECT_EQ(a->velocity(), Vec3(0));

    // A plain move of the object, with no Warp: the agent must find out during the next step that
    // there is mesh under it.
    a->transform()->SetPosition({-4, 0, -8});
    Step(*world, 1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({0, 0, -8}));
}

struct OffMeshDestination {
    const char* what;
    Vec3 target;
    bool accepted;
};

TEST_F(NavMeshAgentTest, DestinationOffTheMeshSnapsNearbyOrKeepsTheCurrentPath) {
    const OffMeshDestination cases[] = {
        {"beyond the ground's edge", {16, 0, -8}, true},
        {"inside the wall", {0, 1, 0}, true},
        {"far from any ground", {100, 0, 100}, false},
        {"high above the ground", {4, 12, -8}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent* a = Agent({-4, 0, -8});
        const Vec3 first{-4, 0, 8};
        ASSERT_TRUE(a->SetDestination(first));
        Step(*world, 5);
        // Read back from the agent rather than taken from `first`, because an accepted destination
        // may have been snapped to the mesh.
        const Vec3 before = a->destination();

        EXPECT_EQ(a->SetDestination(c.target), c.accepted);
        if (c.accepted) {
            const Vec3 d = a->destination();
            EXPECT_LT(Flat(d, c.target), 2.0f) << "snapped to the nearest mesh point";
            EXPECT_NEAR(d.y, 0.0f, 0.2f);
            // Next to the wall the snapped point must also keep 0.4 m clear of its long faces, not
            // merely lie outside it.
            EXPECT_FALSE(std::abs(d.x) < navtest::kWallHalfX + 0.4f && std::abs(d.z) < navtest::kWallHalfZ);
            EXPECT_LE(std::abs(d.x), 15.0f);
            Step(*world, 600);
            EXPECT_LE(Flat(a->transform()->position(), d), 0.1f);
        } else {
            // A refused request must leave the earlier one untouched, so the comparison is exact.
            EXPECT_EQ(a->destination(), before);
            EXPECT_TRUE(a->hasPath() || a->pathPending());
            Step(*world, 600);
            EXPECT_LE(Flat(a->transform()->position(), first), 0.1f) << "kept walking to the old destination";
        }
        Destroy(a->gameObject());
        Step(*world, 1);
    }
}

TEST_F(NavMeshAgentTest, HundredRequestsInOneFrameAreQueuedAndAllAgentsGetTheirPaths) {
    ASSERT_TRUE(Nav().Bake());
    // The 100 agents below only prove the growth if the crowd starts out smaller.
    ASSERT_EQ(Nav().crowdCapacity(), 64);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) agents.push_back(Agent({-13.0f + 1.3f * i, 0, -13.0f + 2.6f * j}));
    for (size_t k = 0; k < agents.size(); ++k) {
        const Vec3 p = agents[k]->transform()->position();
        // Each target is the agent's own place mirrored in x. The grid runs from x -13 to -1.3, so
        // every agent has to reach the other side, 1.3 to 13.
        ASSERT_TRUE(agents[k]->SetDestination({-p.x, 0, p.z})) << k;
    }
    EXPECT_GE(Nav().crowdCapacity(), 100) << "the crowd grew to hold them all";

    double slowest = 0;
    int frames = 0;
    // A path alone is not enough: an agent with a request still waiting is not served yet.
    auto done = [&] {
        for (auto* a : agents)
            if (!a->hasPath() || a->pathPending()) return false;
        return true;
    };
    while (!done() && frames < 600) {
        const auto t0 = std::chrono::steady_clock::now();
        Step(*world, 1);
        // Real time, not game time: the worst single frame shows whether planning is spread over
        // the frames or done in one go.
        slowest =
            std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
    }
    EXPECT_TRUE(done()) << "after " << frames << " frames";
    EXPECT_LT(slowest, 100.0) << "milliseconds for the worst frame";
    for (auto* a : agents) EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, CopiedAgentGetsItsOwnPlaceOnTheMesh) {
    NavMeshAgent* a = Agent({-4, 0, -8});
    a->speed = 2;
    ASSERT_TRUE(a->SetDestination({6, 0, -8}));
    Step(*world, 5);
    GameObject* go = world->CreateGameObject("Copy");
    go->transform()->SetPosition({-4, 0, 8});
    // The original is cloned in mid-walk, so the copy would show it if it had taken over the path
    // or the crowd slot. Settings such as speed do come along.
    auto* b = static_cast<NavMeshAgent*>(go->Attach(Registry::Get().Clone(*a)));
    EXPECT_EQ(b->speed, 2.0f);
    EXPECT_FALSE(b->hasPath()) << "the path stays with the original";
    EXPECT_TRUE(b->isOnNavMesh());
    ASSERT_TRUE(b->SetDestination({4, 0, 8}));
    Step(*world, 400);
    EXPECT_LE(Flat(a->transform()->position(), {6, 0, -8}), 0.1f);
    EXPECT_LE(Flat(b->transform()->position(), {4, 0, 8}), 0.1f);
}

// Standing agents drop out of the crowd's steps; whatever could move one brings it back: a
// walker coming near (who must still steer round it), a destination, or new agents needing slots.
TEST_F(NavMeshAgentTest, StandingAgentsSitOutTheCrowdsStepsUntilSomethingCouldMoveThem) {
    ASSERT_TRUE(Nav().Bake());
    ASSERT_EQ(Nav().crowdCapacity(), 64);
    // A full crowd of standers, in a block well off the wall, and a row across the walker's way.
    std::vector<NavMeshAgent*> standers;
    // 8 x 7 = 56 agents in the block and 8 in the row fill the 64 slots exactly. The row therefore
    // has the indices from 56 up, which the loop over the nearest stander relies on.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 7; ++j) standers.push_back(Agent({-13.0f + 1.5f * i, 0, -13.0f + 1.5f * j}, "Block"));
    for (float x : {-2.0f, 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f}) standers.push_back(Agent({x, 0, 8}, "Row"));
    ASSERT_EQ(standers.size(), 64u);
    Step(*world, 10);
    EXPECT_EQ(Nav().parkedAgentCount(), standers.size());

    // One more agent needs a slot of a full crowd: nobody parked loses theirs.
    NavMeshAgent* walker = Agent({-8, 0, 8.3f});
    Step(*world, 1);
    EXPECT_GE(Nav().crowdCapacity(), 65);
    for (NavMeshAgent* a : standers) {
        ASSERT_TRUE(a->isOnNavMesh());
        // An agent that lost its slot and was put back elsewhere would have a simulated position
        // away from its object.
        EXPECT_LT(Flat(a->nextPosition(), a->transform()->position()), 0.05f) << a->gameObject()->name;
    }

    // The walker crosses the row: the ones it nears wake and it steers round them (a parked
    // agent it could not see would be walked through, centre to centre).
    const Vec3 goal{14, 0, 8.3f};
    // The goal's line passes 0.3 m beside the centres of the row. Keeping more than 0.6 m away, as
    // checked below, is possible only by steering round them.
    ASSERT_TRUE(walker->SetDestination(goal));
    float nearest = 1e9f;
    size_t fewestParked = standers.size();
    for (int f = 0; f < 600 && Flat(walker->transform()->position(), goal) > 0.1f; ++f) {
        Step(*world, 1);
        fewestParked = std::min(fewestParked, Nav().parkedAgentCount());
        for (size_t k = 56; k < standers.size(); ++k)
            nearest = std::min(nearest, Flat(walker->transform()->position(), standers[k]->transform()->position()));
    }
    // Wider than the loop's own 0.1, since the loop may also end on its frame limit while the
    // walker is still settling.
    EXPECT_LE(Flat(walker->transform()->position(), goal), 0.6f);
    EXPECT_LT(fewestParked, standers.size()) << "the row was woken as the walker came";
    EXPECT_GT(nearest, 0.6f) << "metres between the walker and a stander at the closest";

    // Once the row stands again it sits out again; a destination wakes one and takes it there.
    Step(*world, 60);
    // (The walker, still easing onto its goal, keeps the stander beside it awake.)
    EXPECT_GE(Nav().parkedAgentCount(), standers.size() - 1);
    NavMeshAgent* mover = standers.back();
    ASSERT_TRUE(mover->SetDestination({12, 0, 12}));
    Step(*world, 120);
    EXPECT_LE(Flat(mover->transform()->position(), {12, 0, 12}), 0.1f);
}

// A parked agent is left alone while nothing it steers by changes; settings written straight
// to it (no call that wakes it) must still be seen: each case holds a stander still, parks it,
// then lets it go by a plain write.
TEST_F(NavMeshAgentTest, ParkedAgentsSeeSettingsWrittenWithoutACall) {
    ASSERT_TRUE(Nav().Bake());
    struct Case {
        const char* name;
        float z;
        void (*hold)(NavMeshAgent*);
        void (*release)(NavMeshAgent*);
    };
    // Each agent has a lane of its own in z and 16 m to walk. Every hold keeps it at the start in
    // a different way: a stopping distance of 100, for example, is more than the 16 m, so the
    // agent counts as arrived before it sets off.
    const Case cases[] = {
        {"stopped", 8, [](NavMeshAgent* a) { a->SetIsStopped(true); }, [](NavMeshAgent* a) { a->SetIsStopped(false); }},
        {"speed", -8, [](NavMeshAgent* a) { a->speed = 0; }, [](NavMeshAgent* a) { a->speed = 3.5f; }},
        {"held", -12, [](NavMeshAgent* a) { a->SetHeldAtGoal(true); },
         [](NavMeshAgent* a) { a->SetHeldAtGoal(false); }},
        {"speedScale", 14, [](NavMeshAgent* a) { a->speedScale = 0; }, [](NavMeshAgent* a) { a->speedScale = 1; }},
        {"stoppingDistance", -14, [](NavMeshAgent* a) { a->stoppingDistance = 100; },
         [](NavMeshAgent* a) { a->stoppingDistance = 0; }},
    };
    std::vector<NavMeshAgent*> agents;
    for (const Case& c : cases) {
        NavMeshAgent* a = Agent({-8, 0, c.z}, c.name);
        c.hold(a);
        agents.push_back(a);
    }
    // One that follows its object rather than moving it, moved by someone else while parked.
    NavMeshAgent* follower = Agent({-8, 0, 12}, "follower");
    follower->updatePosition = false;
    Step(*world, 1);
    // The destinations are given while the holds are in force, so each agent has somewhere to go
    // and only its setting keeps it standing.
    for (size_t k = 0; k < agents.size(); ++k) ASSERT_TRUE(agents[k]->SetDestination({8, 0, cases[k].z}));
    Step(*world, 30);
    // The one extra is the follower, which stands because it was never given a destination.
    ASSERT_EQ(Nav().parkedAgentCount(), agents.size() + 1);
    for (size_t k = 0; k < agents.size(); ++k)
        EXPECT_LT(Flat(agents[k]->transform()->position(), {-8, 0, cases[k].z}), 0.01f) << cases[k].name;

    for (size_t k = 0; k < agents.size(); ++k) cases[k].release(agents[k]);
    // Moved 2 m by hand while parked. Nothing on the agent is called, so it has to notice the
    // object's new position by itself.
    follower->transform()->SetPosition({-6, 0, 12});
    Step(*world, 2);
    EXPECT_LT(Flat(follower->nextPosition(), {-6, 0, 12}), 0.05f) << "the follower went with its object";
    Step(*world, 600);
    for (size_t k = 0; k < agents.size(); ++k)
        EXPECT_LE(Flat(agents[k]->transform()->position(), {8, 0, cases[k].z}), 0.25f) << cases[k].name;
}

}  // namespace
