// Contacts read from Bullet after each step, turned into Enter/Stay/Exit notifications.
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace eng {

using namespace physics_detail;

namespace {

Side MakeSide(const ColliderSlot& s) {
    Side side;
    side.collider = s.collider;
    side.slotId = s.id;
    side.object = s.collider->gameObject();
    if (s.body) {
        side.body = s.body->rb;
        GameObject* bo = s.body->rb->gameObject();
        if (bo != side.object) side.bodyObject = bo;
        side.velocity = ToVec(s.body->preVelocity);
    }
    return side;
}

ContactEvent MakeEvent(const PairState& p, EventType type) {
    ContactEvent e;
    e.type = type;
    e.a = MakeSide(*p.a);
    e.b = MakeSide(*p.b);
    return e;
}

// Worked out once per object and listener generation: a crowd's trigger events would otherwise
// visit every component of every enemy's root (a score of them, none listening) at each step.
const GameObject::ListenerMark& MarkOf(const GameObject& go) {
    GameObject::ListenerMark& mark = go.physicsListeners;
    const uint64_t g = PhysicsListener::generation();
    if (mark.generation != g) {
        mark.generation = g;
        mark.any = false;
        mark.events = 0;
        for (auto& c : go.components())
            if (PhysicsListener* l = AsListener(c.get())) {
                mark.any = true;
                mark.events |= l->physicsEvents();
            }
    }
    return mark;
}

bool AnyListener(const GameObject* go) { return go && MarkOf(*go).any; }
uint8_t EventsOf(const GameObject* go) { return go ? MarkOf(*go).events : 0; }
uint8_t Bit(EventType t) { return static_cast<uint8_t>(1u << static_cast<unsigned>(t)); }

bool InWorld(const Side& s) {
    const ColliderSlot* cs = SlotOf(*s.collider);
    return cs && cs->id == s.slotId;
}

uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a); }

}  // namespace

// Hands one side its notification.
void PhysicsWorld::Receive(const ContactEvent& e, const Side& self, const Side& other, bool selfIsA) {
    const uint8_t bit = Bit(e.type);
    if (!(EventsOf(self.object) & bit) && !(EventsOf(self.bodyObject) & bit)) return;  // nobody here takes it
    // One Collision per nesting depth, kept: a handler that ends a pair hears its Exit from in here.
    const size_t depth = static_cast<size_t>(receiveDepth_);
    if (collisionPool_.size() <= depth) collisionPool_.push_back(std::make_unique<Collision>());
    Collision& col = *collisionPool_[depth];
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } nest{++receiveDepth_};
    const bool collision = e.type >= EventType::CollisionEnter;
    if (collision) {
        col.collider = other.collider;
        col.rigidbody = other.body;
        col.relativeVelocity = self.velocity - other.velocity;
        col.contacts.clear();
        if (e.type != EventType::CollisionExit)
            col.contacts.push_back(ContactPoint{e.point, selfIsA ? e.normalOnA : -e.normalOnA, e.separation,
                                                self.collider, other.collider});
    }
    for (GameObject* go : {self.object, self.bodyObject}) {
        if (!go || !go->activeInHierarchy() || go->DestroyRequested() || !(EventsOf(go) & bit)) continue;
        // By index: a handler may add components.
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            auto* l = AsListener(c);  // cached: the cheapest test first
            if (!l || !(l->physicsEvents() & bit) || !c->IsBehaviour()) continue;
            auto* b = static_cast<Behaviour*>(c);
            if (!b->isActiveAndEnabled() || b->DestroyRequested()) continue;
            switch (e.type) {
                case EventType::TriggerEnter: l->OnTriggerEnter(*other.collider); break;
                case EventType::TriggerStay: l->OnTriggerStay(*other.collider); break;
                case EventType::TriggerExit: l->OnTriggerExit(*other.collider); break;
                case EventType::CollisionEnter: l->OnCollisionEnter(col); break;
                case EventType::CollisionStay: l->OnCollisionStay(col); break;
                case EventType::CollisionExit: l->OnCollisionExit(col); break;
            }
            if (!go->activeInHierarchy()) break;  // switched off by the handler: the rest hear no more
        }
    }
}

