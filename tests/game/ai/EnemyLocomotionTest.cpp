// The enemy's locomotion on a real navmesh with real physics: the agent's wish moves the body
// around obstacles and it stops where it should without sliding or stepping back and forth,
// enemies crossing stay on the ground, strafing faces the target while stepping sideways, held
// enemies stay put, and the animator hears how the enemy moves.
#include "AITestSupport.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"

#include <cmath>
#include <filesystem>

using namespace eng;
using namespace Kestrova;
using aitest::AITest;

namespace {

constexpr float kStop = 0.5f;  // the agent's stopping distance in these tests

// The enemy with the parts its routines reach: what a patrol or chase pass would set. The
// tests stand in for those passes, so the enemy's own routines are stopped once it has started
// (a patrol pass would otherwise pull the speed back to a walk and send it home, and a chase
// pass that does not see the target would stop the strafing the test asks for).
class Walker : public v_AIController {
public:
    void Start() override {
        v_AIController::Start();
        StopAllCoroutines();
    }
    NavMeshAgent* agent() { return agent_.Get(); }
    // As the destination routine does: the motor's destination handed to the agent. The start
    // position goes along, so a patrol with no waypoints heads for the same point.
    bool GoTo(Vec3 p, float speed) {
        destination = startPosition = p;
        agent_->speed = speed;
        return agent_->SetDestination(p);
    }
};

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
float FlatSpeed(const Rigidbody* b) { return std::hypot(b->velocity().x, b->velocity().z); }
// Degrees between the enemy's facing and the way to `p`, on the ground plane.
float FacingError(const Transform* t, Vec3 p) {
    Vec3 to = p - t->position(), f = t->forward();
    to.y = f.y = 0;
    return math::Angle(f, to);
}

class EnemyLocomotionTest : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        // The game's own enemy controller, so the locomotion states and parameters are real.
        std::filesystem::copy_file(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators" / "enemy.json",
                                   dir.path() / "enemy.json");
        // A wall across the middle: x in [-0.25, 0.25], z in [-4, 4], 2 m high.
        GameObject* wall = world->CreateGameObject("Wall");
        wall->transform()->SetPosition({0, 1, 0});
        wall->AddComponent<BoxCollider>()->size = {0.5f, 2, 8};
    }

    // Built as the enemy template is: capsule 0.3 m x 1.8 m, frozen rotation, agent 0.35 m.
    Walker* MakeWalker(Vec3 pos, Vec3 euler = Vec3(0)) {
        GameObject* go = world->CreateGameObject("Walker");
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        AddTemplateEnemyBody(go);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.35f;
        agent->height = 1.8f;
        agent->acceleration = 8;
        agent->angularSpeed = 360;
        agent->stoppingDistance = kStop;
        auto* w = go->AddComponent<Walker>();
        w->chanceToRoll = 0;
        w->chanceToBlockAttack = 0;
        return w;
    }
    static Rigidbody* Body(Walker* w) { return w->GetComponent<Rigidbody>(); }
    static Animator* Anim(Walker* w) { return w->GetComponent<Animator>(); }
};

struct WalkCase {
    const char* name;
    float agentSpeed;
    float mps;  // the speed the body should reach on the straight
    Vec3 start, goal;
};

