// Rays and sweeps walk a tree of the solid colliders only; Bullet's own world queries walk
// everything. Over a mixed scene (rotated boxes, spheres, capsules, bodies of two and six parts, bodies
// falling and coming to rest, a crowd of trigger spheres, colliders moved, removed and turned
// solid by scripts), both must find the same nearest hit for every ray and sweep, to within what
// Bullet's iterative convex cast is good to.
#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsInternal.h"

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
    int part = -1;  // the compound child hit, if any
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start: not reported
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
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
        // A figure of six parts (Bullet keeps a tree of the parts past four): a capsule with a
        // head, two arms and two feet of every shape.
        GameObject* figure = world->CreateGameObject("Figure");
        figure->transform()->SetPosition(Vec3(2, 1, -2));
        auto* trunk = figure->AddComponent<CapsuleCollider>();
        trunk->radius = 0.35f;
        trunk->height = 1.8f;
        figure->AddComponent<Rigidbody>()->constraints = kFreezeRotation;
        auto limb = [&](const char* name, Vec3 at) {
            GameObject* g = world->CreateGameObject(name, figure->transform());
            g->transform()->SetLocalPosition(at);
            return g;
        };
        limb("Head", Vec3(0, 1.1f, 0))->AddComponent<SphereCollider>()->radius = 0.25f;
        limb("ArmL", Vec3(-0.6f, 0.4f, 0))->AddComponent<BoxCollider>()->size = Vec3(0.6f, 0.15f, 0.15f);
        auto* arm2 = limb("ArmR", Vec3(0.6f, 0.4f, 0))->AddComponent<CapsuleCollider>();
        arm2->radius = 0.08f;
        arm2->height = 0.6f;
        arm2->direction = 0;
        limb("FootL", Vec3(-0.2f, -0.85f, 0.1f))->AddComponent<BoxCollider>()->size = Vec3(0.15f, 0.1f, 0.3f);
        limb("FootR", Vec3(0.2f, -0.85f, 0.1f))->AddComponent<SphereCollider>()->radius = 0.1f;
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
            ExpectSameSweep(from, to, 0.2f);
        }
        EXPECT_GT(hits, 50) << "many rays should end on something";

        // Sweeps that start inside a solid, as the camera's starts inside the hero: from near
        // the middle of every solid collider (the parts of bodies among them), in every direction.
        int inside = 0;
        for (Collider* c : world->FindObjectsOfType<Collider>()) {
            if (c->isTrigger) continue;
            for (int k = 0; k < 6; ++k) {
                const Vec3 from = c->bounds().center + Vec3(Span(-0.05f, 0.05f), Span(-0.05f, 0.05f), 0);
                const Vec3 to = from + glm::normalize(Spot(-3, 3)) * Span(0.5f, 8);
                SCOPED_TRACE(testing::Message() << "sweep out of " << c->gameObject()->name << " " << k);
                ExpectSameSweep(from, to, Span(0.05f, 0.6f));
                ++inside;
            }
        }
        EXPECT_GT(inside, 150);
    }

    // A sphere swept from `from` to `to`, ours against Bullet's sweep of every solid object.
    void ExpectSameSweep(Vec3 from, Vec3 to, float radius) {
        const auto& objects = world->GetSystem<PhysicsWorld>().bullet().getCollisionObjectArray();
        const Vec3 dir = to - from;
        const float length = glm::length(dir);
        const btTransform a(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
        const btTransform b(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
        RaycastHit swept;
        const bool got = Physics::SphereCast(from, radius, dir, swept, length);
        btSphereShape ball(radius);
        SolidOnlySweep ref(a.getOrigin(), b.getOrigin());
        for (int k = 0; k < objects.size(); ++k)
            if (ref.needsCollision(objects[k]->getBroadphaseHandle()))
                btCollisionWorld::objectQuerySingle(&ball, a, b, objects[k], objects[k]->getCollisionShape(),
                                                    objects[k]->getWorldTransform(), ref, 0);
        EXPECT_EQ(got, ref.hasHit());
        if (got && ref.hasHit()) {
            EXPECT_NEAR(swept.distance, ref.m_closestHitFraction * length, 0.02f);
            // The same collider, the part of a body included.
            const physics_detail::Proxy* p = physics_detail::ProxyOf(ref.m_hitCollisionObject);
            const physics_detail::ColliderSlot* part = p ? physics_detail::ResolveCollider(*p, ref.part) : nullptr;
            EXPECT_EQ(swept.collider, part ? part->collider : nullptr) << swept.gameObject()->name;
        }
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
