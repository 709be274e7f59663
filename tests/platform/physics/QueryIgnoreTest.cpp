/*
 * Checks that rays, sphere casts and overlaps can leave out the body that makes them while still
 * finding everything else. SetUp lays out one scene for all the tests: a caster made of three
 * colliders, the ground under it and a second capsule beside it. The tests pass a body or a
 * collider as the thing to ignore and compare the hits with the same query made without it, or
 * with another one ignored. The last test covers the forms that fill a list supplied by the
 * caller.
 */
#include "PhysicsFixture.h"

#include <algorithm>

namespace physics_test {
namespace {

// A character-like caster standing on the ground: a capsule body (x -0.3..0.3, y 0..1.8) with an
// arm box on a child object (a second part of the same body) and a sensor sphere riding on it;
// a second capsule body 1.5 m to its right.
class QueryIgnoreTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Physics::gravity = Vec3(0);
        ground_ = Ground(0)->GetComponent<Collider>();
        caster_ = Capsule("Caster", Vec3(0));
        arm_ = world->CreateGameObject("Arm", caster_->transform());
        arm_->transform()->SetLocalPosition(Vec3(0.35f, 1.4f, 0));  // x 0.25..0.45, y 1.2..1.6
        arm_->AddComponent<BoxCollider>()->size = Vec3(0.2f, 0.4f, 0.2f);
        GameObject* sensor = world->CreateGameObject("Sensor", caster_->transform());
        auto* sphere = sensor->AddComponent<SphereCollider>();
        // Wide enough to enclose both capsules, so a query that reported triggers by mistake would
        // show it in its hit count.
        sphere->radius = 3;
        sphere->isTrigger = true;
        other_ = Capsule("Other", Vec3(1.5f, 0, 0));
        body_ = caster_->GetComponent<Rigidbody>();
        capsule_ = caster_->GetComponent<CapsuleCollider>();
    }
    GameObject* Capsule(const std::string& name, Vec3 feet) {
        GameObject* g = world->CreateGameObject(name);
        g->transform()->SetPosition(feet);
        auto* c = g->AddComponent<CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        // Lifts the capsule by half its height so the object's position is at its feet: y runs
        // from 0.9 - 0.9 = 0 to 1.8.
        c->center = Vec3(0, 0.9f, 0);
        // Kinematic, so contact with the ground or the other shapes does not move the capsules
        // from the places the distances below rely on.
        g->AddComponent<Rigidbody>()->isKinematic = true;
        return g;
    }
    bool OwnedByCaster(const Collider* c) const {
        // Covers the caster's own capsule as well as colliders on its children, the arm and the
        // sensor; null counts as not owned.
        return c && (c->gameObject() == caster_ || c->transform()->IsChildOf(caster_->transform()));
    }
    Collider* ground_;
    GameObject *caster_, *arm_, *other_;
    Rigidbody* body_;
    CapsuleCollider* capsule_;
};

TEST_F(QueryIgnoreTest, ProbesFromInsideTheCasterSkipItsBodyAndFindTheGround) {
    const Vec3 centre(0, 0.9f, 0), down(0, -1, 0);
    // x = 0.35 lies outside the capsule's 0.3 radius but inside the arm's 0.25 to 0.45, so the ray
    // down meets the arm and then the ground, never the capsule.
    const Vec3 aboveArm(0.35f, 2.5f, 0);
    // Without a body to skip, the caster's own volumes are in the way.
    std::vector<RaycastHit> all = Physics::RaycastAll(aboveArm, down, 5);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, arm_->GetComponent<Collider>());
    EXPECT_EQ(all[1].collider, ground_);

    struct Case {
        const char* name;
        QueryIgnore ignore;
    };
    // Naming one collider of a body has to skip the whole body: ignoring the capsule also drops
    // the arm, and the other way round.
    const Case skips[] = {{"the body", QueryIgnore(body_)},
                          {"its capsule", QueryIgnore(capsule_)},
                          {"its arm", QueryIgnore(arm_->GetComponent<Collider>())}};
    for (const Case& c : skips) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(centre, down, hit, 5, Physics::kAllLayers, c.ignore));
        EXPECT_EQ(hit.collider, ground_);
        EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
        // From above, through the arm, to the ground.
        ASSERT_TRUE(Physics::Raycast(aboveArm, down, hit, 5, Physics::kAllLayers, c.ignore));
        EXPECT_EQ(hit.collider, ground_);
        EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
        // The segment runs from y = 0.9 to -1.1, so it crosses the ground's top face at 0.
        ASSERT_TRUE(Physics::Linecast(centre, centre + Vec3(0, -2, 0), hit, Physics::kAllLayers, c.ignore));
        EXPECT_EQ(hit.collider, ground_);
        // The hero's probe: a sphere a little thinner than the capsule from its centre.
        ASSERT_TRUE(Physics::SphereCast(centre, 0.27f, down, hit, 5, Physics::kAllLayers, c.ignore));
        EXPECT_EQ(hit.collider, ground_);
        // The distance is how far the sphere's centre travels before its surface touches, hence
        // the radius is taken off: 0.9 - 0.27 = 0.63.
        EXPECT_NEAR(hit.distance, 0.9f - 0.27f, 1e-3f);
        std::vector<RaycastHit> hits = Physics::RaycastAll(aboveArm, down, 5, Physics::kAllLayers, c.ignore);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].collider, ground_);
    }
}

