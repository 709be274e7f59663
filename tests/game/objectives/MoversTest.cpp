// The small per-frame and timed scripts: forward movers, self-destruction, damage parts.
#include "game/objectives/AlwaysForward.h"
#include "game/objectives/ConstForce.h"
#include "game/objectives/DeadTime.h"
#include "game/objectives/DestroyAfterTime.h"
#include "game/objectives/ObjectivesTestSupport.h"
#include "game/objectives/damage.h"
#include "platform/render/SmokePlume.h"

using namespace eng;

namespace {

// Runs small movement, timer and damage scripts on bare objects and compares the outcome with
// figures worked out by hand. The tests depend on an exact number of frames or seconds, so each
// steps the world itself. Loops over several cases destroy their objects and run one more frame
// before the next case, which keeps the cases apart.
class MoversTest : public objectivestest::PropsFixture {};

TEST_F(MoversTest, AlwaysForwardMovesPerFrameSoTheDistanceFollowsTheFrameRate) {
    struct Case {
        int fps;
        float metres;  // in one second at Speed 0.1
    };
    for (Case c : {Case{60, 6}, Case{30, 3}}) {
        SCOPED_TRACE(c.fps);
        GameObject* go = Obj("Mover");
        go->transform()->SetEulerAngles(Vec3(0, 90, 0));  // facing +x
        go->AddComponent<game::AlwaysForward>()->Speed = 0.1f;
        // Both cases last one second. At 0.1 m a frame, 60 frames give 6 m and 30 frames give 3 m,
        // so Speed is not scaled by frame time.
        testsupport::Step(*world, c.fps, 1.0 / c.fps);
        EXPECT_NEAR(go->transform()->position().x, c.metres, 1e-3f);
        EXPECT_NEAR(go->transform()->position().z, 0, 1e-4f);
        Destroy(go);
        Frames(1);
    }
}

TEST_F(MoversTest, AlwaysForwardTurnsAboutItsOwnUpAxisEachFrame) {
    GameObject* go = Obj("Spinner");
    go->transform()->SetEulerAngles(Vec3(0, 0, 90));  // lying on its side: its up is world -x
    auto* m = go->AddComponent<game::AlwaysForward>();
    m->yRotation = 2;
    Frames(45);  // 90 degrees about its own up
    const Vec3 f = go->transform()->forward();
    // Either direction of turn passes. A turn about the world's up axis would keep the facing
    // level, with f.y at 0.
    EXPECT_NEAR(std::abs(f.y), 1, 1e-3f) << "turning about its own up swings the facing through world y";
    EXPECT_EQ(go->transform()->position(), Vec3(0));
}

TEST_F(MoversTest, SelfDestructionComesAfterItsTimeAndDeadTimeCanTakeTheWholeHierarchy) {
    struct Case {
        bool afterTime;  // DestroyAfterTime instead of DeadTime
        bool root;
        float seconds;
    };
    for (Case c : {Case{false, false, 1.5f}, Case{false, true, 0.5f}, Case{true, false, 2}}) {
        SCOPED_TRACE(std::to_string(c.afterTime) + std::to_string(c.root));
        Ref<GameObject> top = Obj("Top");
        Ref<GameObject> child = Obj("Child", false);  // set up before it wakes, as a scene load does
        child->transform()->SetParent(top->transform(), false);
        if (c.afterTime) {
            child->AddComponent<game::DestroyAfterTime>()->lifetime = c.seconds;
        } else {
            auto* d = child->AddComponent<game::DeadTime>();  // the default time unless set below
            if (c.root) d->destroyRoot = true;
            // A case with 1.5 leaves the field untouched, so it tests the script's own default.
            if (c.seconds != 1.5f) d->deadTime = c.seconds;
        }
        child->SetActive(true);
        // Looks just before and just after the time: for 1.5 s the child must exist at 1.4 s and
        // be gone by 1.6 s.
        testsupport::StepSeconds(*world, c.seconds - 0.1);
        EXPECT_TRUE(child);
        testsupport::StepSeconds(*world, 0.2);
        EXPECT_FALSE(child);
        EXPECT_EQ(!top, c.root);
        if (top) Destroy(top.Get());
        Frames(1);
    }
}

TEST_F(MoversTest, ADamagePartShowsOnlyWhenAPlaneeBodyCrashesIn) {
    GameObject* wall = Prop("Wall", Vec3(1, 2, 2));
    GameObject* part = Obj("Dent", false);
    wall->AddComponent<game::damage>()->dmg_part = part;
    Rigidbody* other = Body("Crate", "E_Plane", -3);
    Frames(1);
    // The same body makes the same crash twice with just its tag changed, so the tag alone decides
    // whether the part shows.
    Bump(other, -3);
    EXPECT_FALSE(part->activeSelf());
    other->gameObject()->tag = "planee";
    Bump(other, -3);
    EXPECT_TRUE(part->activeSelf());
}

}  // namespace

namespace {

TEST_F(MoversTest, ConstForceStreamsTheSmokeAlongTheFacingAsTheObjectTurns) {
    GameObject* go = Obj("Rocket", false);
    auto* plume = go->AddComponent<SmokePlume>();
    plume->rate = 20;
    plume->lifetime = 1;
    go->AddComponent<game::ConstForce>()->speed = -4;  // out behind
    go->transform()->SetEulerAngles(Vec3(0, 90, 0));   // facing +x
    go->SetActive(true);
    // Half a second at 20 puffs a second makes about 10, comfortably above the 5 asked for below.
    testsupport::Step(*world, 30, 1.0 / 60.0);
    EXPECT_EQ(plume->constantForce, go->transform()->forward() * -4.0f);
    ASSERT_GE(plume->AliveCount(), 5u);
    // The pool also holds slots whose puff has died, and their velocity is not checked.
    for (size_t i = 0; i < plume->PoolSize(); ++i)
        if (plume->PuffAlive(i)) {
            EXPECT_LE(plume->PuffVelocity(i).x, 0) << "drifting back along -x";
            EXPECT_NEAR(plume->PuffVelocity(i).z, 0, 1e-4f);
        }
    go->transform()->SetEulerAngles(Vec3(0, 0, 0));  // now facing +z
    // One frame is enough for the new facing to show, so the force must be worked out again while
    // running and not just at the start.
    testsupport::Step(*world, 1, 1.0 / 60.0);
    EXPECT_NEAR(plume->constantForce.z, -4, 1e-4f);
    EXPECT_NEAR(plume->constantForce.x, 0, 1e-4f);
    const size_t pool = plume->PoolSize();
    // Two seconds is twice a puff's lifetime, so the earlier puffs have died and new ones have
    // taken their slots without the pool growing.
    testsupport::Step(*world, 120, 1.0 / 60.0);
    EXPECT_EQ(plume->PoolSize(), pool) << "the puffs are reused";
    EXPECT_LE(plume->AliveCount(), pool);
}

}  // namespace
