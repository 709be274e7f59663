// Ray, sweep and overlap queries against the colliders of one physics world.
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {

// Bullet wants finite ends; this is far beyond any level.
constexpr float kFarAway = 1.0e5f;

// The ignore-raycast layer is refused whatever the mask says, and a null record is refused too, so
// callers can pass a failed lookup straight in.
bool Accepts(const ColliderSlot* s, int layerMask, bool triggers) {
    if (!s) return false;
    if (s->role == Role::Trigger && !triggers) return false;
    if (s->layer == Physics::kIgnoreRaycastLayer) return false;
    // Bit n of the mask admits layer n: with mask 256, layer 8 gives 256 >> 8 = 1 and passes,
    // layer 7 gives 2, whose low bit is 0. The shift is done unsigned so that a mask of -1 brings
    // in zeros; layers must lie in 0 to 31.
    return (static_cast<uint32_t>(layerMask) >> static_cast<uint32_t>(s->layer)) & 1u;
}

// What a query skips, as the world's records: a whole body (and the triggers riding on it) or
// one static collider.
struct Skip {
    const BodySlot* body = nullptr;
    const ColliderSlot* collider = nullptr;
};

// A collider that belongs to a body widens the skip to that whole body, replacing the one given in
// ig.body if both are set. A collider without a record skips nothing.
Skip SkipOf(QueryIgnore ig) {
    Skip k;
    if (ig.body) k.body = SlotOf(*ig.body);
    if (ig.collider)
        if (const ColliderSlot* cs = SlotOf(*ig.collider)) {
            if (cs->body)
                k.body = cs->body;
            else
                k.collider = cs;
        }
    return k;
}

// Objects worth narrowing down: not the skipped ones, not triggers (unless asked), and not
// static ones on other layers. Checked before Bullet tests the shape.
bool ObjectAccepts(const btBroadphaseProxy* proxy, int layerMask, bool triggers, const Skip& skip) {
    // A crowd's sensor spheres cover every spot many times over: turn them away by a bit on the
    // proxy Bullet already holds, before any pointer is followed.
    if (!triggers && (proxy->m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger)) return false;
    // A proxy stands either for one collider or for a body with all its parts.
    const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!p) return false;
    if (skip.body && p->body == skip.body) return false;
    // A single collider can be judged completely here. A body's parts may differ in layer, so the
    // body is let through and the part that was hit is checked in addSingleResult.
    if (p->collider) return p->collider != skip.collider && Accepts(p->collider, layerMask, triggers);
    return p->body && !p->body->parts.empty();
}

// For a compound shape Bullet puts the child's index in the triangle field; -1 means no child is
// known.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// A zero normal becomes straight up, as normalising it would divide by zero.
void Fill(RaycastHit& out, const ColliderSlot& s, const btVector3& point, const btVector3& normal, float distance) {
    out.point = ToVec(point);
    btVector3 n = normal.length2() > 0 ? normal.normalized() : btVector3(0, 1, 0);
    out.normal = ToVec(n);
    out.distance = distance;
    out.collider = s.collider;
    out.rigidbody = s.body ? s.body->rb : nullptr;
}

// Keeps the nearest accepted hit. Bullet reports the collision object, which may be a whole body,
// so `slot` remembers which collider it was.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    int mask;
    Skip skip;
    ColliderSlot* slot = nullptr;
    ClosestRay(const btVector3& from, const btVector3& to, int m, Skip k)
        : ClosestRayResultCallback(from, to), mask(m), skip(k) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectAccepts(proxy, mask, false, skip); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const Proxy* p = ProxyOf(r.m_collisionObject);
        ColliderSlot* s = p ? ResolveCollider(*p, p->collider ? -1 : ChildIndex(r.m_localShapeInfo)) : nullptr;
        // Returning the fraction unchanged leaves the search as if nothing had been hit, so a
        // refused part does not hide what lies behind it.
        if (!Accepts(s, mask, false)) return m_closestHitFraction;
        // Set just before the base class records the hit, so that slot, point and normal describe
        // the same one.
        slot = s;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Appends every accepted hit to the caller's vector in the order Bullet finds them; RaycastAll
