// Civilian walkers: in order once (then gone), at random for ever, arrival by a whole-metre
// radius, knocked out by a plane, and walkers with nothing to walk to.
#include "../../platform/nav/NavTestSupport.h"
#include "game/objectives/ObjectivesTestSupport.h"
#include "game/objectives/Patrolligpoints.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <set>

using namespace eng;
using game::Patrolligpoints;

namespace {

constexpr double kFrame = 1.0 / 60.0;

GameObject* Point(World& w, const Vec3& at) {
    GameObject* p = w.CreateGameObject("Waypoint");
    p->transform()->SetPosition(at);
    return p;
}

// Runs walkers on a baked mesh with a real agent, for what depends on actual movement. WalkerTest
// below leaves the agent out and checks the waypoint index alone.
class WalkerOnNavTest : public navtest::NavTest {};

TEST_F(WalkerOnNavTest, ASequencedWalkerVisitsItsWaypointsInOrderAndIsGoneJustAfterTheLast) {
    ASSERT_TRUE(Nav().Bake());
    NavMeshAgent* agent = Agent(Vec3(-6, 0, -10));
    Ref<GameObject> go = agent->gameObject();
    auto* w = go->AddComponent<Patrolligpoints>();
    for (Vec3 at : {Vec3(-3, 0, -10), Vec3(3, 0, -9), Vec3(6, 0, -12)}) w->waypoints.push_back(Point(*world, at));
    w->sequenced = true;
    w->speed = 3;
    w->StoppingDistance = 1;
    // Holds the target indices in the order they were seen, starting with the initial one, so four
    // entries mean three arrivals.
    std::vector<int> visited{w->number};
    int lastAt = -1, goneAt = -1;
    float speed = 0;  // the agent's, read while it is still there
    for (int f = 0; f < 60 * 20 && goneAt < 0; ++f) {
        testsupport::Step(*world, 1, kFrame);
        // Here w and agent are raw pointers to components of this object, so the loop must leave
        // before reading them once the object is gone.
        if (!go) {
            goneAt = f;
            break;
        }
        speed = agent->speed;
        if (w->number != visited.back()) visited.push_back(w->number);
        // The fourth entry is the wrap back to 0, which happens on reaching the last waypoint. The
        // delay until removal is measured from this frame.
        if (lastAt < 0 && visited.size() == 4) lastAt = f;
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0})) << "0, 1, 2, then back to 0 on arrival at the last";
    ASSERT_GE(lastAt, 0);
    ASSERT_GE(goneAt, 0);
    // 0.1 s is 6 frames at 60 per second. With the tolerance of 1.5 frames, 5, 6 or 7 pass.
    EXPECT_NEAR((goneAt - lastAt) * kFrame, 0.1, 1.5 * kFrame);
    EXPECT_FLOAT_EQ(speed, 3.0f);
}

TEST_F(WalkerOnNavTest, AStoppedWalkerStandsStill) {
    ASSERT_TRUE(Nav().Bake());
    NavMeshAgent* agent = Agent(Vec3(-6, 0, -10));
    auto* w = agent->gameObject()->AddComponent<Patrolligpoints>();
    // 12 m away, which takes about 4 s at speed 3, so the walker is still under way when it is
    // stopped.
    w->waypoints.push_back(Point(*world, Vec3(6, 0, -10)));
    w->speed = 3;
    testsupport::StepSeconds(*world, 0.5);
    const Vec3 before = agent->transform()->position();
    // Half a second at full speed would be 1.5 m. The low bound leaves room for the agent to
    // accelerate.
    EXPECT_GT(Flat(before, Vec3(-6, 0, -10)), 0.3f) << "walking";
    w->Stop = true;
    testsupport::StepSeconds(*world, 0.5);  // slows to a halt
    const Vec3 halted = agent->transform()->position();
    testsupport::StepSeconds(*world, 1);
    EXPECT_LT(Flat(agent->transform()->position(), halted), 0.05f);
    EXPECT_TRUE(agent->isStopped());
}

class WalkerTest : public objectivestest::PropsFixture {
protected:
    // A walker with no agent standing at the origin: only its counting is under test.
    Patrolligpoints* Walker(const std::vector<Vec3>& points, bool sequenced, int stopping) {
        GameObject* go = Obj("Walker");
        auto* w = go->AddComponent<Patrolligpoints>();
        for (const Vec3& p : points) w->waypoints.push_back(Point(*world, p));
        w->sequenced = sequenced;
        w->StoppingDistance = stopping;
        return w;
    }
};

