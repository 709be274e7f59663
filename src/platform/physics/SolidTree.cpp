// Rays and sweeps over the solid tree, written as Bullet's broadphase walks its own trees (the
// same box test, the same per-object narrow phase), so the hits are the ones Bullet would find.
#include "platform/physics/SolidTree.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransformUtil.h>

namespace eng::physics_detail {

namespace {

// Metres a leaf's box is grown by: a standing or slowly walking body stays inside it for many steps.
constexpr btScalar kMargin = 0.1f;

btDbvtVolume BoxOf(const btCollisionObject& o) {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    return btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
}

// The ray's slab-test inputs, as Bullet's own ray callbacks work them out.
struct RaySetup {
    btVector3 inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    RaySetup(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < 0;
        }
        lambdaMax = dir.dot(to - from);
    }
};

struct RayLeaf : btDbvt::ICollide {
    btTransform from, to;
    btCollisionWorld::RayResultCallback& cb;
    RayLeaf(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& c)
        : from(btQuaternion::getIdentity(), f), to(btQuaternion::getIdentity(), t), cb(c) {}
    void Process(const btDbvtNode* leaf) override {
        if (cb.m_closestHitFraction == btScalar(0)) return;
        auto* o = static_cast<btCollisionObject*>(leaf->data);
        if (cb.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
};

struct SweepLeaf : btDbvt::ICollide {
    const btConvexShape& shape;
    const btTransform &from, &to;
    btCollisionWorld::ConvexResultCallback& cb;
    SweepLeaf(const btConvexShape& s, const btTransform& f, const btTransform& t,
              btCollisionWorld::ConvexResultCallback& c)
        : shape(s), from(f), to(t), cb(c) {}
    void Process(const btDbvtNode* leaf) override {
        if (cb.m_closestHitFraction == btScalar(0)) return;
        auto* o = static_cast<btCollisionObject*>(leaf->data);
        if (cb.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                                0);
    }
};

}  // namespace

void SolidTree::Insert(btCollisionObject& o, btDbvtNode*& leaf) {
    if (leaf) Remove(leaf);
    btDbvtVolume box = BoxOf(o);
    box.Expand(btVector3(kMargin, kMargin, kMargin));
    leaf = tree_.insert(box, &o);
    ++inserted_;
}

void SolidTree::Tidy() {
    if (inserted_ > 16 && inserted_ * 4 > tree_.m_leaves) {
        tree_.optimizeTopDown();
        inserted_ = 0;
    } else {
        tree_.optimizeIncremental(1);
    }
}

void SolidTree::Remove(btDbvtNode*& leaf) {
    if (!leaf) return;
    tree_.remove(leaf);
    leaf = nullptr;
}

void SolidTree::Refresh(const btCollisionObject& o, btDbvtNode* leaf) {
    if (!leaf) return;
    btDbvtVolume box = BoxOf(o);
    tree_.update(leaf, box, kMargin);
}

void SolidTree::RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    if (!tree_.m_root) return;
    RaySetup ray(from, to);
    RayLeaf leaf(from, to, cb);
    const btVector3 zero(0, 0, 0);
    tree_.rayTestInternal(tree_.m_root, from, to, ray.inverse, ray.signs, ray.lambdaMax, zero, zero, stack_, leaf);
}

void SolidTree::ConvexSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                            btCollisionWorld::ConvexResultCallback& cb) {
    if (!tree_.m_root) return;
    // The shape's box over the whole sweep, turning included, as Bullet's own sweep test takes it.
    btVector3 lo, hi;
    {
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
        btTransform r;
        r.setIdentity();
        r.setRotation(from.getRotation());
        shape.calculateTemporalAabb(r, btVector3(0, 0, 0), angular, 1.0f, lo, hi);
    }
    RaySetup ray(from.getOrigin(), to.getOrigin());
    SweepLeaf leaf(shape, from, to, cb);
    tree_.rayTestInternal(tree_.m_root, from.getOrigin(), to.getOrigin(), ray.inverse, ray.signs, ray.lambdaMax, lo, hi,
                          stack_, leaf);
}

}  // namespace eng::physics_detail