TEST_F(EnemyLocomotionTest, WalksAroundTheWallAndStopsWithoutSlidingOrSteppingBack) {
    const WalkCase cases[] = {
        {"walk", 0.5f, 1.5f, {-4, 0, 0.5f}, {4, 0, 0.5f}},
        {"run", 1.0f, 4.0f, {-4, 0, 0.5f}, {4, 0, 0.5f}},
        // 2 m apart as the crow flies, 8 m round the wall: the walk leads away from the goal.
        {"run to a goal just behind the wall", 1.0f, 4.0f, {-1, 0, 0}, {1, 0, 0}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Walker* w = MakeWalker(c.start, {0, 90, 0});
        Tick(2);
        ASSERT_TRUE(w->agent()->enabled()) << "standing on the ground switches the agent on";
        ASSERT_TRUE(w->agent()->isOnNavMesh());
        const Vec3 goal = c.goal;
        ASSERT_TRUE(w->GoTo(goal, c.agentSpeed));

        Transform* t = w->transform();
        Rigidbody* body = Body(w);
        float top = 0, closest = 1e9f;
        int arrivedAt = -1;
        Vec3 prev = t->position();
        for (int f = 0; f < 25 * 50 && arrivedAt < 0; ++f) {
            Tick();
            const Vec3 p = t->position();
            ASSERT_FALSE(std::abs(p.x) < 0.25f + 0.3f && std::abs(p.z) < 4.0f)
                << "in the wall at " << p.x << ", " << p.z;
            if ((prev.x < 0) != (p.x < 0)) {
                EXPECT_GT(std::abs(p.z), 4.0f) << "crossed the wall line at z " << p.z;
            }
            EXPECT_NEAR(p.y, 0.0f, 0.08f) << "kept on the ground";
            top = std::max(top, FlatSpeed(body));
            closest = std::min(closest, Flat(p, goal));
            if (Flat(p, goal) <= kStop + 0.05f && FlatSpeed(body) < 0.05f) arrivedAt = f;
            prev = p;
        }
        ASSERT_GE(arrivedAt, 0) << "never came to rest at the goal; closest " << closest;
        EXPECT_NEAR(top, c.mps, 0.15f * c.mps) << "top speed over ground";
        EXPECT_GT(closest, kStop - 0.15f) << "ran past its stopping distance";

        // At rest it stays at rest: no creeping toward the point, no stepping back and forth,
        // even while the same destination is asked for again (the routines do, every 0.25 s).
        const Vec3 rest = t->position();
        float drift = 0;
        for (int f = 0; f < 100; ++f) {
            if (f % 12 == 0) w->GoTo(goal, c.agentSpeed);
            Tick();
            drift = std::max(drift, Flat(t->position(), rest));
            EXPECT_LT(FlatSpeed(body), 0.05f) << "frame " << f << " after arrival";
        }
        EXPECT_LT(drift, 0.02f);
        Destroy(w->gameObject());
        Tick();
    }
}

TEST_F(EnemyLocomotionTest, StopsWithinAFewStepsWhenTheWishEnds) {
    Walker* w = MakeWalker({-8, 0, 8}, {0, 90, 0});
    Tick(2);
    ASSERT_TRUE(w->GoTo({8, 0, 8}, 1.0f));
    Tick(100);  // two seconds: running flat out
    Rigidbody* body = Body(w);
    ASSERT_GT(FlatSpeed(body), 3.5f);
    w->agent()->Stop();  // the crowd's wish drops to zero at once
    const Vec3 at = w->transform()->position();
    Tick(10);
    EXPECT_LT(FlatSpeed(body), 0.05f) << "still moving 0.2 s after the stop";
    EXPECT_LT(Flat(w->transform()->position(), at), 0.5f) << "slid on after the stop";
    const Vec3 still = w->transform()->position();
    Tick(50);
    EXPECT_LT(Flat(w->transform()->position(), still), 0.01f);
}

TEST_F(EnemyLocomotionTest, TwoEnemiesCrossingPassEachOtherOnTheGround) {
    // Head on, a hand's width apart: the crowd has to steer them round each other, and the
    // bodies must never ride up onto each other's capsules.
    Walker* a = MakeWalker({-6, 0, 7}, {0, 90, 0});
    Walker* b = MakeWalker({6, 0, 7.1f}, {0, -90, 0});
    Tick(2);
    ASSERT_TRUE(a->GoTo({6, 0, 7}, 1.0f));
    ASSERT_TRUE(b->GoTo({-6, 0, 7.1f}, 1.0f));
    float closest = 1e9f, highest = 0;
    for (int f = 0; f < 8 * 50; ++f) {
        Tick();
        const Vec3 pa = a->transform()->position(), pb = b->transform()->position();
        highest = std::max({highest, pa.y, pb.y});
        closest = std::min(closest, Flat(pa, pb));
    }
    EXPECT_LT(highest, 0.08f) << "one climbed onto the other";
    EXPECT_GT(closest, 2 * 0.3f - 0.05f) << "the capsules were pushed into each other";
    EXPECT_LT(Flat(a->transform()->position(), {6, 0, 7}), kStop + 0.35f);
    EXPECT_LT(Flat(b->transform()->position(), {-6, 0, 7.1f}), kStop + 0.35f);
}

TEST_F(EnemyLocomotionTest, AnEnemySentOntoAnotherStopsBesideItWithoutClimbingOrShoving) {
    // The goal is the standing enemy's own spot: the walker can only get as close as the two
    // capsules allow. It must neither ride up onto the other nor keep pushing into it.
    Walker* standing = MakeWalker({6, 0, 7});
    Walker* w = MakeWalker({-6, 0, 7}, {0, 90, 0});
    Tick(2);
    ASSERT_TRUE(w->GoTo({6, 0, 7}, 1.0f));
    float highest = 0;
    for (int f = 0; f < 6 * 50; ++f) {
        Tick();
        highest = std::max({highest, w->transform()->position().y, standing->transform()->position().y});
    }
    EXPECT_LT(highest, 0.08f) << "climbed onto the other";
    EXPECT_LT(Flat(w->transform()->position(), {6, 0, 7}), 1.2f) << "stopped short";
    EXPECT_LT(Flat(standing->transform()->position(), {6, 0, 7}), 0.3f) << "shoved the other away";
    // Settled: neither of them keeps moving.
    const Vec3 a = w->transform()->position(), b = standing->transform()->position();
    Tick(50);
    EXPECT_LT(Flat(w->transform()->position(), a), 0.02f);
    EXPECT_LT(Flat(standing->transform()->position(), b), 0.02f);
    EXPECT_LT(FlatSpeed(Body(w)), 0.05f);
}

TEST_F(EnemyLocomotionTest, AnEnemyLandingOnAnotherStepsOffIt) {
    // Dropped onto another's head (a spawn or a knock-back gone wrong): it does not stand there.
    Walker* below = MakeWalker({-8, 0, 10});
    Walker* above = MakeWalker({-8, 1.85f, 10.05f});
    Tick(100);
    EXPECT_LT(above->transform()->position().y, 0.08f) << "still on the other's head";
    EXPECT_LT(below->transform()->position().y, 0.08f);
    EXPECT_GT(Flat(above->transform()->position(), below->transform()->position()), 2 * 0.3f - 0.05f);
    const Vec3 at = above->transform()->position();
    Tick(25);
    EXPECT_LT(Flat(above->transform()->position(), at), 0.02f) << "stands once off";
}

TEST_F(EnemyLocomotionTest, TwoEnemiesSentToOnePointBothSettleBesideIt) {
    Walker* a = MakeWalker({-6, 0, 6}, {0, 90, 0});
    Walker* b = MakeWalker({-6, 0, 9}, {0, 90, 0});
    Tick(2);
    const Vec3 goal{5, 0, 7.5f};
    ASSERT_TRUE(a->GoTo(goal, 1.0f));
    ASSERT_TRUE(b->GoTo(goal, 0.5f));
    Tick(10 * 50);
    const Vec3 pa = a->transform()->position(), pb = b->transform()->position();
    EXPECT_LT(Flat(pa, goal), 1.5f);
    EXPECT_LT(Flat(pb, goal), 1.5f);
    EXPECT_GT(Flat(pa, pb), 2 * 0.3f - 0.05f);
    float drift = 0;
    for (int f = 0; f < 100; ++f) {
        Tick();
        drift = std::max({drift, Flat(a->transform()->position(), pa), Flat(b->transform()->position(), pb)});
    }
    EXPECT_LT(drift, 0.03f) << "they keep jostling for the point";
}

struct StrafeCase {
    const char* name;
    bool attacking;
};

TEST_F(EnemyLocomotionTest, StrafingFacesTheTargetWhileSteppingSideways) {
    // The target ahead, the enemy turned some 90 degrees away from it and sent to its right:
    // it turns to the target and sidesteps. While attacking it turns ten times
    // slower and holds its ground.
    const StrafeCase cases[] = {{"strafing", false}, {"attacking", true}};
    float turnedBy[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        aitest::Hero hero = MakeHero({0, 0, 14});
        Walker* w = MakeWalker({-2, 0, 11}, {0, -60, 0});
        w->currentTarget = hero.go->transform();
        w->currentState = AIStates::Chase;
        w->inStrafeArea = true;
        w->isAttacking = cases[i].attacking;
        Transform* t = w->transform();
        const float before = FacingError(t, hero.go->transform()->position());
        ASSERT_GT(before, 85.0f);
        Tick(2);
        ASSERT_TRUE(w->GoTo({2, 0, 11}, 1.0f));
        const Vec3 start = t->position();
        Tick(25);
        turnedBy[i] = before - FacingError(t, hero.go->transform()->position());
        EXPECT_TRUE(w->isStrafing);
        EXPECT_TRUE(Anim(w)->GetBool("IsStrafing"));
        if (cases[i].attacking) {
            EXPECT_LT(Flat(t->position(), start), 0.05f) << "an attack holds its ground";
        } else {
            float worst = 0;
            for (int f = 0; f < 40; ++f) {
                Tick();
                worst = std::max(worst, FacingError(t, hero.go->transform()->position()));
            }
            EXPECT_LT(worst, 8.0f) << "kept facing the target while stepping";
            const Vec3 moved = t->position() - start;
            EXPECT_GT(moved.x, 1.0f) << "stepped to its right";
            EXPECT_GT(Anim(w)->GetFloat("InputHorizontal"), 0.3f) << "sideways to the right, for the animator";
            EXPECT_LT(std::abs(Anim(w)->GetFloat("InputVertical")), 0.3f);
            EXPECT_LE(FlatSpeed(Body(w)), w->strafeWalkSpeed + 0.1f) << "strafes at the strafe speed, not a run";
            EXPECT_EQ(Anim(w)->GetCurrentAnimatorStateInfo(0).IsName("Strafe Locomotion"), true);
        }
        Destroy(w->gameObject());
        Destroy(hero.go);
        Tick();
    }
    EXPECT_GT(turnedBy[0], 75.0f) << "turns to the target at the strafe rotation speed";
    EXPECT_GT(turnedBy[1], 5.0f);
    EXPECT_LT(turnedBy[1], turnedBy[0] / 3) << "turns slower while attacking";
}

TEST_F(EnemyLocomotionTest, AnimatorFollowsWalkingRunningAndStanding) {
    Walker* w = MakeWalker({-8, 0, 8}, {0, 90, 0});
    Animator* a = Anim(w);
    Tick(10);
    EXPECT_NEAR(a->GetFloat("InputMagnitude"), 0.0f, 1e-3f);
    EXPECT_TRUE(a->GetBool("IsGrounded"));
    EXPECT_FALSE(a->GetBool("IsStrafing"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    ASSERT_TRUE(w->GoTo({8, 0, 8}, 0.5f));
    Tick(75);
    EXPECT_NEAR(a->GetFloat("InputMagnitude"), 0.5f, 0.08f) << "walking";
    EXPECT_NEAR(a->GetFloat("InputVertical"), 0.5f, 0.08f);
    EXPECT_NEAR(a->GetFloat("InputHorizontal"), 0.0f, 0.02f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));

    w->agent()->speed = 1.0f;
    Tick(75);
    EXPECT_NEAR(a->GetFloat("InputMagnitude"), 1.0f, 0.08f) << "running";

    w->agent()->Stop();
    Tick(40);
    EXPECT_NEAR(a->GetFloat("InputMagnitude"), 0.0f, 0.05f) << "standing";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Standing long enough that the writes change nothing, the locomotion stops repeating them;
    // parameters changed behind its back are still put right on the next step.
    Tick(120);
    EXPECT_EQ(a->GetFloat("InputMagnitude"), 0.0f);
    a->SetFloat("InputMagnitude", 0.7f);
    a->SetBool("IsGrounded", false);
    Tick(1);
    EXPECT_LT(a->GetFloat("InputMagnitude"), 0.7f) << "damped back toward standing";
    EXPECT_TRUE(a->GetBool("IsGrounded"));
}

struct HoldCase {
    const char* name;
    void (*hold)(Walker*);
};

TEST_F(EnemyLocomotionTest, HeldEnemiesStayPutAndARollCarriesAlongItsDirection) {
    const HoldCase cases[] = {
        {"locked", [](Walker* w) { w->lockMovement = true; }},
        {"dead", [](Walker* w) { w->currentHealth = 0; }},
        {"ragdolled", [](Walker* w) { w->EnableRagdoll(); }},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Walker* w = MakeWalker({-8, 0, 8}, {0, 90, 0});
        Tick(2);
        ASSERT_TRUE(w->GoTo({8, 0, 8}, 1.0f));
        c.hold(w);
        const Vec3 at = w->transform()->position();
        const Quat facing = w->transform()->rotation();
        Tick(50);
        EXPECT_LT(Flat(w->transform()->position(), at), 0.02f);
        EXPECT_LT(math::Angle(facing, w->transform()->rotation()), 0.5f);
        Destroy(w->gameObject());
        Tick();
    }

    // A dodge roll: along rollDirection at the roll speed, whatever the agent wants.
    Walker* w = MakeWalker({-8, 0, 8}, {0, 90, 0});
    Tick(2);
    ASSERT_TRUE(w->GoTo({8, 0, 8}, 1.0f));
    w->rollSpeed = 3.5f;
    w->rollDirection = {0, 0, -1};
    Anim(w)->CrossFadeInFixedTime("Roll", 0.1f, 0);
    const Vec3 at = w->transform()->position();
    Tick(20);
    EXPECT_TRUE(w->isRolling);
    const Vec3 moved = w->transform()->position() - at;
    EXPECT_LT(moved.z, -0.25f * w->rollSpeed) << "rolled toward -z";
    EXPECT_LT(std::abs(moved.x), 0.1f) << "not toward its destination";
}

TEST_F(EnemyLocomotionTest, TheAgentWaitsForTheEnemyToLand) {
    Walker* w = MakeWalker({-8, 3, 8});
    Tick(5);
    EXPECT_FALSE(w->agent()->enabled()) << "still falling";
    EXPECT_FALSE(w->isGrounded);
    Tick(60);
    EXPECT_TRUE(w->isGrounded);
    EXPECT_TRUE(w->agent()->enabled());
    EXPECT_TRUE(w->agent()->isOnNavMesh());
    EXPECT_FALSE(w->agent()->updatePosition);
    EXPECT_FALSE(w->agent()->updateRotation);
}

}  // namespace

// A resting enemy keeps what its last ground probe found instead of probing again every step;
// ground taken from under it is still noticed, and it falls and lands on what is below.
// The ledge may go by being switched off, moved away or shrunk to nothing under the feet.
TEST_F(EnemyLocomotionTest, AnEnemyRestingOnALedgeFallsWhenTheLedgeIsTakenAway) {
    struct Case {
        const char* how;
        void (*takeAway)(GameObject* ledge);
    };
    const Case cases[] = {
        {"switched off", [](GameObject* l) { l->SetActive(false); }},
        {"moved away",
         [](GameObject* l) {
             l->transform()->SetPosition({14, 0.5f, 10});
         }},
        {"shrunk to a post beside the feet",
         [](GameObject* l) {
             l->GetComponent<BoxCollider>()->size = {0.2f, 1, 0.2f};
             l->GetComponent<BoxCollider>()->center = {0.9f, 0, 0.9f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject* ledge = world->CreateGameObject("Ledge");
        ledge->transform()->SetPosition({10, 0.5f, 10});
        ledge->AddComponent<BoxCollider>()->size = {2, 1, 2};
        aitest::Enemy e = MakeEnemy({10, 1, 10}, false);
        Tick(100);
        ASSERT_TRUE(e.ai->isGrounded);
        ASSERT_NEAR(e.go->transform()->position().y, 1.0f, 0.05f);

        c.takeAway(ledge);
        Tick(20);
        EXPECT_LT(e.go->transform()->position().y, 0.9f) << "still standing on the ledge that went";
        Tick(100);
        EXPECT_TRUE(e.ai->isGrounded);
        EXPECT_NEAR(e.go->transform()->position().y, 0.0f, 0.05f) << "landed on the ground below";
        Destroy(e.go);
        Destroy(ledge);
        Tick(1);
    }
}

// Running on, the enemy keeps to the ground's height down a step: the change of the surface
// under it is found at once, whether or not it probed the ground in the steps before (it reuses
// a probe for a few steps on flat ground).
TEST_F(EnemyLocomotionTest, AnEnemyRunningOffAStepKeepsToTheGroundBelowIt) {
    constexpr float kTop = 0.3f;  // the step's height, under the agent's climb
    GameObject* step = world->CreateGameObject("Step");
    step->transform()->SetPosition({6, kTop / 2, 8});
    step->AddComponent<BoxCollider>()->size = {6, kTop, 4};  // x 3..9, z 6..10
    auto groundUnder = [&](Vec3 p) { return p.x > 3 && p.x < 9 && p.z > 6 && p.z < 10 ? kTop : 0.0f; };
    auto nearEdge = [](Vec3 p) { return std::abs(p.x - 3) < 0.6f || std::abs(p.x - 9) < 0.6f; };

    Walker* w = MakeWalker({7.5f, kTop, 8}, {0, -90, 0});
    Tick(5);
    ASSERT_TRUE(w->agent()->isOnNavMesh());
    Transform* t = w->transform();
    for (const Vec3 goal : {Vec3(-3, 0, 8), Vec3(-3, 0, 12)}) {  // off the step, then on flat ground
        SCOPED_TRACE(goal.z);
        ASSERT_TRUE(w->GoTo(goal, 1.0f));
        int airborne = 0, worst = 0;
        for (int f = 0; f < 8 * 50 && Flat(t->position(), goal) > kStop + 0.05f; ++f) {
            Tick();
            const Vec3 p = t->position();
            airborne = w->isGrounded ? 0 : airborne + 1;
            worst = std::max(worst, airborne);
            if (!nearEdge(p)) {
                EXPECT_NEAR(p.y, groundUnder(p), 0.08f) << "at x " << p.x;
            }
        }
        EXPECT_LE(Flat(t->position(), goal), kStop + 0.05f) << "never got there";
        EXPECT_LE(worst, 5) << "physics steps in a row off the ground";
        Tick(25);
        EXPECT_NEAR(t->position().y, groundUnder(t->position()), 0.03f);
        EXPECT_NEAR(w->groundDistance, 0.0f, 0.03f);
    }
}