TEST_F(QueryIgnoreTest, AnotherBodyIsStillHitAndOverlapsLeaveOutOnlyTheCaster) {
    const Vec3 centre(0, 0.9f, 0), right(1, 0, 0);
    RaycastHit hit;
    // The Rigidbody pointer converts to a QueryIgnore by itself. The near side of the other
    // capsule is at 1.5 - 0.3 = 1.2.
    ASSERT_TRUE(Physics::Raycast(centre, right, hit, 5, Physics::kAllLayers, body_));
    EXPECT_EQ(hit.gameObject(), other_);
    EXPECT_NEAR(hit.distance, 1.2f, 1e-2f);  // Bullet's ray against a capsule stops within a few mm
    EXPECT_EQ(hit.rigidbody, other_->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::SphereCast(centre, 0.2f, right, hit, 5, Physics::kAllLayers, body_));
    EXPECT_EQ(hit.gameObject(), other_);
    // Skipping the other body instead: the caster is hit from outside, the other one is not.
    ASSERT_TRUE(
        Physics::Raycast(Vec3(3, 0.9f, 0), -right, hit, 5, Physics::kAllLayers, other_->GetComponent<Rigidbody>()));
    EXPECT_EQ(hit.gameObject(), caster_);

    // The true asks for triggers too, so the sensor would be found here if it were not part of the
    // ignored body.
    std::vector<Collider*> found = Physics::OverlapSphere(centre, 2, Physics::kAllLayers, true, body_);
    EXPECT_TRUE(std::find(found.begin(), found.end(), other_->GetComponent<Collider>()) != found.end());
    EXPECT_TRUE(std::find(found.begin(), found.end(), ground_) != found.end());
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [&](Collider* c) { return OwnedByCaster(c); }));
    std::vector<Collider*> unfiltered = Physics::OverlapSphere(centre, 2, Physics::kAllLayers, true);
    // The control for the check above: unfiltered, the same sphere finds the capsule, the arm and
    // the sensor.
    EXPECT_EQ(std::count_if(unfiltered.begin(), unfiltered.end(), [&](Collider* c) { return OwnedByCaster(c); }), 3);
}

TEST_F(QueryIgnoreTest, SkippingAStaticColliderSkipsThatColliderOnly) {
    Collider* nearWall = StaticBox("Near", Vec3(0, 0.9f, 3), Vec3(4, 1, 1))->GetComponent<Collider>();
    Collider* farWall = StaticBox("Far", Vec3(0, 0.9f, 6), Vec3(4, 1, 1))->GetComponent<Collider>();
    RaycastHit hit;
    // Neither wall has a Rigidbody. If they were matched by that shared lack of a body, ignoring
    // the near wall, whose face is at z = 2.5, would hide the far one at 5.5 as well.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0.9f, 1), Vec3(0, 0, 1), hit, 10, Physics::kAllLayers, nearWall));
    EXPECT_EQ(hit.collider, farWall);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0.9f, 1), Vec3(0, 0, 1), hit, 10, Physics::kAllLayers, farWall));
    EXPECT_EQ(hit.collider, nearWall);
}

TEST_F(QueryIgnoreTest, BufferFormsClearTheCallersListAndKeepItsCapacity) {
    std::vector<RaycastHit> hits(5);  // stale entries must go
    hits.reserve(16);
    // Taken after reserve, which may move the storage; from here on the address must not change.
    const RaycastHit* storage = hits.data();
    const Vec3 from(-3, 0.9f, 0), right(1, 0, 0);
    for (int round = 0; round < 3; ++round) {
        // At y = 0.9 the ray passes below the arm, which starts at 1.2, so the caster counts once.
        EXPECT_EQ(Physics::RaycastAll(from, right, hits, 10), 2u);  // the caster, then the other
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].gameObject(), caster_);
        EXPECT_EQ(hits[1].gameObject(), other_);
        EXPECT_EQ(hits.data(), storage);
        EXPECT_EQ(Physics::RaycastAll(from, right, hits, 10, Physics::kAllLayers, body_), 1u);
        EXPECT_EQ(hits[0].gameObject(), other_);
    }
    // The list still holds one hit from the last round, so finding it empty shows that even a
    // refused query clears it.
    EXPECT_EQ(Physics::RaycastAll(from, Vec3(0), hits, 10), 0u);  // degenerate: nothing, list emptied
    EXPECT_TRUE(hits.empty());

    std::vector<Collider*> found;
    found.reserve(16);
    Collider* const* kept = found.data();
    // The sphere spans y 0.4 to 1.4 and x 1 to 2, clear of the ground and the arm. It does lie
    // within the sensor, so a count of 1 also shows that triggers are left out by default.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(1.5f, 0.9f, 0), 0.5f, found), 1u);
    EXPECT_EQ(found[0], other_->GetComponent<Collider>());
    EXPECT_EQ(Physics::OverlapSphere(Vec3(1.5f, 0.9f, 0), 0.5f, found, Physics::kAllLayers, false,
                                     other_->GetComponent<Rigidbody>()),
              0u);
    EXPECT_EQ(found.data(), kept);
}

}  // namespace
}  // namespace physics_test
