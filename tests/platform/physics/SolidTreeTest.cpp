// Rays and sweeps walk a tree of the solid colliders only; Bullet's own world queries walk
// everything. Over a mixed scene (rotated boxes, spheres, capsules, a body of two parts, bodies
// falling and coming to rest, a crowd of trigger spheres, colliders moved, removed and turned
// solid by scripts), both must find the same nearest hit for every ray and sweep, to within what
// Bullet's iterative convex cast is good to.
#include "PhysicsFixture.h"
#include "platform/core/Random.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace physics_test {
namespace {

// Bullet's own answer, filtered as our queries filter: triggers are never hit.
struct SolidOnlyRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
};
struct SolidOnlySweep : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start: not reported
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

class SolidTreeTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Random::Seed(5);
        Ground();
        for (int i = 0; i < 12; ++i) {
            GameObject* g =
                StaticBox("Block" + std::to_string(i), Spot(0.5f, 3), Vec3(Span(0.3f, 2), Span(0.3f, 2), 1));
            g->transform()->SetRotation(Quat(Vec3(Span(0, 3), Span(0, 3), Span(0, 3))));
            blocks_.push_back(g);
        }
        for (int i = 0; i < 6; ++i) {
            GameObject* g = world->CreateGameObject("Ball" + std::to_string(i));
            g->transform()->SetPosition(Spot(1, 4));
            g->AddComponent<SphereCollider>()->radius = Span(0.2f, 0.8f);
            g->AddComponent<Rigidbody>();
        }
        for (int i = 0; i < 6; ++i) {
            GameObject* g = world->CreateGameObject("Pill" + std::to_string(i));
            g->transform()->SetPosition(Spot(1, 3));
            auto* c = g->AddComponent<CapsuleCollider>();
            c->radius = 0.3f;
            c->height = 1.8f;
            g->AddComponent<Rigidbody>()->constraints = kFreezeRotation;
            // Each carries a big sensor, as the enemies do.
            GameObject* s = world->CreateGameObject("Sensor" + std::to_string(i), g->transform());
            auto* sphere = s->AddComponent<SphereCollider>();
            sphere->radius = 3;
            sphere->isTrigger = true;
        }
        GameObject* pair = Box("Pair", Vec3(0, 3, 0));
        GameObject* arm = world->CreateGameObject("Arm", pair->transform());
        arm->transform()->SetLocalPosition(Vec3(1, 0, 0));
        arm->AddComponent<BoxCollider>()->size = Vec3(1, 0.3f, 0.3f);
    }

    static float Span(float lo, float hi) { return Random::Range(lo, hi); }
    static Vec3 Spot(float yLo, float yHi) { return Vec3(Span(-6, 6), Span(yLo, yHi), Span(-6, 6)); }

    // Random rays and sweeps through the middle of the scene, ours against Bullet's own test of
    // the ray on every solid object in its world (no broadphase: Bullet's boxes for bodies lag a
    // step behind their poses, and its own world query misses what they leave out). Bullet's
    // convex cast is iterative, good to about a centimetre; ours is exact on boxes.
    void ExpectSameHits(const char* when) {
        SCOPED_TRACE(when);
        PhysicsWorld& pw = world->GetSystem<PhysicsWorld>();
        pw.Flush();
        const auto& objects = pw.bullet().getCollisionObjectArray();
        int hits = 0;
        for (int i = 0; i < 400; ++i) {
            Vec3 from = Spot(-0.5f, 6), to = Spot(-0.5f, 6);
            // A quarter are ground probes: short rays nearly straight down, as characters cast.
            if (i % 4 == 0) to = from + Vec3(Span(-0.3f, 0.3f), -Span(0.5f, 7), Span(-0.3f, 0.3f));
            const Vec3 dir = to - from;
            const float length = glm::length(dir);
            if (length < 0.1f) continue;
            SCOPED_TRACE(testing::Message() << "ray " << i);
            const btTransform a(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
            const btTransform b(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));

            RaycastHit ours;
            const bool got = Physics::Raycast(from, dir, ours, length);
            SolidOnlyRay ref(a.getOrigin(), b.getOrigin());
            for (int k = 0; k < objects.size(); ++k)
                if (ref.needsCollision(objects[k]->getBroadphaseHandle()))
                    btCollisionWorld::rayTestSingle(a, b, objects[k], objects[k]->getCollisionShape(),
                                                    objects[k]->getWorldTransform(), ref);
            EXPECT_EQ(got, ref.hasHit());
            if (got && ref.hasHit()) {
                ++hits;
                const float theirs = ref.m_closestHitFraction * length;
                // Bullet's iterative cast stops up to a centimetre short of the surface, more on a
                // grazing ray, and now and then passes through a face: past a few centimetres,
                // ours must be the nearer hit and a speck just past it inside the collider.
                if (std::abs(ours.distance - theirs) > 0.05f) {
                    EXPECT_LT(ours.distance, theirs);
                    const Vec3 past = from + dir / length * (ours.distance + 0.02f);
                    const auto inside = Physics::OverlapSphere(past, 0.002f);
                    EXPECT_NE(std::find(inside.begin(), inside.end(), ours.collider), inside.end())
                        << ours.gameObject()->name << " at " << ours.distance << ", Bullet at " << theirs;
                }
            }

            // The same line swept by a small sphere.
            const float radius = 0.2f;
            RaycastHit swept;
            const bool sgot = Physics::SphereCast(from, radius, dir, swept, length);
            btSphereShape ball(radius);
            SolidOnlySweep sref(a.getOrigin(), b.getOrigin());
            for (int k = 0; k < objects.size(); ++k)
                if (sref.needsCollision(objects[k]->getBroadphaseHandle()))
                    btCollisionWorld::objectQuerySingle(&ball, a, b, objects[k], objects[k]->getCollisionShape(),
                                                        objects[k]->getWorldTransform(), sref, 0);
            EXPECT_EQ(sgot, sref.hasHit());
            if (sgot && sref.hasHit()) {
                EXPECT_NEAR(swept.distance, sref.m_closestHitFraction * length, 0.02f);
            }
        }
        EXPECT_GT(hits, 50) << "many rays should end on something";
    }
    std::vector<GameObject*> blocks_;
};

TEST_F(SolidTreeTest, RaysAndSweepsFindWhatBulletFindsAsTheSceneChanges) {
    ExpectSameHits("as built");
    Steps(10);
    ExpectSameHits("falling");
    Steps(250);
    ExpectSameHits("at rest, some asleep");
    // Scripts move static colliders, remove some, turn a sensor solid and a block into a trigger.
    for (int i = 0; i < 4; ++i) blocks_[static_cast<size_t>(i)]->transform()->SetPosition(Spot(0.5f, 3));
    Destroy(blocks_[4]);
    blocks_[5]->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject::Find("Sensor0")->GetComponent<SphereCollider>()->isTrigger = false;
    ExpectSameHits("after script changes, before a step");
    Steps(5);
    ExpectSameHits("after script changes and steps");
}

}  // namespace
}  // namespace physics_test
