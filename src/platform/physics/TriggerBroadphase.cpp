#include "platform/physics/TriggerBroadphase.h"

#include "platform/physics/PhysicsInternal.h"

#include <utility>

namespace eng::physics_detail {

namespace {

// A moving trigger's leaf is its box grown by this fraction of its smallest half size, at most
// kMaxSlack metres: a sensor sphere of a few metres gets half a metre, a fist's hit box a
// centimetre (its pairs are few and short-lived anyway).
constexpr btScalar kSlackFraction = 0.1f;
constexpr btScalar kMaxSlack = 0.5f;

const Proxy* ProxyOfHandle(const btBroadphaseProxy* p) {
    return ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// As Bullet's own tree collider: a pair for every object whose broadphase leaf meets the moved
// one's (the trees walked hold Bullet objects, with leaves at least as big as Bullet's). Most of
// those pairs are there already: every leaf that came to meet another looked for it then, and a
// pair leaves only once the leaves part, so one whose leaf met the moved leaf as it was before
// the move has its pair, or is filtered out; asking the filter and the pair cache again would
// only read both objects' records and the cache's table to find it. That holds between triggers
// and bodies only: each move of either looks in the other's layer trees, which follow Bullet's
// leaves at once. The solid tree's boxes catch up after the step, so a body-to-body or
// body-to-static pair may be found a step late and is asked for as before. The count of pairs
// looked at stays Bullet's (it paces the clean-up).
struct LeafPairs : btDbvt::ICollide {
    btDbvtBroadphase* broadphase;
    btDbvtProxy* moved;
    const btDbvtVolume* before;  // the moved leaf before the move, if it had one
    bool layerTrees = false;     // walking the layer trees (see above)
    LeafPairs(btDbvtBroadphase* b, btDbvtProxy* m, const btDbvtVolume* was) : broadphase(b), moved(m), before(was) {}
    void Process(const btDbvtNode* n) override {
        const auto* o = static_cast<const btCollisionObject*>(n->data);
        auto* other = static_cast<btDbvtProxy*>(const_cast<btCollisionObject*>(o)->getBroadphaseHandle());
        if (!other || other == moved || !other->leaf || !Intersect(moved->leaf->volume, other->leaf->volume)) return;
        ++broadphase->m_newpairs;
        if (layerTrees && before && Intersect(*before, other->leaf->volume)) return;
        btDbvtProxy* a = moved;
        btDbvtProxy* b = other;
        if (a > b) std::swap(a, b);
        broadphase->m_paircache->addOverlappingPair(a, b);
    }
};

bool IsBody(const Proxy* p) { return p && (p->kind == Kind::Dynamic || p->kind == Kind::Kinematic); }

int TreeOf(int layer, int trees) { return layer >= 0 && layer < trees - 1 ? layer : trees - 1; }

// Whether objects on the layer of tree `t` may meet objects on `layer` (the last tree: any layer).
bool TreeMeets(int t, int trees, int layer) { return t == trees - 1 || LayersCollide(t, layer); }

}  // namespace

TriggerBroadphase::~TriggerBroadphase() {
    for (btDbvt& t : triggers_) t.clear();
    for (btDbvt& t : bodies_) t.clear();
}

btBroadphaseProxy* TriggerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                             collisionFilterMask, dispatcher);
    Mirror(static_cast<btDbvtProxy*>(proxy));
    return proxy;
}

void TriggerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = const_cast<Proxy*>(ProxyOfHandle(proxy));
    if (p && p->mirrorLeaf) {
        (p->kind == Kind::Trigger ? triggers_ : bodies_)[p->mirrorTree].remove(p->mirrorLeaf);
        p->mirrorLeaf = nullptr;
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

// The mirror covers the object's leaf in Bullet's tree, placed in the tree of its layer as of
// now: a change of layer takes the object out of Bullet and back in, so it comes here again. A
// body stays among bodies when it turns kinematic or back (both kinds move and are heard).
void TriggerBroadphase::Mirror(btDbvtProxy* proxy) {
    auto* p = const_cast<Proxy*>(ProxyOfHandle(proxy));
    if (!p || !proxy->leaf) return;
    const bool trigger = IsTriggerHandle(proxy);
    if (!trigger && !IsBody(p) && !p->mirrorLeaf) return;
    std::array<btDbvt, kLayerTrees>& trees = p->kind == Kind::Trigger ? triggers_ : bodies_;
    if (!p->mirrorLeaf) {
        p->mirrorTree = TreeOf(p->layer, kLayerTrees);
        p->mirrorLeaf = trees[p->mirrorTree].insert(proxy->leaf->volume, proxy->m_clientObject);
    } else {
        btDbvtVolume v = proxy->leaf->volume;
        trees[p->mirrorTree].update(p->mirrorLeaf, v);
    }
}

bool TriggerBroadphase::UpdateLeaf(btDbvtProxy* p, const btVector3& aabbMin, const btVector3& aabbMax,
                                   btDispatcher* dispatcher) {
    // Bullet asks for a clean-up exactly when the leaf moved, and then the search is ours.
    const bool cleanup = m_needcleanup;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(p, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    const bool moved = m_needcleanup;
    m_needcleanup = cleanup || moved;
    return moved;
}

// What Bullet's search of the whole tree would pair with a moved body: solids (static ones for a
// dynamic body only: a kinematic one passes through them) and the triggers that listen to it.
void TriggerBroadphase::FindPairsOfBody(btDbvtProxy* p, const btDbvtVolume* before) {
    const Proxy* mine = ProxyOfHandle(p);
    LeafPairs pairs(this, p, before);
    const btDbvtVolume& box = p->leaf->volume;
    if (mine->kind == Kind::Dynamic) solids->CollideStatics(box, pairs);
    solids->CollideBodies(box, pairs);
    pairs.layerTrees = true;
    for (int t = 0; t < kLayerTrees; ++t)
        if (triggers_[t].m_root && TreeMeets(t, kLayerTrees, mine->layer))
            triggers_[t].collideTVNoStackAlloc(triggers_[t].m_root, box, stack_, pairs);
}

// What Bullet's search would pair with a moved trigger: the bodies that its layer meets.
void TriggerBroadphase::FindPairsOfTrigger(btDbvtProxy* p, const btDbvtVolume* before) {
    const Proxy* mine = ProxyOfHandle(p);
    LeafPairs pairs(this, p, before);
    pairs.layerTrees = true;
    const btDbvtVolume& box = p->leaf->volume;
    for (int t = 0; t < kLayerTrees; ++t)
        if (bodies_[t].m_root && (!mine || TreeMeets(t, kLayerTrees, mine->layer)))
            bodies_[t].collideTVNoStackAlloc(bodies_[t].m_root, box, stack_, pairs);
}

void TriggerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    if (!solids || m_deferedcollide) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        Mirror(p);
        return;
    }
    // The leaf as it stood before this move, for the pair search after it (none: a new leaf).
    const btDbvtVolume before = p->leaf ? p->leaf->volume : btDbvtVolume();
    const btDbvtVolume* was = p->leaf ? &before : nullptr;
    if (!IsTriggerHandle(proxy)) {
        const Proxy* mine = ProxyOfHandle(proxy);
        if (!IsBody(mine) || !mine->solidLeaf) {
            btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
            Mirror(p);
            return;
        }
        if (!UpdateLeaf(p, aabbMin, aabbMax, dispatcher)) return;
        Mirror(p);
        FindPairsOfBody(p, was);
        return;
    }
    // Still inside its leaf: every body it can meet there has its pair already (one that came
    // in since found it by its own move), so there is nothing to look for.
    if (p->leaf && p->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) return;
    // The leaf is placed with some slack, so that a sensor riding on a walking enemy looks for
    // new bodies every few steps rather than at every one. The pairs it keeps a little longer
    // are the narrow phase's to judge, as before.
    const btVector3 half = (aabbMax - aabbMin) * 0.5f;
    const btScalar s = btMin(kMaxSlack, kSlackFraction * btMin(half.x(), btMin(half.y(), half.z())));
    const btVector3 slack(s, s, s);
    if (!UpdateLeaf(p, aabbMin - slack, aabbMax + slack, dispatcher)) return;
    Mirror(p);
    FindPairsOfTrigger(p, was);
}

}  // namespace eng::physics_detail
