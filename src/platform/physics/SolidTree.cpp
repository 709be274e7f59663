// Rays and sweeps over the solid tree, written as Bullet's broadphase walks its own trees (the
// same box test, the same per-object narrow phase), so the hits are the ones Bullet would find.
#include "platform/physics/SolidTree.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <utility>

namespace eng::physics_detail {

namespace {

// Metres a leaf's box is grown by: a standing or slowly walking body stays inside it for many steps.
constexpr btScalar kMargin = 0.1f;

// Bullet's box for a body is worked out before the step moves it, so it lags a step behind the
// pose; a body thrown fast leaves it behind. Its leaf covers both the box and the current pose.
btDbvtVolume BoxOf(const btCollisionObject& o, bool fixed) {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    btDbvtVolume box = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
    if (!fixed) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        Merge(box, btDbvtVolume::FromMM(lo, hi), box);
    }
    return box;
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

// A ray that meets a box face-on, well inside the face, worked out exactly: the ground probe
// every character casts each step, which Bullet's iterative convex cast answers in a microsecond.
// Bullet's cast is good to about a centimetre (its hit lies up to that much before the surface),
// so wherever its answer could differ from the exact one in kind (near an edge, with an end of
// the segment near the surface, a ray starting inside or grazing along a face) the box is left
// to Bullet (Unsure). Elsewhere the two hits agree to within that centimetre.
enum class BoxRay { Miss, Hit, Unsure };

// The segment f + d t, t in [0, 1], against the box of half extents h about the origin.
bool Slabs(const btVector3& f, const btVector3& d, const btVector3& h, btScalar& enter, int& axis) {
    btScalar exit = 1;
    enter = 0;
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == btScalar(0)) {
            if (btFabs(f[i]) > h[i]) return false;
            continue;
        }
        btScalar t0 = (-h[i] - f[i]) / d[i], t1 = (h[i] - f[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return true;
}

BoxRay RayAgainstBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal) {
    constexpr btScalar kDoubt = 0.03f;  // metres: three times Bullet's tolerance
    constexpr btScalar kFaceOn = 0.9f;  // cosine between the ray and the face's normal
    const btVector3 f = pose.invXform(from), d = pose.invXform(to) - f;
    const btVector3 h = box.getHalfExtentsWithMargin();
    btScalar enter;
    int axis;
    if (!Slabs(f, d, h + btVector3(kDoubt, kDoubt, kDoubt), enter, axis)) return BoxRay::Miss;  // far from it
    if (!Slabs(f, d, h, enter, axis) || axis < 0) return BoxRay::Unsure;
    const btScalar length = d.length();
    if (length <= 0 || btFabs(d[axis]) < kFaceOn * length) return BoxRay::Unsure;
    if (enter * length < kDoubt || (1 - enter) * length < kDoubt) return BoxRay::Unsure;
    const btVector3 at = f + d * enter;
    for (int i = 0; i < 3; ++i)
        if (i != axis && h[i] - btFabs(at[i]) < kDoubt) return BoxRay::Unsure;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    normal = pose.getBasis() * n;
    fraction = enter;
    return BoxRay::Hit;
}

struct RayLeaf : btDbvt::ICollide {
    btTransform from, to;
    btCollisionWorld::RayResultCallback& cb;
    RayLeaf(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& c)
        : from(btQuaternion::getIdentity(), f), to(btQuaternion::getIdentity(), t), cb(c) {}
    void Process(const btDbvtNode* leaf) override {
        if (cb.m_closestHitFraction == btScalar(0)) return;
        auto* o = static_cast<btCollisionObject*>(leaf->data);
        if (!cb.needsCollision(o->getBroadphaseHandle())) return;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btScalar fraction;
            btVector3 normal;
            switch (RayAgainstBox(*static_cast<const btBoxShape*>(shape), o->getWorldTransform(), from.getOrigin(),
                                  to.getOrigin(), fraction, normal)) {
                case BoxRay::Miss: return;
                case BoxRay::Hit:
                    if (fraction < cb.m_closestHitFraction) {
                        btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
                        cb.addSingleResult(r, true);
                    }
                    return;
                case BoxRay::Unsure: break;
            }
        }
        btCollisionWorld::rayTestSingle(from, to, o, shape, o->getWorldTransform(), cb);
    }
};

// Whether a ball of radius `r` about `c` sinks into the convex shape at `pose` by more than
// kDoubt: sure only of spheres, capsules and boxes (false for anything else). Bullet's shapes
// are a core grown by their margin (a sphere and a capsule all margin, a box a little).
bool BallSurelyInside(const btVector3& c, btScalar r, const btCollisionShape& s, const btTransform& pose) {
    constexpr btScalar kDoubt = 0.03f;  // metres, as for rays
    const btVector3 p = pose.invXform(c);
    switch (s.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar reach = r + static_cast<const btSphereShape&>(s).getRadius() - kDoubt;
            return reach > 0 && p.length2() < reach * reach;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(s);
            const int up = capsule.getUpAxis();
            btVector3 q(0, 0, 0);  // the nearest point of the core, a segment along the axis
            q[up] = std::clamp(p[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
            const btScalar reach = r + capsule.getRadius() - kDoubt;
            return reach > 0 && (p - q).length2() < reach * reach;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(s);
            const btVector3 h = box.getHalfExtentsWithoutMargin();
            btVector3 out(0, 0, 0);
            for (int i = 0; i < 3; ++i) out[i] = std::max(btFabs(p[i]) - h[i], btScalar(0));
            const btScalar reach = r + box.getMargin() - kDoubt;
            return reach > 0 && out.length2() < reach * reach;
        }
        default: return false;
    }
}

// As Bullet's LocalInfoAdder: a compound's hit names its child.
struct ChildHits : btCollisionWorld::ConvexResultCallback {
    btCollisionWorld::ConvexResultCallback& user;
    int child;
    ChildHits(btCollisionWorld::ConvexResultCallback& u, int i) : user(u), child(i) {
        m_closestHitFraction = user.m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy* p) const override { return user.needsCollision(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar result = user.addSingleResult(r, normalInWorld);
        m_closestHitFraction = user.m_closestHitFraction;
        return result;
    }
};

// A compound's children in the order Bullet's sweep visits them, each swept unless `skip` says so.
struct CompoundSweep : btDbvt::ICollide {
    const btSphereShape& shape;
    const btTransform &from, &to;
    const btCollisionObjectWrapper& parent;
    const btCompoundShape& compound;
    btCollisionWorld::ConvexResultCallback& cb;
    CompoundSweep(const btSphereShape& s, const btTransform& f, const btTransform& t, const btCollisionObjectWrapper& w,
                  const btCompoundShape& c, btCollisionWorld::ConvexResultCallback& r)
        : shape(s), from(f), to(t), parent(w), compound(c), cb(r) {}
    void Child(int i) {
        const btCollisionShape* child = compound.getChildShape(i);
        const btTransform pose = parent.getWorldTransform() * compound.getChildTransform(i);
        if (BallSurelyInside(from.getOrigin(), shape.getRadius(), *child, pose)) return;
        ChildHits hits(cb, i);
        btCollisionObjectWrapper w(&parent, child, parent.getCollisionObject(), pose, -1, i);
        btCollisionWorld::objectQuerySingleInternal(&shape, from, to, &w, hits, 0);
    }
    void Process(const btDbvtNode* leaf) override { Child(leaf->dataAsInt); }
    void Run() {
        if (const btDbvt* tree = compound.getDynamicAabbTree()) {
            // The sweep's box in the compound's frame, as Bullet bounds it.
            const btTransform toLocal = parent.getWorldTransform().inverse();
            btVector3 lo, hi, lo2, hi2;
            shape.getAabb(toLocal * from, lo, hi);
            shape.getAabb(toLocal * to, lo2, hi2);
            lo.setMin(lo2);
            hi.setMax(hi2);
            tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), *this);
        } else {
            for (int i = 0; i < compound.getNumChildShapes(); ++i) Child(i);
        }
    }
};

// Bullet's sweep of one object. A sweep that starts well inside a convex part gets nothing from
// it but a hit at distance 0, which our sweeps drop (what they start in is not reported), and
// Bullet finds that hit by its costliest test, the penetration depth: the camera's sphere, cast
// from inside the hero every frame, cost more than the rest of the frame. A sphere sweep passes
// such parts by.
void SweepObject(const btConvexShape& shape, const btTransform& from, const btTransform& to, const btCollisionObject& o,
                 btCollisionWorld::ConvexResultCallback& cb) {
    const btCollisionShape* s = o.getCollisionShape();
    const btTransform& pose = o.getWorldTransform();
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const auto& ball = static_cast<const btSphereShape&>(shape);
        const btScalar r = ball.getRadius();
        if (s->isConvex() && BallSurelyInside(from.getOrigin(), r, *s, pose)) return;
        if (s->isCompound()) {
            const auto& compound = *static_cast<const btCompoundShape*>(s);
            bool inside = false;
            for (int i = 0; i < compound.getNumChildShapes() && !inside; ++i)
                inside = BallSurelyInside(from.getOrigin(), r, *compound.getChildShape(i),
                                          pose * compound.getChildTransform(i));
            if (inside) {
                const btCollisionObjectWrapper w(nullptr, s, &o, pose, -1, -1);
                CompoundSweep(ball, from, to, w, compound, cb).Run();
                return;
            }
        }
    }
    btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(&o), s, pose, cb, 0);
}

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
        if (cb.needsCollision(o->getBroadphaseHandle())) SweepObject(shape, from, to, *o, cb);
    }
};

}  // namespace