bool PhysicsWorld::ProxyListensAfresh(const Proxy& p) {
    ListenerCache& lc = const_cast<Proxy&>(p).listeners;
    lc.generation = PhysicsListener::generation();
    if (p.collider) {
        lc.any = HasListeners(*p.collider);
    } else {
        lc.any = p.body && AnyListener(p.body->rb->gameObject());
        if (p.body)
            for (ColliderSlot* s : p.body->parts) lc.any = lc.any || HasListeners(*s);
    }
    return lc.any;
}

bool PhysicsWorld::ReactsToTrigger(const ColliderSlot& self, const Collider& other) {
    constexpr uint8_t kTrigger =
        PhysicsListener::kTriggerEnter | PhysicsListener::kTriggerStay | PhysicsListener::kTriggerExit;
    GameObject* own = self.collider->gameObject();
    GameObject* bo = self.body ? self.body->rb->gameObject() : nullptr;
    for (GameObject* go : {own, bo == own ? nullptr : bo}) {
        if (!go || !(EventsOf(go) & kTrigger)) continue;
        for (auto& c : go->components()) {
            const PhysicsListener* l = AsListener(c.get());
            if (l && (l->physicsEvents() & kTrigger) && l->ReactsToTrigger(other)) return true;
        }
    }
    return false;
}

bool PhysicsWorld::HasListeners(ColliderSlot& s) { return ListenerEvents(s) != 0 || s.listeners.any; }

uint8_t PhysicsWorld::ListenerEvents(ColliderSlot& s) {
    ListenerCache& lc = s.listeners;
    const uint64_t g = PhysicsListener::generation();
    if (lc.generation != g) {
        lc.generation = g;
        const GameObject* bo = s.body ? s.body->rb->gameObject() : nullptr;
        lc.any = AnyListener(s.collider->gameObject()) || AnyListener(bo);
        lc.events = EventsOf(s.collider->gameObject()) | EventsOf(bo);
    }
    return lc.events;
}

void PhysicsWorld::PushStepEvent(const ContactEvent& e) { stepEvents_[static_cast<size_t>(e.type)].push_back(e); }

void PhysicsWorld::TouchPair(ColliderSlot* a, ColliderSlot* b, bool trigger, const btManifoldPoint* pt, bool aIsBody0) {
    auto [it, fresh] = pairs_.try_emplace(PairKey(a->id, b->id));
    PairState& p = it->second;
    if (fresh) {
        p.a = a;
        p.b = b;
        p.trigger = trigger;
        ++a->pairCount;
        ++b->pairCount;
    } else if (p.seenStep == step_) {
        return;  // already heard from another manifold or point this step
    }
    p.seenStep = step_;
    const EventType stayType = trigger ? EventType::TriggerStay : EventType::CollisionStay;
    const bool stay = (ListenerEvents(*a) | ListenerEvents(*b)) & Bit(stayType);
    if (!fresh && !stay) return;  // a lasting overlap or contact nobody takes a Stay for
    ContactEvent e = MakeEvent(p, stayType);
    if (pt) {
        // Bullet's normal points from the manifold's second object toward its first.
        const bool pAIsBody0 = (p.a == a) == aIsBody0;
        e.normalOnA = ToVec(pAIsBody0 ? pt->m_normalWorldOnB : -pt->m_normalWorldOnB);
        e.point = ToVec((pt->getPositionWorldOnA() + pt->getPositionWorldOnB()) * 0.5f);
        e.separation = pt->getDistance();
    }
    if (fresh) {
        ContactEvent enter = e;
        enter.type = trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
        PushStepEvent(enter);
    }
    if (stay) PushStepEvent(e);
}

