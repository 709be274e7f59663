/*
 * Runs small scenes through the physics world and checks what listeners hear about contacts: the
 * speed reported at impact, when Enter, Stay and Exit arrive, and which pairs pass through each
 * other. A test builds shapes with the fixture's helpers, hangs recorders on them, sets
 * velocities, advances the world with Steps and then reads the recorders' counts and lists.
 * Gravity is a shared global: SetUp turns it off, and tests that need a falling body turn it back
 * on before stepping.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class CollisionTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The base fixture's TearDown puts gravity back to -9.81, so this zero does not leak into
        // later tests.
        Physics::gravity = Vec3(0);
    }
    // A crate sliding along +x toward a static wall whose near face is at x = 5.
    GameObject* CrateAt(float x, float speed, Vec3 size = Vec3(1)) {
        GameObject* crate = Box("Crate", Vec3(x, 0, 0), 10, size);
        crate->GetComponent<Rigidbody>()->SetVelocity(Vec3(speed, 0, 0));
        return crate;
    }
};

// The breakable crate rule: 5.1 m/s breaks, 5.0 does not. The reported impact speed must be
// the speed going into the contact, whatever fraction of a step the gap closes in.
TEST_F(CollisionTest, ImpactSpeedIsTheApproachSpeedBeforeTheSolverActs) {
    GameObject* wall = StaticBox("Wall", Vec3(5.5f, 0, 0), Vec3(1, 4, 4));
    auto* wallEars = wall->AddComponent<Recorder>();
    for (float speed : {5.0f, 5.1f}) {
        // One step at 5 m/s covers 5 * 0.02 = 0.1 m, so these starts spread the moment of contact
        // over a whole step's travel.
        for (float start : {0.0f, 0.013f, 0.031f, 0.052f, 0.077f, 0.0999f}) {
            SCOPED_TRACE(testing::Message() << speed << " m/s from x " << start);
            GameObject* crate = CrateAt(start, speed);
            auto* ears = crate->AddComponent<Recorder>();
            // The wall's recorder outlives the crates; without this the size check of 1 below
            // would fail from the second round on.
            wallEars->collisions.clear();
            // The crate's front face leads its centre by 0.5 m, so the gap is at most 4.5 m, about
            // 45 steps at 5 m/s. A crate that never arrives ends the loop at 60 and fails the
            // assert before collisions[0] is read.
            for (int i = 0; i < 60 && ears->collisionEnter == 0; ++i) Steps(1);
            ASSERT_EQ(ears->collisionEnter, 1);
            const Collision& c = ears->collisions[0];
            float impact = glm::length(c.relativeVelocity);
            if (speed > 5.05f)
                EXPECT_GT(impact, 5.0f);
            else
                EXPECT_LE(impact, 5.0f);
            EXPECT_NEAR(impact, speed, 1e-4f);
            EXPECT_EQ(c.collider, wall->GetComponent<Collider>());
            EXPECT_EQ(c.rigidbody, nullptr);
            EXPECT_EQ(c.gameObject(), wall);
            ASSERT_EQ(c.contacts.size(), 1u);
            EXPECT_NEAR(c.contacts[0].normal.x, -1.0f, 1e-3f) << "from the wall toward the crate";
            EXPECT_NEAR(c.contacts[0].point.x, 5.0f, 0.15f);
            // The wall hears the crate and its body, with the same speed.
            ASSERT_EQ(wallEars->collisions.size(), 1u);
            EXPECT_EQ(wallEars->collisions[0].rigidbody, crate->GetComponent<Rigidbody>());
            EXPECT_EQ(wallEars->collisions[0].gameObject(), crate);
            EXPECT_NEAR(glm::length(wallEars->collisions[0].relativeVelocity), speed, 1e-4f);
            EXPECT_NEAR(wallEars->collisions[0].contacts[0].normal.x, 1.0f, 1e-3f);
            Destroy(crate);
            Steps(1);
        }
    }
}

TEST_F(CollisionTest, ContactStaysWhileTouchingAndExitsWhenApart) {
    Physics::gravity = Vec3(0, -9.81f, 0);
    GameObject* ground = Ground();
    auto* groundEars = ground->AddComponent<Recorder>();
    GameObject* crate = Box("Crate", Vec3(0, 1, 0));
    auto* ears = crate->AddComponent<Recorder>();
    // The crate's underside falls 0.5 m in about 0.32 s, or 16 steps, which leaves some 84 of the
    // 100 for Stays.
    Steps(100);
    EXPECT_EQ(ears->collisionEnter, 1);
    EXPECT_GT(ears->collisionStay, 50);
    EXPECT_EQ(ears->collisionExit, 0);
    EXPECT_EQ(groundEars->collisionEnter, 1);
    EXPECT_EQ(ears->heard[0], "CollisionEnter:Ground");
    // Thrown up and away: the contact ends once.
    crate->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 8, 0));
    // Ten steps at 8 m/s lift the crate about 1.4 m, and it needs some 1.6 s to come down, so no
    // second landing disturbs the Exit count.
    Steps(10);
    EXPECT_EQ(ears->collisionExit, 1);
    EXPECT_EQ(groundEars->collisionExit, 1);
    EXPECT_EQ(ears->heard.back(), "CollisionExit:Ground");
}

// Resting on the ground with nobody taking Stays, a crate still hears its landing and its
// leaving; a side that takes only Stays hears every step of the contact and nothing else.
TEST_F(CollisionTest, ARestingContactThatNobodyTakesStaysForStillEntersAndExits) {
    Physics::gravity = Vec3(0, -9.81f, 0);
    GameObject* ground = Ground();
    auto* groundEars = ground->AddComponent<Picky>();
    groundEars->takes = PhysicsListener::kCollisionStay;
    GameObject* crate = Box("Crate", Vec3(0, 1, 0));
    auto* ears = crate->AddComponent<Picky>();
    // The two masks share no bit, so an event delivered by the other side's mask shows up as a
    // wrong count.
    ears->takes = PhysicsListener::kCollisionEnter | PhysicsListener::kCollisionExit;
    Steps(100);
    EXPECT_EQ(ears->collisionEnter, 1);
    EXPECT_EQ(ears->collisionStay, 0);
    EXPECT_GT(groundEars->collisionStay, 50);
    EXPECT_EQ(groundEars->collisionEnter + groundEars->collisionExit, 0);
    crate->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 8, 0));
    Steps(10);
    EXPECT_EQ(ears->collisionExit, 1);
    EXPECT_EQ(ears->heard.back(), "CollisionExit:Ground");
    const int stays = groundEars->collisionStay;
    Steps(5);
    EXPECT_EQ(groundEars->collisionStay, stays) << "no stays once apart";
}

TEST_F(CollisionTest, IgnoredPairPassesThroughAndCollidesAgainOnceRestored) {
    GameObject* wall = StaticBox("Wall", Vec3(5.5f, 0, 0), Vec3(1, 4, 4));
    auto* wallEars = wall->AddComponent<Recorder>();
    GameObject* ghost = CrateAt(0, 10);
    auto* ghostEars = ghost->AddComponent<Recorder>();
    Physics::IgnoreCollision(ghost->GetComponent<Collider>(), wall->GetComponent<Collider>());
    // Asked in the opposite order from the call that set it: ignoring a pair has to be symmetric.
    EXPECT_TRUE(Physics::GetIgnoreCollision(wall->GetComponent<Collider>(), ghost->GetComponent<Collider>()));
    Steps(100);
    EXPECT_GT(ghost->transform()->position().x, 10.0f) << "went straight through the wall";
    EXPECT_NEAR(ghost->GetComponent<Rigidbody>()->velocity().x, 10.0f, 1e-4f);
    EXPECT_EQ(ghostEars->collisionEnter, 0);
    EXPECT_EQ(wallEars->collisionEnter, 0);
    // A second crate is not ignored: it stops at the wall.
    GameObject* solid = CrateAt(0, 10);
    Steps(100);
    EXPECT_LT(solid->transform()->position().x, 4.6f);
    EXPECT_EQ(wallEars->collisionEnter, 1);
    // Restored while both sit overlapping: the wall pushes the ghost out again.
    ghost->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
    ghost->transform()->SetPosition(Vec3(5.3f, 0, 1.4f));  // clear of the other crate
    // A step with the pair still ignored, so that restoring it has to act on two shapes that
    // already overlap.
    Steps(1);
    Physics::IgnoreCollision(ghost->GetComponent<Collider>(), wall->GetComponent<Collider>(), false);
    Steps(20);
    EXPECT_EQ(ghostEars->collisionEnter, 1);
    EXPECT_EQ(ghostEars->heard[0], "CollisionEnter:Wall");
    // Full clearance is 0.5 + 0.5 = 1 m between centres; 0.9 leaves slack, and abs accepts either
    // side of the wall.
    EXPECT_GT(std::abs(ghost->transform()->position().x - 5.5f), 0.9f) << "pushed clear of the wall";
}

TEST_F(CollisionTest, IgnoredBodiesAndLayersPassThroughEachOther) {
    struct Case {
        const char* name;
        bool ignorePair, ignoreLayers;
        bool passes;
    };
    const Case cases[] = {{"plain", false, false, false},
                          {"pair ignored", true, false, true},
                          {"layers ignored", false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = Box("A", Vec3(-2, 0, 0));
        GameObject* b = Box("B", Vec3(2, 0, 0));
        a->layer = 8;
        b->layer = 9;
        a->GetComponent<Rigidbody>()->SetVelocity(Vec3(4, 0, 0));
        b->GetComponent<Rigidbody>()->SetVelocity(Vec3(-4, 0, 0));
        if (c.ignorePair) Physics::IgnoreCollision(a->GetComponent<Collider>(), b->GetComponent<Collider>());
        Physics::IgnoreLayerCollision(8, 9, c.ignoreLayers);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), c.ignoreLayers);
        // The faces start 3 m apart and close at 8 m/s, so they would meet after about 0.375 s.
        // Unhindered, the boxes travel 4.8 m in these 1.2 s and end at x = 2.8 and -2.8, which
        // counts as crossed.
        Steps(60);
        bool crossed = a->transform()->position().x > b->transform()->position().x;
        EXPECT_EQ(crossed, c.passes);
        Physics::IgnoreLayerCollision(8, 9, false);
        Destroy(a);
        Destroy(b);
        Steps(1);
    }
}

TEST_F(CollisionTest, ListenerOnTheBodyObjectHearsCollisionsOfChildColliders) {
    Physics::gravity = Vec3(0, -9.81f, 0);
    Ground();
    GameObject* hero = world->CreateGameObject("Hero");
    hero->transform()->SetPosition(Vec3(0, 2, 0));
    GameObject* foot = world->CreateGameObject("Foot", hero->transform());
    foot->transform()->SetLocalPosition(Vec3(0, -0.5f, 0));
    foot->AddComponent<SphereCollider>()->radius = 0.3f;
    // Frozen rotation keeps the foot straight below the hero; a tilted body would rest at another
    // height.
    hero->AddComponent<Rigidbody>()->constraints = kFreezeRotation;
    auto* heroEars = hero->AddComponent<Recorder>();
    auto* footEars = foot->AddComponent<Recorder>();
    Steps(80);
    EXPECT_EQ(heroEars->collisionEnter, 1);
    EXPECT_EQ(footEars->collisionEnter, 1);
    ASSERT_FALSE(heroEars->collisions.empty());
    EXPECT_EQ(heroEars->collisions[0].contacts[0].thisCollider, foot->GetComponent<Collider>());
    // The sphere's centre rests at its radius, 0.3, and hangs 0.5 below the hero: 0.3 + 0.5 = 0.8.
    EXPECT_NEAR(hero->transform()->position().y, 0.8f, 0.02f) << "the child sphere holds the body up";
}

}  // namespace
}  // namespace physics_test
