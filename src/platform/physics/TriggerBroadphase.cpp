#include "platform/physics/TriggerBroadphase.h"

#include <utility>

namespace eng::physics_detail {

namespace {

// A moving trigger's leaf is its box grown by this fraction of its smallest half size, at most
// kMaxSlack metres: a sensor sphere of a few metres gets half a metre, a fist's hit box a
// centimetre (its pairs are few and short-lived anyway).
constexpr btScalar kSlackFraction = 0.1f;
constexpr btScalar kMaxSlack = 0.5f;

// As Bullet's own tree collider: a pair for every body whose broadphase leaf meets the trigger's.
struct BodyPairs : btDbvt::ICollide {
    btDbvtBroadphase* broadphase;
    btDbvtProxy* trigger;
    BodyPairs(btDbvtBroadphase* b, btDbvtProxy* t) : broadphase(b), trigger(t) {}
    void Process(const btDbvtNode* n) override {
        const auto* o = static_cast<const btCollisionObject*>(n->data);
        auto* other = static_cast<btDbvtProxy*>(const_cast<btCollisionObject*>(o)->getBroadphaseHandle());
        if (!other || other == trigger || !other->leaf || !Intersect(trigger->leaf->volume, other->leaf->volume))
            return;
        btDbvtProxy* a = trigger;
        btDbvtProxy* b = other;
        if (a > b) std::swap(a, b);
        broadphase->m_paircache->addOverlappingPair(a, b);
        ++broadphase->m_newpairs;
    }
};

}  // namespace

void TriggerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    if (!solids || m_deferedcollide || !(proxy->m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger)) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    auto* p = static_cast<btDbvtProxy*>(proxy);
    // Still inside its leaf: every body it can meet there has its pair already (one that came
    // in since found it by its own move), so there is nothing to look for.
    if (p->leaf && p->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) return;
    // The leaf is placed with some slack, so that a sensor riding on a walking enemy looks for
    // new bodies every few steps rather than at every one. The pairs it keeps a little longer
    // are the narrow phase's to judge, as before.
    const btVector3 half = (aabbMax - aabbMin) * 0.5f;
    const btScalar s = btMin(kMaxSlack, kSlackFraction * btMin(half.x(), btMin(half.y(), half.z())));
    const btVector3 slack(s, s, s);
    // Bullet's own update of the leaf with its search held back; it asks for a clean-up exactly
    // when the leaf moved, and then the search is ours.
    const bool cleanup = m_needcleanup;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin - slack, aabbMax + slack, dispatcher);
    m_deferedcollide = false;
    const bool moved = m_needcleanup;
    m_needcleanup = cleanup || moved;
    if (!moved) return;
    BodyPairs pairs(this, p);
    solids->CollideBodies(p->leaf->volume, pairs);
}

}  // namespace eng::physics_detail
