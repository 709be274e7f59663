// Parked agents (standing ones left out of the crowd's steps): the crowd parameters they are
// given follow settings written straight to them or to others, they follow their objects
// however those are moved, and walkers wake them as they come within reach from any side.
#include "NavTestSupport.h"

#include <DetourCrowd.h>

#include <functional>

using namespace eng;
using testsupport::Step;

namespace {

class NavMeshParkTest : public navtest::NavTest {
protected:
    const dtCrowdAgentParams& Params(NavMeshAgent* a) {
        static const dtCrowdAgentParams none{};
        const dtCrowdAgent* ag = Nav().CrowdAgent(a);
        EXPECT_NE(ag, nullptr) << a->gameObject()->name;
        return ag ? ag->params : none;
    }
};

// Every case parks a stander of its own (well apart from the others), changes one thing by a
// plain write, and checks one frame later that the crowd has it.
TEST_F(NavMeshParkTest, AParkedAgentSeesEachPlainWriteAndMoveOnTheNextFrame) {
    ASSERT_TRUE(Nav().Bake());
    struct Case {
        const char* name;
        Vec3 at;
        std::function<void(NavMeshAgent*)> setup;  // before it parks
        std::function<void(NavMeshAgent*)> poke;
        std::function<void(NavMeshAgent*)> check;
    };
    NavMeshAgent* wide = nullptr;  // the widest agent sets everyone's neighbour range when standing
    Transform* parent = nullptr;
    const Case cases[] = {
        // Narrower: the widest radius, which every standing agent's range depends on, stays.
        {"radius",
         {-12, 0, -12},
         nullptr,
         [](NavMeshAgent* a) { a->radius = 0.3f; },
         [&](NavMeshAgent* a) { EXPECT_FLOAT_EQ(Params(a).radius, 0.3f); }},
        {"height",
         {-6, 0, -12},
         nullptr,
         [](NavMeshAgent* a) { a->height = 1.2f; },
         [&](NavMeshAgent* a) { EXPECT_FLOAT_EQ(Params(a).height, 1.2f); }},
        {"acceleration",
         {6, 0, -12},
         nullptr,
         [](NavMeshAgent* a) { a->acceleration = 3; },
         [&](NavMeshAgent* a) { EXPECT_FLOAT_EQ(Params(a).maxAcceleration, 3.0f); }},
        {"another's radius",
         {12, 0, -12},
         nullptr,
         [&](NavMeshAgent*) { wide->radius = 1.0f; },
         [&](NavMeshAgent* a) {
             // Standing: its own radius (0.5), the widest one's and a margin.
             EXPECT_NEAR(Params(a).collisionQueryRange, 0.5f + 1.0f + 0.1f, 1e-5f);
         }},
        {"moved, followed",
         {-12, 0, 12},
         [](NavMeshAgent* a) { a->updatePosition = false; },
         [](NavMeshAgent* a) {
             a->transform()->SetPosition({-11, 0, 12});
         },
         [&](NavMeshAgent* a) {
             EXPECT_LT(Flat(a->nextPosition(), {-11, 0, 12}), 0.05f);
         }},
        {"moved, moving its object",
         {-6, 0, 12},
         nullptr,
         [](NavMeshAgent* a) {
             a->transform()->SetPosition({-5, 0, 12});
         },
         [&](NavMeshAgent* a) {
             EXPECT_LT(Flat(a->nextPosition(), {-5, 0, 12}), 0.05f);
             EXPECT_LT(Flat(a->transform()->position(), {-5, 0, 12}), 0.05f) << "not put back where it stood";
         }},
        {"its parent moved",
         {6, 0, 12},
         [&](NavMeshAgent* a) {
             parent = world->CreateGameObject("parent")->transform();
             a->transform()->SetParent(parent);
             a->updatePosition = false;
         },
         [&](NavMeshAgent*) {
             parent->SetPosition({0, 0, 1});
         },
         [&](NavMeshAgent* a) {
             EXPECT_LT(Flat(a->nextPosition(), {6, 0, 13}), 0.05f);
         }},
    };
    std::vector<NavMeshAgent*> agents;
    for (const Case& c : cases) {
        agents.push_back(Agent(c.at, c.name));
        if (c.setup) c.setup(agents.back());
    }
    wide = Agent({12, 0, 6}, "wide");
    Step(*world, 10);
    for (size_t k = 0; k < agents.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        ASSERT_EQ(Nav().parkedAgentCount(), agents.size() + 1);
        cases[k].poke(agents[k]);
        Step(*world, 1);
        cases[k].check(agents[k]);
        Step(*world, 10);  // parked again
    }
}

// A walker passing a stander wakes it within a frame of coming within reach: the larger
// neighbour range of the two, the stander's radius and a tenth of a second at the walker's
// speed. Approaches along either axis, from either side, with a wide stander and a fast walker.
TEST_F(NavMeshParkTest, AWalkerWakesAStanderAsItComesWithinReachFromAnySide) {
    ASSERT_TRUE(Nav().Bake());
    struct Case {
        const char* name;
        Vec3 stander;
        float standerRadius;
        Vec3 from, to;
        float speed;
    };
    const Case cases[] = {
        {"ahead, walking +x", {0, 0, 10}, 0.5f, {-13, 0, 10}, {13, 0, 10}, 3.5f},
        {"ahead, walking -x", {0, 0, 10}, 0.5f, {13, 0, 10}, {-13, 0, 10}, 3.5f},
        {"a wide one ahead", {0, 0, 10}, 1.5f, {-13, 0, 10}, {13, 0, 10}, 3.5f},
        {"a wide one ahead, walking -x", {2, 0, 10}, 1.5f, {13, 0, 10}, {-13, 0, 10}, 3.5f},
        {"beside, walking +z", {-8, 0, 0}, 0.5f, {-10, 0, -13}, {-10, 0, 13}, 3.5f},
        {"a fast walker", {0, 0, 10}, 0.5f, {-13, 0, 10}, {13, 0, 10}, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* stander = Agent(c.stander, "stander");
        stander->radius = c.standerRadius;
        NavMeshAgent* walker = Agent(c.from, "walker");
        walker->speed = c.speed;
        walker->acceleration = 100;  // at full speed at once, so the reach is known
        Step(*world, 1);
        ASSERT_TRUE(walker->SetDestination(c.to));
        float before = -1, reachBefore = 0;  // the last frame's distance and reach
        bool woke = false;
        for (int f = 0; f < 900 && !woke; ++f) {
            Step(*world, 1);
            const bool parked = Nav().parkedAgentCount() == 1;
            if (f < 5) continue;  // placing the walker woke everyone; the stander parks again
            if (!parked && before >= 0) {
                woke = true;
                // Tested on last frame's positions: within reach then, out of it a frame before.
                EXPECT_LE(before, reachBefore + 1e-3f);
                EXPECT_GT(before, reachBefore - 0.2f) << "woken late";
            }
            if (parked) {
                ASSERT_EQ(Params(stander).radius, c.standerRadius);
                const dtCrowdAgentParams& w = Params(walker);
                const dtCrowdAgentParams& s = Params(stander);
                reachBefore = std::max(w.collisionQueryRange, s.collisionQueryRange) + s.radius + w.maxSpeed * 0.1f;
                before = Flat(walker->nextPosition(), stander->nextPosition());
            }
        }
        EXPECT_TRUE(woke);
        stander->gameObject()->SetActive(false);
        walker->gameObject()->SetActive(false);
        Step(*world, 1);
    }
}

}  // namespace
