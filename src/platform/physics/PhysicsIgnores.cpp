// Collider pairs that must not collide (Physics::IgnoreCollision).
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace eng {

using namespace physics_detail;

namespace {
// Keeps the set of ignored collider pairs and answers whether two Bullet objects are wholly
// ignored. Each pair is stored under its lower address first, so (a, b) and (b, a) are one entry.
// The pair set, the reference list and the per-collider counts change together; the proxies'
// hasIgnores flags are then derived from the counts, so MarkIgnores must run after them.
std::pair<const Collider*, const Collider*> Key(const Collider* a, const Collider* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}
}  // namespace

void PhysicsWorld::MarkIgnores(const Collider* c) {
    ColliderSlot* s = c ? SlotOf(*c) : nullptr;
    if (!s) return;
    s->proxy.hasIgnores = ignoreCount_.count(c) > 0;
    if (s->role == Role::Part) {
        // The body's flag covers all its parts: clearing one part must not hide another's
        // remaining ignores.
        bool any = false;
        for (ColliderSlot* p : s->body->parts) any = any || p->proxy.hasIgnores;
        s->body->proxy.hasIgnores = any;
    }
}

void PhysicsWorld::DropIgnoreCount(const Collider* x) {
    auto it = ignoreCount_.find(x);
    // Zero counts are erased because MarkIgnores tests for the key's presence, not its value.
    if (it != ignoreCount_.end() && --it->second <= 0) ignoreCount_.erase(it);
}

void PhysicsWorld::ForgetIgnores(const Collider* a, bool aAlive) {
    std::erase_if(ignoredRefs_, [&](const IgnoreEntry& e) {
        if (e.a != a && e.b != a) return false;
        ignored_.Erase(e.a, e.b);
        DropIgnoreCount(e.a);
        DropIgnoreCount(e.b);
        // The partner is reached through its Ref, since it may already be gone.
        const Ref<Collider>& other = e.a == a ? e.rb : e.ra;
        if (Collider* o = other.Get()) {
            MarkIgnores(o);
            refresh_.push_back(Ref<Collider>(o));
        }
        return true;
    });
    if (aAlive) MarkIgnores(a);
}

void PhysicsWorld::SetIgnore(Collider* a, Collider* b, bool ignore) {
    if (!a || a == b) return;
    auto drop = [this](const Collider* x) { DropIgnoreCount(x); };
    if (!b) {  // forget every pair of `a` (it is going away)
        ForgetIgnores(a, true);
        return;
    }
    auto key = Key(a, b);
    if (ignore) {
        // A repeated ignore stops here; counting it twice would leave the count at 1 after a
        // single un-ignore.
        if (!ignored_.Insert(key.first, key.second)) return;
        ignoredRefs_.push_back({key.first, key.second, Ref<Collider>(const_cast<Collider*>(key.first)),
                                Ref<Collider>(const_cast<Collider*>(key.second))});
        ++ignoreCount_[a];
        ++ignoreCount_[b];
    } else {
        if (!ignored_.Erase(key.first, key.second)) return;
        std::erase_if(ignoredRefs_, [&](const IgnoreEntry& e) { return e.a == key.first && e.b == key.second; });
        drop(a);
        drop(b);
    }
    MarkIgnores(a);
    MarkIgnores(b);
    // Bullet forms (or drops) their pair again at the next flush.
    refresh_.push_back(Ref<Collider>(a));
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const { return a && b && ignored_.Contains(a, b); }

// True only if every collider combination is ignored: with two parts against one collider, both
// pairs must be.
bool PhysicsWorld::ProxiesIgnored(const Proxy& pa, const Proxy& pb) const {
    auto each = [](const Proxy& p, auto&& fn) {
        // Tested before the body, as a trigger riding on one has both pointers set.
        if (p.collider) return fn(p.collider->collider);
        // Without this, a body with no parts would count as ignoring everything.
        if (!p.body || p.body->parts.empty()) return false;
        for (ColliderSlot* s : p.body->parts)
            if (!fn(s->collider)) return false;
        return true;
    };
    return each(pa, [&](const Collider* x) { return each(pb, [&](const Collider* y) { return IsIgnored(x, y); }); });
}

}  // namespace eng
