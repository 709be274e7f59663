#include "PhysicsFixture.h"

#include <algorithm>

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {
protected:
    // Along +x from the origin: a trigger at 1, a layer-0 wall at 2 (face at 1.5), a layer-8 wall
    // at 4 (face 3.5) and a dynamic crate on layer 9 at 6 (face 5.5).
    void SetUp() override {
        PhysicsTest::SetUp();
        Physics::gravity = Vec3(0);
        Trigger("Zone", Vec3(1, 0, 0), Vec3(0.5f, 4, 4));
        near_ = StaticBox("Near", Vec3(2, 0, 0), Vec3(1, 4, 4));
        far_ = StaticBox("Far", Vec3(4, 0, 0), Vec3(1, 4, 4));
        far_->layer = 8;
        crate_ = Box("Crate", Vec3(6, 0, 0));
        crate_->layer = 9;
    }
    GameObject *near_, *far_, *crate_;
};

TEST_F(QueryTest, LineTestIsBlockedOnlyByLayersInTheMaskAndNeverByTriggers) {
    struct Case {
        int mask;
        const char* hit;  // nullptr: nothing
        float distance;
    };
    const Case cases[] = {{~0, "Near", 1.5f},
                          {1 << 0, "Near", 1.5f},
                          {1 << 8, "Far", 3.5f},
                          {1 << 9, "Crate", 5.5f},
                          {(1 << 8) | (1 << 9), "Far", 3.5f},
                          {1 << 5, nullptr, 0},
                          {0, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        RaycastHit hit;
        bool got = Physics::Linecast(Vec3(0), Vec3(10, 0, 0), hit, c.mask);
        EXPECT_EQ(got, c.hit != nullptr);
        EXPECT_EQ(Physics::Linecast(Vec3(0), Vec3(10, 0, 0), c.mask), got);
        if (!got || !c.hit) continue;
        EXPECT_EQ(hit.gameObject()->name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
        EXPECT_EQ(hit.rigidbody, std::string(c.hit) == "Crate" ? crate_->GetComponent<Rigidbody>() : nullptr);
    }
    // A segment that ends short of the first wall hits nothing; a ray's length counts the same way.
    EXPECT_FALSE(Physics::Linecast(Vec3(0), Vec3(1.4f, 0, 0)));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(3, 0, 0), 1.6f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(3, 0, 0), 1.4f));
}

// A solid on the ignore-raycast layer is passed by every query, whatever the mask, yet still
// touches the trigger its layer meets (a power's strike body and an enemy's damage zone).
TEST_F(QueryTest, TheIgnoreRaycastLayerIsInvisibleToQueriesButStillMeetsTriggers) {
    GameObject* strike = Box("Strike", Vec3(1, 0, 0), 1, Vec3(1, 4, 4));
    strike->layer = Physics::kIgnoreRaycastLayer;
    strike->GetComponent<Rigidbody>()->isKinematic = true;
    auto* ears = strike->AddComponent<Recorder>();
    for (int mask : {~0, 1 << Physics::kIgnoreRaycastLayer}) {
        SCOPED_TRACE(mask);
        RaycastHit hit;
        ASSERT_EQ(Physics::Linecast(Vec3(0), Vec3(10, 0, 0), hit, mask), mask == ~0);
        if (mask == ~0) {
            EXPECT_EQ(hit.gameObject()->name, "Near") << "the ray passes the strike body";
        }
        EXPECT_FALSE(Physics::SphereCast(Vec3(1, 5, 0), 0.2f, Vec3(0, -1, 0), hit, 10, mask)) << "nor a sweep";
        for (Collider* c : Physics::OverlapSphere(Vec3(1, 0, 0), 0.3f, mask, true)) {
            EXPECT_NE(c->gameObject(), strike) << "nor an overlap";
        }
    }
    Steps(1);
    ASSERT_FALSE(ears->heard.empty());
    EXPECT_EQ(ears->heard.front(), "TriggerEnter:Zone") << "the trigger it overlaps";
    EXPECT_EQ(ears->triggerEnter, 1);
}

TEST_F(QueryTest, QueriesSeeCollidersPlacedAndMovedThisFrame) {
    GameObject* post = StaticBox("Post", Vec3(0, 0, 3), Vec3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.collider, post->GetComponent<Collider>());
    post->transform()->SetPosition(Vec3(0, 0, -3));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, -1), 10));
    post->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, -1), 10));
}