void PhysicsWorld::GatherContacts() {
    for (auto& bucket : stepEvents_) bucket.clear();
    // Overlaps the dispatcher found for trigger volumes, in its pair order.
    for (const TriggerHit& h : triggerHits_)
        if (HasListeners(*h.trigger) || HasListeners(*h.other)) TouchPair(h.trigger, h.other, true, nullptr, true);
    triggerHits_.clear();
    btCollisionDispatcher& d = bt_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        // A manifold always has both its objects.
        const auto* p0 = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
        const auto* p1 = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
        if (!p0 || !p1) continue;
        const bool t0 = p0->kind == Kind::Trigger, t1 = p1->kind == Kind::Trigger;
        if (t0 && t1) continue;
        if (!ProxyListens(*p0) && !ProxyListens(*p1)) {  // nobody on either side: skip the details
            if (t0 || t1) m->clearManifold();
            continue;
        }
        // With one collider per side every point names the same pair.
        const bool single = (p0->collider || !p0->body->compound) && (p1->collider || !p1->body->compound);
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if ((t0 || t1) && pt.getDistance() > 0) continue;  // triggers need a real overlap
            ColliderSlot* s0 = ResolveCollider(*p0, pt.m_index0);
            ColliderSlot* s1 = ResolveCollider(*p1, pt.m_index1);
            if (!s0 || !s1) continue;
            if (HasListeners(*s0) || HasListeners(*s1)) {
                if (t1)
                    TouchPair(s1, s0, true, &pt, false);
                else
                    TouchPair(s0, s1, t0, &pt, true);
            }
            if (single) break;
        }
        // Bullet keeps old points while volumes still overlap; without a response to keep
        // warm, a trigger's points are best found afresh each step.
        if (t0 || t1) m->clearManifold();
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& p = it->second;
        if (p.seenStep == step_) {
            ++it;
            continue;
        }
        PushStepEvent(MakeEvent(p, p.trigger ? EventType::TriggerExit : EventType::CollisionExit));
        --p.a->pairCount;
        --p.b->pairCount;
        it = pairs_.erase(it);
    }
}

void PhysicsWorld::EndPairsOf(ColliderSlot& s, bool report) {
    for (auto it = pairs_.begin(); it != pairs_.end() && s.pairCount > 0;) {
        PairState& p = it->second;
        if (p.a != &s && p.b != &s) {
            ++it;
            continue;
        }
        if (report) {
            ContactEvent e = MakeEvent(p, p.trigger ? EventType::TriggerExit : EventType::CollisionExit);
            e.removal = true;
            queued_.push_back(e);
        }
        --p.a->pairCount;
        --p.b->pairCount;
        it = pairs_.erase(it);
    }
}

void PhysicsWorld::Deliver(const ContactEvent& e) {
    if (!e.removal && (!InWorld(e.a) || !InWorld(e.b))) return;  // ended by a handler meanwhile
    Receive(e, e.a, e.b, true);
    if (!e.removal && (!InWorld(e.a) || !InWorld(e.b))) return;
    Receive(e, e.b, e.a, false);
}

void PhysicsWorld::DeliverQueued() {
    if (queued_.empty()) return;
    // A handler may end more pairs while these are delivered: each depth has its own buffer.
    const size_t depth = static_cast<size_t>(queuedDepth_++);
    if (queuedSpare_.size() <= depth) queuedSpare_.resize(depth + 1);
    std::vector<ContactEvent> batch;
    batch.swap(queuedSpare_[depth]);
    while (!queued_.empty()) {
        batch.clear();
        batch.swap(queued_);
        for (const ContactEvent& e : batch) Deliver(e);
    }
    batch.clear();
    queuedSpare_[depth].swap(batch);
    --queuedDepth_;
}

void PhysicsWorld::DeliverStepEvents() {
    // Kind by kind (every trigger Enter, Stay, Exit, then collisions), each in the order found.
    // Handlers cannot add step events (only the step gathers them), so the lists hold still.
    for (auto& bucket : stepEvents_)
        for (size_t i = 0; i < bucket.size(); ++i) Deliver(bucket[i]);
    DeliverQueued();
    for (auto& bucket : stepEvents_) bucket.clear();
}

}  // namespace eng
