#include "platform/physics/TriggerBroadphase.h"

#include <utility>

namespace eng::physics_detail {

namespace {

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
    // Bullet's own update of the leaf with its search held back; it asks for a clean-up exactly
    // when the leaf moved, and then the search is ours.
    const bool cleanup = m_needcleanup;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    const bool moved = m_needcleanup;
    m_needcleanup = cleanup || moved;
    if (!moved) return;
    auto* p = static_cast<btDbvtProxy*>(proxy);
    BodyPairs pairs(this, p);
    solids->CollideBodies(p->leaf->volume, pairs);
}

}  // namespace eng::physics_detail
