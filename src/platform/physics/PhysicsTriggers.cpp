// Trigger volumes meet bodies without contact manifolds: during the step's dispatch, each pair
// with a trigger on one side is tested for overlap here and the overlap recorded; no collision
// algorithm or manifold is made for it. Concave triggers and box-against-box pairs keep Bullet's
// own algorithm (its box test is exact where ours would round the corners).
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

namespace eng {

using namespace physics_detail;

namespace {

// Every pair passes here at every step. Whether a side is a trigger is in its broadphase handle,
// which the pair points at and Bullet reads next anyway; the records behind the objects are
// only read for pairs with a trigger, so a pair of bodies costs no look at either body's record.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (!pair.m_algorithm && (IsTriggerHandle(pair.m_pProxy0) || IsTriggerHandle(pair.m_pProxy1))) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const Proxy* p0 = ProxyOf(o0);
        const Proxy* p1 = ProxyOf(o1);
        if (p0 && p1 && (p0->kind == Kind::Trigger || p1->kind == Kind::Trigger) &&
            static_cast<Dispatcher&>(d).owner->TriggerPairNear(o0, o1, pair.m_internalInfo1))
            return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// Points and segments for the shapes the game's sensors and characters are made of.
bool SphereLike(const btCollisionShape* s) {
    return s->getShapeType() == SPHERE_SHAPE_PROXYTYPE || s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
}

// The core segment of a sphere (both ends at its centre) or a capsule, and the radius around it.
void CoreOf(const btCollisionShape* s, const btTransform& t, btVector3& a, btVector3& b, btScalar& r) {
    if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        a = b = t.getOrigin();
        r = static_cast<const btSphereShape*>(s)->getRadius();
        return;
    }
    auto* c = static_cast<const btCapsuleShape*>(s);
    btVector3 axis = t.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
    a = t.getOrigin() - axis;
    b = t.getOrigin() + axis;
    r = c->getRadius();
}

// Squared distance between segments [p0,p1] and [q0,q1] (the closest-points method).
btScalar SegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length2();
    if (a <= SIMD_EPSILON) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > SIMD_EPSILON ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

struct DeepestResult : btDiscreteCollisionDetectorInterface::Result {
    btScalar distance = BT_LARGE_FLOAT;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        distance = std::min(distance, depth);
    }
};

// A sphere against a box, as GJK sees them: the sphere's centre grown by its radius against the
// box's core grown by its margin (a box with slightly rounded edges). An enemy's sensor sphere
// meets every crate in reach each step, and GJK (EPA once the sphere holds the box) cost a
// thousand instructions a pair.
bool SphereMeetsBox(const btCollisionShape* s, const btTransform& ts, const btCollisionShape* b,
                    const btTransform& tb) {
    const auto* box = static_cast<const btBoxShape*>(b);
    const btVector3 p = tb.invXform(ts.getOrigin());
    const btVector3 h = box->getHalfExtentsWithoutMargin();
    btVector3 out(0, 0, 0);
    for (int i = 0; i < 3; ++i) out[i] = std::max(btFabs(p[i]) - h[i], btScalar(0));
    const btScalar reach = static_cast<const btSphereShape*>(s)->getRadius() + box->getMargin();
    return out.length2() <= reach * reach;
}

// Whether two convex volumes overlap (touching counts), as the contact test of the step would
// find a point at distance <= 0 between them.
bool Overlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
    const int sa = a->getShapeType(), sb = b->getShapeType();
    if (sa == SPHERE_SHAPE_PROXYTYPE && sb == BOX_SHAPE_PROXYTYPE) return SphereMeetsBox(a, ta, b, tb);
    if (sb == SPHERE_SHAPE_PROXYTYPE && sa == BOX_SHAPE_PROXYTYPE) return SphereMeetsBox(b, tb, a, ta);
    if (SphereLike(a) && SphereLike(b)) {
        btVector3 a0, a1, b0, b1;
        btScalar ra, rb;
        CoreOf(a, ta, a0, a1, ra);
        CoreOf(b, tb, b0, b1, rb);
        return SegmentDistance2(a0, a1, b0, b1) <= (ra + rb) * (ra + rb);
    }
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(a, b, &simplex, &depth);
    btDiscreteCollisionDetectorInterface::ClosestPointInput in;
    in.m_transformA = ta;
    in.m_transformB = tb;
    const btScalar reach = a->getMargin() + b->getMargin() + gContactBreakingThreshold;
    in.m_maximumDistanceSquared = reach * reach;
    DeepestResult r;
    gjk.getClosestPoints(in, r, nullptr);
    return r.distance <= 0;
}

bool Boxes(const btCollisionShape* a, const btCollisionShape* b) {
    return a->getShapeType() == BOX_SHAPE_PROXYTYPE && b->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&NearCallback);
}

bool PhysicsWorld::TriggerPairNear(const btCollisionObject* o0, const btCollisionObject* o1, void*& pairMark) {
    const bool firstIsTrigger = ProxyOf(o0)->kind == Kind::Trigger;
    const btCollisionObject* to = firstIsTrigger ? o0 : o1;
    const btCollisionObject* oo = firstIsTrigger ? o1 : o0;
    const Proxy& tp = *ProxyOf(to);
    const Proxy& op = *ProxyOf(oo);
    if (op.kind == Kind::Trigger) return true;  // triggers never hear each other
    const btCollisionShape* ts = to->getCollisionShape();
    const btCollisionShape* os = oo->getCollisionShape();
    if (!ts->isConvex()) return false;
    const auto* compound = os->isCompound() ? static_cast<const btCompoundShape*>(os) : nullptr;
    // The other side's parts: a compound's children, or the whole shape as its only part.
    const int parts = compound ? compound->getNumChildShapes() : 1;
    auto part = [&](int i) { return compound ? compound->getChildShape(i) : os; };
    for (int i = 0; i < parts; ++i)
        if (!part(i)->isConvex() || Boxes(ts, part(i))) return false;
    if (!bt_->dispatcher.needsCollision(o0, o1)) return true;
    if (!ProxyListens(tp) && !ProxyListens(op)) return true;  // nobody would hear it
    ColliderSlot* t = tp.collider;
    if (!t) return true;
    // Whether anyone on either side could react to the other, asked once per pair and listener
    // generation and kept on the pair: an enemy's sensor and the crate it stands by (neither
    // cares for the other) then cost no overlap test and no notices at each step.
    const uint64_t g = PhysicsListener::generation();
    auto mark = reinterpret_cast<uintptr_t>(pairMark);
    if ((mark >> 1) != (g & (UINTPTR_MAX >> 1))) {
        bool matters = false;
        for (int i = 0; i < parts && !matters; ++i)
            if (ColliderSlot* o = ResolveCollider(op, compound ? i : -1))
                matters = ReactsToTrigger(*t, *o->collider) || ReactsToTrigger(*o, *t->collider);
        mark = static_cast<uintptr_t>(g << 1) | (matters ? 1 : 0);
        pairMark = reinterpret_cast<void*>(mark);
    }
    if (!(mark & 1)) return true;
    const auto* tc = static_cast<const btConvexShape*>(ts);
    const btTransform& tt = to->getWorldTransform();
    const btTransform& ot = oo->getWorldTransform();
    for (int i = 0; i < parts; ++i) {
        const btTransform pose = compound ? ot * compound->getChildTransform(i) : ot;
        if (Overlap(tc, tt, static_cast<const btConvexShape*>(part(i)), pose))
            if (ColliderSlot* o = ResolveCollider(op, compound ? i : -1)) triggerHits_.push_back({t, o});
    }
    return true;
}

}  // namespace eng