// Between steps a moved body's box in Bullet's broadphase is brought up to date only when an
// overlap query or the step needs it: every query must still find it where it is now.
TEST_F(QueryTest, QueriesSeeBodiesMovedBetweenStepsHoweverOftenTheyMoved) {
    auto crateAt = [this](Vec3 p) {
        for (Collider* c : Physics::OverlapSphere(p, 0.6f, 1 << 9))
            if (c->gameObject() == crate_) return true;
        return false;
    };
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        crate_->GetComponent<Rigidbody>()->isKinematic = kinematic;
        crate_->transform()->SetPosition(Vec3(6, 0, 0));
        Steps(1);
        ASSERT_TRUE(crateAt(Vec3(6, 0, 0)));
        const Vec3 places[] = {Vec3(0, 0, -6), Vec3(0, 5, 0), Vec3(-6, 0, 0)};
        Vec3 was(6, 0, 0);
        for (const Vec3& p : places) {
            crate_->transform()->SetPosition(p);
            RaycastHit hit;
            EXPECT_TRUE(Physics::Raycast(p + Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 5, 1 << 9)) << p.x << p.y << p.z;
            EXPECT_TRUE(crateAt(p)) << "found where it went: " << p.x << " " << p.y << " " << p.z;
            EXPECT_FALSE(crateAt(was)) << "gone from where it was: " << was.x << " " << was.y << " " << was.z;
            was = p;
        }
        // Moved twice with no query between: still found once the step has boxed it.
        crate_->transform()->SetPosition(Vec3(0, -5, 0));
        crate_->transform()->SetPosition(Vec3(0, -8, 0));
        Steps(1);
        EXPECT_TRUE(crateAt(crate_->transform()->position()));
        EXPECT_FALSE(crateAt(Vec3(-6, 0, 0)));
    }
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst) {
    auto hits = Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 20);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject(), near_);
    EXPECT_EQ(hits[1].gameObject(), far_);
    EXPECT_EQ(hits[2].gameObject(), crate_);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 20, 1 << 8).size(), 1u);
}

TEST_F(QueryTest, OverlapSphereFindsCollidersTouchingItTriggersOnlyWhenAsked) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject()->name);
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(1, 0, 0), 0.6f)), (std::vector<std::string>{"Near"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(1, 0, 0), 0.6f, ~0, true)), (std::vector<std::string>{"Near", "Zone"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(5, 0, 0), 1.1f)), (std::vector<std::string>{"Crate", "Far"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(5, 0, 0), 1.1f, 1 << 9)), (std::vector<std::string>{"Crate"}));
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 10, 0), 1).empty());
}

TEST_F(QueryTest, SphereCastStopsARadiusShortOfTheWall) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 0, 0), 0.5f, Vec3(1, 0, 0), hit, 10));
    EXPECT_EQ(hit.gameObject(), near_);
    EXPECT_NEAR(hit.distance, 1.0f, 0.02f);
    EXPECT_NEAR(hit.point.x, 1.5f, 0.02f);
    EXPECT_FALSE(Physics::SphereCast(Vec3(0, 0, 0), 0.5f, Vec3(1, 0, 0), hit, 0.9f));
}

// The camera bumper: a wall 2 m behind the target is found by a 2.5 m ray, one 3 m behind is not;
// a ray that starts inside the target's own collider does not report that collider.
TEST_F(QueryTest, CameraBumperRayFindsTheNearWallOnly) {
    GameObject* target = Box("Target", Vec3(0, 0, 20));
    target->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* wall = StaticBox("Wall", Vec3(0, 0, 17.5f), Vec3(4, 4, 1));  // face 2 m behind
    RaycastHit hit;
    Vec3 back = -target->transform()->forward();
    ASSERT_TRUE(Physics::Raycast(target->transform()->position(), back, hit, 2.5f));
    EXPECT_EQ(hit.gameObject(), wall);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(target->transform()->position() + back * 0.6f, back, hit, 2.5f));
    EXPECT_EQ(hit.gameObject(), wall);
    wall->transform()->SetPosition(Vec3(0, 0, 16.4f));  // face 3.1 m behind
    EXPECT_FALSE(Physics::Raycast(target->transform()->position() + back * 0.6f, back, hit, 2.5f));
}

TEST_F(QueryTest, DegenerateQueriesFindNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), hit, 10));
    EXPECT_FALSE(Physics::Raycast(Vec3(NAN), Vec3(1, 0, 0), hit, 10));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit, -1));
    EXPECT_FALSE(Physics::Linecast(Vec3(1), Vec3(1)));
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0), -1).empty());
    EXPECT_FALSE(Physics::SphereCast(Vec3(0), 0, Vec3(1, 0, 0), hit, 10));
}

}  // namespace
}  // namespace physics_test