// sorts them afterwards.
struct AllRays : btCollisionWorld::RayResultCallback {
    int mask;
    Skip skip;
    btVector3 from, to;
    std::vector<RaycastHit>& hits;
    float length;
    AllRays(const btVector3& f, const btVector3& t, int m, Skip k, std::vector<RaycastHit>& out)
        : mask(m), skip(k), from(f), to(t), hits(out), length((t - f).length()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectAccepts(proxy, mask, false, skip); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const Proxy* p = ProxyOf(r.m_collisionObject);
        ColliderSlot* s = p ? ResolveCollider(*p, p->collider ? -1 : ChildIndex(r.m_localShapeInfo)) : nullptr;
        if (!Accepts(s, mask, false)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // Some shapes report the normal in the object's own frame; the object's rotation turns it
        // to world space.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        // The fraction runs from 0 to 1 along the ray: 0.25 on a 20 m ray is a hit at 5 m.
        Fill(h, *s, from.lerp(to, r.m_hitFraction), n, r.m_hitFraction * length);
        hits.push_back(h);
        return m_closestHitFraction;  // keep looking
    }
};

// The counterpart of ClosestRay for a moving shape, with one more rule: what the shape already
// touches at the start is passed over, and the sweep can still hit something further on.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    int mask;
    Skip skip;
    ColliderSlot* slot = nullptr;
    ClosestSweep(const btVector3& from, const btVector3& to, int m, Skip k)
        : ClosestConvexResultCallback(from, to), mask(m), skip(k) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectAccepts(proxy, mask, false, skip); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const Proxy* p = ProxyOf(r.m_hitCollisionObject);
        ColliderSlot* s = p ? ResolveCollider(*p, p->collider ? -1 : ChildIndex(r.m_localShapeInfo)) : nullptr;
        if (!Accepts(s, mask, false)) return m_closestHitFraction;
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // already overlapping at the start
        slot = s;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Collects each overlapping collider once per query, although Bullet may report several contact
// points for it.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    int mask;
    bool triggers;
    Skip skip;
    std::vector<Collider*>& found;
    // An index rather than an iterator, because push_back may move the storage. Colliders the
    // caller had in the vector earlier are not compared, so they can appear again.
    size_t first;  // entries before this were in `found` already
    Overlaps(int m, bool t, Skip k, std::vector<Collider*>& out)
        : mask(m), triggers(t), skip(k), found(out), first(out.size()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectAccepts(proxy, mask, triggers, skip); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap: Bullet also reports points that are merely close. Exact
        // touching counts as overlap.
        if (cp.getDistance() > 0) return 0;
        // Our query sphere carries no proxy; the other side does.
        const Proxy* p0 = ProxyOf(w0->getCollisionObject());
        const Proxy* p = p0 ? p0 : ProxyOf(w1->getCollisionObject());
        // The child index must come from the same side as the proxy, and Bullet may pass the two
        // sides in either order.
        int index = p0 ? index0 : index1;
        if (!p) return 0;
        ColliderSlot* s = ResolveCollider(*p, p->collider ? -1 : index);
        if (!Accepts(s, mask, triggers)) return 0;
        auto from = found.begin() + static_cast<std::ptrdiff_t>(first);
        if (std::find(from, found.end(), s->collider) == found.end()) found.push_back(s->collider);
        return 0;
    }
};

// Turns a start, direction and range into two finite ends. The direction need not be unit: (0, 0,
// 2) with a range of 10 ends 10 m along z. `length` is the range after clamping, and callers
// multiply hit fractions by it. The outputs are set only when the result is true.
bool RayEnds(const Vec3& origin, const Vec3& dir, float maxDistance, btVector3& from, btVector3& to, float& length) {
    float len = glm::length(dir);
    // Written as !(len > ...) so that a NaN length fails as well.
    if (!(len > 1e-9f) || !Finite(origin) || !Finite(dir) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    // An infinite range is allowed and is cut to kFarAway here.
    length = std::min(maxDistance, kFarAway);
    from = ToBt(origin);
    to = ToBt(origin + dir / len * length);
    return true;
}

}  // namespace

void PhysicsWorld::Flush() { SyncForQuery(true); }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, RaycastHit* hit,
                           QueryIgnore ignore) {
    btVector3 from, to;
    float length;
    if (!RayEnds(origin, dir, maxDistance, from, to, length)) return false;
    // Pending changes are brought in before the test, and SkipOf comes after, so the records it
    // looks up are those the sync left in place.
    SyncForQuery(false);
    ClosestRay cb(from, to, layerMask, SkipOf(ignore));
    bt_->solids.RayTest(from, to, cb);
    if (!cb.hasHit() || !cb.slot) return false;
    // A null `hit` asks only whether anything is there.
    if (hit) Fill(*hit, *cb.slot, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

// Adds to `out` without clearing it and sorts only the new entries, nearest first. Hits at equal
// distance come in no fixed order.
void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask,
                              std::vector<RaycastHit>& out, QueryIgnore ignore) {
    btVector3 from, to;
    float length;
    if (!RayEnds(origin, dir, maxDistance, from, to, length)) return;
    SyncForQuery(false);
    const auto first = static_cast<std::ptrdiff_t>(out.size());
    AllRays cb(from, to, layerMask, SkipOf(ignore), out);
    bt_->solids.RayTest(from, to, cb);
    std::sort(out.begin() + first, out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// The distance is how far the centre travels, not how far away the contact point is: a sphere of
// radius 0.5 sent at a wall 10 m ahead reports about 9.5.
bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, int layerMask,
                              RaycastHit* hit, QueryIgnore ignore) {
    btVector3 from, to;
    float length;
    if (!RayEnds(origin, dir, maxDistance, from, to, length) || !(radius > 0) || !std::isfinite(radius)) return false;
    SyncForQuery(false);
    btSphereShape sphere(radius);
    ClosestSweep cb(from, to, layerMask, SkipOf(ignore));
    // Both ends have the same rotation, so the sweep is a pure translation.
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    bt_->solids.ConvexSweep(sphere, a, b, cb);
    if (!cb.hasHit() || !cb.slot) return false;
    if (hit) Fill(*hit, *cb.slot, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return true;
}

// Appends to `out`; a radius that is zero, negative or not finite, or a centre that is not finite,
// adds nothing.
void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask, bool includeTriggers,
                                 std::vector<Collider*>& out, QueryIgnore ignore) {
    if (!(radius > 0) || !std::isfinite(radius) || !Finite(center)) return;
    SyncForQuery(includeTriggers);
    // The casts go through bt_->solids, but contactTest below uses the broadphase of bt_->world,
    // so that one is flushed first.
    FlushBroadphase(false);
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world; contactTest only borrows it and the
    // sphere for the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps cb(layerMask, includeTriggers, SkipOf(ignore), out);
    bt_->world.contactTest(&probe, cb);
}

}  // namespace eng