void SolidTree::Insert(btCollisionObject& o, btDbvtNode*& leaf, bool fixed) {
    Tree& t = Of(fixed);
    if (leaf) Remove(leaf, fixed);
    btDbvtVolume box = BoxOf(o, fixed);
    box.Expand(btVector3(kMargin, kMargin, kMargin));
    leaf = t.tree.insert(box, &o);
    ++t.inserted;
}

void SolidTree::Remove(btDbvtNode*& leaf, bool fixed) {
    if (!leaf) return;
    Of(fixed).tree.remove(leaf);
    leaf = nullptr;
}

void SolidTree::Refresh(const btCollisionObject& o, btDbvtNode* leaf, bool fixed) {
    if (!leaf) return;
    btDbvtVolume box = BoxOf(o, fixed);
    Of(fixed).tree.update(leaf, box, kMargin);
}

void SolidTree::CollideBodies(const btDbvtVolume& box, btDbvt::ICollide& cb) {
    moving_.tree.collideTVNoStackAlloc(moving_.tree.m_root, box, stack_, cb);
}

void SolidTree::CollideStatics(const btDbvtVolume& box, btDbvt::ICollide& cb) {
    fixed_.tree.collideTVNoStackAlloc(fixed_.tree.m_root, box, stack_, cb);
}

void SolidTree::Tidy() {
    for (Tree* t : {&fixed_, &moving_}) {
        if (t->inserted > 16 && t->inserted * 4 > t->tree.m_leaves) {
            t->tree.optimizeTopDown();
            t->inserted = 0;
        } else {
            t->tree.optimizeIncremental(1);
        }
    }
}

void SolidTree::RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    RaySetup ray(from, to);
    RayLeaf leaf(from, to, cb);
    const btVector3 zero(0, 0, 0);
    for (Tree* t : {&fixed_, &moving_})
        if (t->tree.m_root)
            t->tree.rayTestInternal(t->tree.m_root, from, to, ray.inverse, ray.signs, ray.lambdaMax, zero, zero, stack_,
                                    leaf);
}

void SolidTree::ConvexSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                            btCollisionWorld::ConvexResultCallback& cb) {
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
    for (Tree* t : {&fixed_, &moving_})
        if (t->tree.m_root)
            t->tree.rayTestInternal(t->tree.m_root, from.getOrigin(), to.getOrigin(), ray.inverse, ray.signs,
                                    ray.lambdaMax, lo, hi, stack_, leaf);
}

}  // namespace eng::physics_detail