TEST_F(WalkerTest, AWaypointIsReachedOnlyCloserThanTheStoppingDistance) {
    struct Case {
        float distance;
        bool arrived;
    };
    // The comparison is strict: 1.99 is inside a stopping distance of 2, while exactly 2.0 is not.
    for (Case c : {Case{1.99f, true}, Case{2.0f, false}, Case{2.5f, false}}) {
        SCOPED_TRACE(c.distance);
        // The second waypoint is 9 m from the walker, which cannot move. After an arrival the
        // index therefore stays at 1 however many more frames run.
        Patrolligpoints* w = Walker({Vec3(c.distance, 0, 0), Vec3(9, 0, 0)}, true, 2);
        Frames(2);
        EXPECT_EQ(w->number, c.arrived ? 1 : 0);
        Destroy(w->gameObject());
        Frames(1);
    }
}

TEST_F(WalkerTest, ARandomWalkerPicksEveryWaypointInRangeForEver) {
    // A fixed seed makes the draws repeatable, so the check that 200 frames reach all three
    // indices gives the same result on each run.
    Random::Seed(3);
    // All points under its feet: it arrives every frame and draws again.
    Patrolligpoints* w = Walker({Vec3(0), Vec3(0), Vec3(0)}, false, 1);
    std::set<int> seen;
    for (int f = 0; f < 200; ++f) {
        Frames(1);
        ASSERT_GE(w->number, 0);
        ASSERT_LT(w->number, 3);
        seen.insert(w->number);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(w->gameObject()->activeSelf()) << "a random walker never ends by itself";
}

TEST_F(WalkerTest, AWalkerWithNoWaypointsSaysSoOnceAndStandsStill) {
    for (bool sequenced : {false, true}) {
        SCOPED_TRACE(sequenced ? "sequenced" : "random");
        // A fresh capture for each mode, so the count starts from zero. A message repeated on each
        // frame would show up as about 30 instead of 1.
        LogCapture log;
        Patrolligpoints* w = Walker({}, sequenced, 1);
        Frames(30);
        EXPECT_EQ(log.Count("Patrolligpoints on 'Walker'"), 1);
        EXPECT_EQ(w->number, 0);
        EXPECT_EQ(w->transform()->position(), Vec3(0));
        Destroy(w->gameObject());
        Frames(1);
    }
}

TEST_F(WalkerTest, APlaneCrashingIntoAWalkerKnocksItOutAndItIsGoneTwoAndAHalfSecondsLater) {
    // With the waypoint 20 m off and no agent to move it, the walker never arrives, so its removal
    // can only come from the crash.
    Patrolligpoints* w = Walker({Vec3(0, 0, 20)}, false, 0);
    Ref<GameObject> go = w->gameObject();
    go->AddComponent<CapsuleCollider>()->center = Vec3(0, 0.9f, 0);
    // Kinematic, so the collision does not shove the walker away.
    go->AddComponent<Rigidbody>()->isKinematic = true;
    go->AddComponent<Animator>()->SetController("humanoid");
    Rigidbody* car = Body("Car", "Untagged", -3);
    Frames(2);
    Bump(car, -3);
    EXPECT_FALSE(w->civil_animator->GetCurrentAnimatorStateInfo(0).IsName("KB_HighKO_Air")) << "only planes";
    // The same body hits again with nothing changed but its tag, which proves that the tag
    // decides.
    car->gameObject()->tag = "E_Plane";
    car->transform()->SetPosition(Vec3(-1, 0, 0));
    car->SetVelocity(Vec3(4, 0, 0));
    int hitAt = -1, goneAt = -1;
    for (int f = 0; f < 240 && goneAt < 0; ++f) {
        Frames(1);
        // Tested before the animator is read, because w belongs to the object that may just have
        // gone.
        if (!go)
            goneAt = f;
        else if (hitAt < 0 && w->civil_animator->GetCurrentAnimatorStateInfo(0).IsName("KB_HighKO_Air"))
            hitAt = f;
    }
    ASSERT_GE(hitAt, 0);
    ASSERT_GE(goneAt, 0);
    // 2.5 s is 150 frames, so a gap of 148 to 152 frames passes.
    EXPECT_NEAR((goneAt - hitAt) * kFrame, 2.5, 2.5 * kFrame);
}

}  // namespace
