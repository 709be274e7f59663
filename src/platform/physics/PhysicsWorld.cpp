// The physics world: membership of colliders and bodies, building their Bullet objects, and
// the fixed step. Per-step syncing lives in PhysicsSync.cpp, contacts and notifications in
// PhysicsEvents.cpp, queries in PhysicsQueries.cpp, joints in PhysicsJoints.cpp.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace eng {

using namespace physics_detail;

namespace {

// Bullet damps as v *= (1 - d)^dt; this matches v *= 1 / (1 + drag * dt) at the fixed step.
float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !std::isfinite(drag)) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Bullet multiplies the two frictions of a contact; this gives 0.6 between two default surfaces.
constexpr float kFriction = 0.7746f;
// Below these speeds (m/s, rad/s) for Bullet's deactivation time (2 s) a body falls asleep.
constexpr float kSleepLinear = 0.1f, kSleepAngular = 0.15f;

// The current World's physics, as last looked up: every ground probe of a crowd asks for it, and
// finding a system compares type names. Cleared when that physics goes (it dies with its World,
// so a World made later at the same address starts with a fresh lookup).
struct CurrentPhysics {
    const World* world = nullptr;
    PhysicsWorld* physics = nullptr;
} g_currentPhysics;

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& v, T* p) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == p) {
            std::swap(v[i], v.back());
            v.pop_back();
            return;
        }
}

}  // namespace

// ---- Pair filter ----

bool physics_detail::Pairable(const Proxy& a, const Proxy& b) {
    auto moving = [](Kind k) { return k == Kind::Dynamic || k == Kind::Kinematic; };
    if (a.kind == Kind::Trigger || b.kind == Kind::Trigger) {
        const Proxy& t = a.kind == Kind::Trigger ? a : b;
        const Proxy& o = &t == &a ? b : a;
        if (!moving(o.kind)) return false;             // triggers hear bodies only
        if (t.body && t.body == o.body) return false;  // not the body they ride on
    } else if (a.kind != Kind::Dynamic && b.kind != Kind::Dynamic) {
        return false;
    }
    return LayersCollide(a.layer, b.layer);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || !Pairable(*a, *b)) return false;
    return !(a->hasIgnores && b->hasIgnores && owner->ProxiesIgnored(*a, *b));
}

ColliderSlot* physics_detail::ResolveCollider(const Proxy& p, int child) {
    if (p.collider) return p.collider;
    if (!p.body || p.body->parts.empty()) return nullptr;
    const BodySlot& b = *p.body;
    if (b.compound && child >= 0 && static_cast<size_t>(child) < b.childToPart.size()) return b.childToPart[child];
    return b.parts[0];
}

// ---- Construction ----

struct PhysicsWorld::RemovalScope {
    PhysicsWorld* w;
    explicit RemovalScope(PhysicsWorld* pw) : w(pw) { ++w->removalDepth_; }
    ~RemovalScope() {
        if (--w->removalDepth_ == 0) w->DeliverQueued();
    }
};

PhysicsWorld::PhysicsWorld()
    : bt_(std::make_unique<Bullet>()), pairs_(&pairPool_), moves_(std::make_shared<TransformMoves>()) {
    bt_->filter.owner = this;
    bt_->broadphase.solids = &bt_->solids;
    bt_->dispatcher.owner = this;
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setInternalTickCallback(&PhysicsWorld::PreTick, this, true);
    // Static objects are moved only by us, and we refresh their boxes when we do.
    bt_->world.setForceUpdateAllAabbs(false);
    layerGeneration_ = LayerGeneration();
    // Room for a busy step's overlaps and notices up front: steady frames must not allocate, and
    // pairs nobody reacts to no longer fill these during the first frames.
    triggerHits_.reserve(256);
    for (auto& bucket : stepEvents_) bucket.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    if (g_currentPhysics.physics == this) g_currentPhysics = {};
    // Bullet must let go of everything before the records go.
    for (auto& j : joints_) {
        if (j->constraint) bt_->world.removeConstraint(j->constraint.get());
        j->joint->physicsSlot = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->object) bt_->world.removeCollisionObject(c->object.get());
        c->collider->physicsSlot = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inBullet) bt_->world.removeRigidBody(b->body.get());
        b->rb->physicsSlot = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::For(const Component& c) {
    World* w = c.gameObject() ? c.gameObject()->world() : nullptr;
    return w ? &w->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (w != g_currentPhysics.world) g_currentPhysics = {w, &w->GetSystem<PhysicsWorld>()};
    return g_currentPhysics.physics;
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return bt_->world; }

// ---- Membership ----

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.physicsSlot) return;
    std::unique_ptr<ColliderSlot> s;
    if (spareColliders_.empty()) {
        s = std::make_unique<ColliderSlot>();
    } else {
        s = std::move(spareColliders_.back());
        spareColliders_.pop_back();
        *s = ColliderSlot{};
    }
    s->owner = this;
    s->collider = &c;
    s->transform = c.transform();
    s->go = c.gameObject();
    s->id = nextId_++;
    c.physicsSlot = s.get();
    pendingColliders_.push_back(s.get());
    colliders_.push_back(std::move(s));
}

void PhysicsWorld::RemoveCollider(Collider& c, bool quiet) {
    ColliderSlot* s = SlotOf(c);
    if (!s) return;
    RemovalScope scope(this);
    UnbuildCollider(*s, !quiet);
    std::erase(pendingColliders_, s);
    c.physicsSlot = nullptr;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i].get() == s) {
            std::swap(colliders_[i], colliders_.back());
            spareColliders_.push_back(std::move(colliders_.back()));
            colliders_.pop_back();
            break;
        }
    watchesDirty_ = true;
    // Freed without its destroy hook: its pairs must not pass to a collider made at its address.
    if (quiet && ignoreCount_.count(&c)) ForgetIgnores(&c, false);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.physicsSlot) return;
    RemovalScope scope(this);  // colliders it takes over from the static world end their contacts
    auto s = std::make_unique<BodySlot>();
    BodySlot& b = *s;
    b.owner = this;
    b.rb = &rb;
    b.transform = rb.transform();
    b.go = rb.gameObject();
    b.id = nextId_++;
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &b.empty, btVector3(0.1f, 0.1f, 0.1f));
    info.m_friction = kFriction;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.proxy);
    b.proxy.body = &b;
    b.proxy.kind = rb.isKinematic ? Kind::Kinematic : Kind::Dynamic;
    Transform* t = rb.transform();
    Vec3 p = t->position();
    Quat q = t->rotation();
    if (!Finite(p) || !Finite(q)) {
        Log::Warning(
            "Physics: Rigidbody on '{}' starts at a position or rotation that is not finite; using the origin - "
            "fix the scene",
            NameOf(rb));
        p = Vec3(0);
        q = Quat(1, 0, 0, 0);
        t->SetPositionAndRotation(p, q);
    }
    b.lastGoodPosition = b.prevPosition = p;
    b.lastGoodRotation = b.prevRotation = q;
    b.body->setWorldTransform(Pose(p, q));
    b.body->setInterpolationWorldTransform(Pose(p, q));
    b.seenChange = t->changeCount();
    b.scale = t->lossyScale();
    b.layer = rb.gameObject()->layer;
    b.proxy.layer = b.layer;
    rb.physicsSlot = &b;
    bodies_.push_back(std::move(s));
    watchesDirty_ = true;
    ApplyBodySettings(b, true);
    if (!b.applied.isKinematic) {
        b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
        rb.velocity_ = ToVec(b.body->getLinearVelocity());
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
    }
    AdoptColliders(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb, bool quiet) {
    BodySlot* b = SlotOf(rb);
    if (!b) return;
    RemovalScope scope(this);
    rb.velocity_ = ToVec(b->body->getLinearVelocity());
    rb.angularVelocity_ = ToVec(b->body->getAngularVelocity());
    DropJointsOf(*b);
    // Its colliders find a new home (a body further up, or the static world) at the next flush.
    std::vector<ColliderSlot*> riders = b->parts;
    riders.insert(riders.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderSlot* s : riders) {
        UnbuildCollider(*s, !quiet);
        pendingColliders_.push_back(s);
    }
    RemoveBodyFromBullet(*b);
    rb.physicsSlot = nullptr;
    SwapRemove(bodies_, b);
    watchesDirty_ = true;
}

void PhysicsWorld::AdoptColliders(BodySlot& b) {
    // Colliders already built below this body (as static, or on a body further up) join it.
    for (Collider* c : b.rb->gameObject()->GetComponentsInChildren<Collider>()) {
        ColliderSlot* s = SlotOf(*c);
        if (!s || s->role == Role::Unbuilt || s->body == &b) continue;
        if (c->attachedRigidbody() != b.rb) continue;
        UnbuildCollider(*s, true);
        pendingColliders_.push_back(s);
    }
}

// ---- Building colliders ----

void PhysicsWorld::BuildCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    Rigidbody* rb = c.attachedRigidbody();
    BodySlot* b = rb ? SlotOf(*rb) : nullptr;
    Transform* t = c.transform();
    s.scale = c.SafeScale();
    s.shape.reset(c.CreateShape(s.scale, b != nullptr));
    s.shapeSeen.kind = dynamic_cast<const BoxCollider*>(&c)       ? ShapeKind::Box
                       : dynamic_cast<const SphereCollider*>(&c)  ? ShapeKind::Sphere
                       : dynamic_cast<const CapsuleCollider*>(&c) ? ShapeKind::Capsule
                                                                  : ShapeKind::Other;
    KeepShape(s);
    s.layer = c.gameObject()->layer;
    s.seenChange = t->changeCount();
    s.parentSeen = t->parent();
    s.listeners.generation = ~uint64_t{0};
    s.body = b;
    s.proxy = Proxy{};
    s.proxy.layer = s.layer;
    s.proxy.hasIgnores = ignoreCount_.count(&c) > 0;
    watchesDirty_ = true;
    if (b && !c.isTrigger) {
        s.role = Role::Part;
        b->parts.push_back(&s);
        b->shapeDirty = true;
        return;
    }
    Vec3 p = t->position();
    Quat q = t->rotation();
    if (Finite(p) && Finite(q)) {
        s.lastGoodPosition = p;
        s.lastGoodRotation = q;
    }
    s.role = c.isTrigger ? Role::Trigger : Role::Static;
    s.proxy.kind = c.isTrigger ? Kind::Trigger : Kind::Static;
    s.proxy.body = b;
    s.proxy.collider = &s;
    if (spareObjects_.empty()) {
        s.object = std::make_unique<btCollisionObject>();
    } else {
        // Made anew in the old one's memory: nothing of its last collider carries over.
        s.object = std::move(spareObjects_.back());
        spareObjects_.pop_back();
        btCollisionObject* o = s.object.get();
        o->~btCollisionObject();
        ::new (static_cast<void*>(o)) btCollisionObject();
    }
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserPointer(&s.proxy);
    s.object->setFriction(kFriction);
    s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    s.object->setWorldTransform(Finite(p) && Finite(q) ? VolumePose(c) : Pose(s.lastGoodPosition, s.lastGoodRotation));
    AddObjectToBullet(s);
    if (b) b->triggers.push_back(&s);
}

void PhysicsWorld::UnbuildCollider(ColliderSlot& s, bool reportExit) {
    if (s.pairCount) EndPairsOf(s, reportExit);
    if (s.role != Role::Unbuilt) watchesDirty_ = true;
    switch (s.role) {
        case Role::Unbuilt: return;
        case Role::Static:
        case Role::Trigger:
            RemoveObjectFromBullet(s);
            spareObjects_.push_back(std::move(s.object));
            s.shape.reset();
            if (s.body) std::erase(s.body->triggers, &s);
            break;
        case Role::Part:
            std::erase(s.body->parts, &s);
            s.body->shapeDirty = true;
            // The compound may still point at the shape until the body is rebuilt.
            s.body->graveyard.push_back(std::move(s.shape));
            break;
    }
    s.role = Role::Unbuilt;
    s.body = nullptr;
    s.childIndex = -1;
    s.seenChange = ~uint64_t{0};
}

void PhysicsWorld::AddObjectToBullet(ColliderSlot& s) {
    // Our pair filter and query callbacks decide everything; the group only marks trigger
    // volumes, so that a query that skips them does so by a bit on the broadphase proxy.
    const int group =
        btBroadphaseProxy::DefaultFilter | (s.role == Role::Trigger ? btBroadphaseProxy::SensorTrigger : 0);
    bt_->world.addCollisionObject(s.object.get(), group, btBroadphaseProxy::AllFilter);
    s.object->setUserIndex3(0);  // joined with a box without the contact margin
    if (s.role != Role::Trigger) bt_->solids.Insert(*s.object, s.proxy.solidLeaf, true);
    // Like Bullet's own static bodies, static geometry counts as asleep, so resting bodies cost
    // nothing; triggers stay awake to notice sleeping bodies inside them.
    s.object->forceActivationState(s.role == Role::Trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
}

void PhysicsWorld::RemoveObjectFromBullet(ColliderSlot& s) {
    bt_->solids.Remove(s.proxy.solidLeaf, true);
    bt_->world.removeCollisionObject(s.object.get());
}

void PhysicsWorld::RefreshAabb(btCollisionObject& o) {
    bt_->world.updateSingleAabb(&o);
    NoteBoxed(o);
    if (const Proxy* p = ProxyOf(&o)) bt_->solids.Refresh(o, p->solidLeaf, p->kind == Kind::Static);
}

void PhysicsWorld::RefreshAabbLater(BodySlot& b) {
    bt_->solids.Refresh(*b.body, b.proxy.solidLeaf, false);
    if (b.broadphaseStale) return;
    b.broadphaseStale = true;
    staleBroadphase_.push_back(&b);
}

void PhysicsWorld::FlushBroadphase(bool stepping) {
    for (BodySlot* b : staleBroadphase_) {
        b->broadphaseStale = false;
        if (!b->inBullet) continue;
        if (stepping && !b->applied.isKinematic && b->body->isActive()) continue;
        bt_->world.updateSingleAabb(b->body.get());
    }
    staleBroadphase_.clear();
}

void PhysicsWorld::ReaddObject(ColliderSlot& s) {
    if (s.object) {
        RemoveObjectFromBullet(s);
        AddObjectToBullet(s);
    } else if (s.role == Role::Part && s.body->inBullet) {
        RemoveBodyFromBullet(*s.body);
        AddBodyToBullet(*s.body);
    }
}

void StepWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if ((!m_forceUpdateAllAabbs && !o->isActive()) || BoxedWhereItStands(*o)) continue;
        updateSingleAabb(o);
        NoteBoxed(*o);
    }
}

// ---- Bodies ----

void PhysicsWorld::AddBodyToBullet(BodySlot& b) {
    if (b.inBullet) return;
    bt_->world.addRigidBody(b.body.get());
    bt_->solids.Insert(*b.body, b.proxy.solidLeaf, false);
    b.inBullet = true;
}

void PhysicsWorld::RemoveBodyFromBullet(BodySlot& b) {
    if (b.broadphaseStale) {  // Bullet boxes it anew when it comes back
        std::erase(staleBroadphase_, &b);
        b.broadphaseStale = false;
    }
    if (!b.inBullet) return;
    bt_->solids.Remove(b.proxy.solidLeaf, false);
    bt_->world.removeRigidBody(b.body.get());
    b.inBullet = false;
}

void PhysicsWorld::RebuildBodyShape(BodySlot& b) {
    bool wasIn = b.inBullet;
    RemoveBodyFromBullet(b);
    Transform* t = b.rb->transform();
    btTransform objectPose = b.ObjectPoseOf(b.body->getWorldTransform());
    btTransform toLocal = objectPose.inverse();
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    b.childToPart.clear();
    b.proxy.hasIgnores = false;
    b.proxy.listeners.generation = ~uint64_t{0};  // the parts changed
    for (ColliderSlot* p : b.parts) {
        p->local = toLocal * VolumePose(*p->collider);
        p->seenChange = p->collider->transform()->changeCount();
        p->childIndex = -1;
        b.proxy.hasIgnores = b.proxy.hasIgnores || p->proxy.hasIgnores;
    }
    if (b.parts.empty()) {
        b.body->setCollisionShape(&b.empty);
        b.com = btVector3(0, 0, 0);
    } else if (b.parts.size() == 1 && SamePose(b.parts[0]->local, btTransform::getIdentity())) {
        b.body->setCollisionShape(b.parts[0]->shape.get());
        b.com = btVector3(0, 0, 0);
    } else if (b.parts.size() == 1 && SameRotation(b.parts[0]->local.getRotation(), btQuaternion::getIdentity())) {
        // One volume off the object's origin but not turned (a figure's capsule centred at its
        // waist): the body's frame sits on the volume's centre instead of wrapping it in a
        // compound, which would put every contact through a second collision algorithm.
        b.body->setCollisionShape(b.parts[0]->shape.get());
        b.com = b.parts[0]->local.getOrigin();
    } else {
        // The centre of mass sits at the volume-weighted middle of the parts.
        btVector3 sum(0, 0, 0);
        float total = 0;
        for (ColliderSlot* p : b.parts) {
            btVector3 lo, hi;
            p->shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 d = hi - lo;
            float v = std::max(d.x() * d.y() * d.z(), 1e-9f);
            sum += p->local.getOrigin() * v;
            total += v;
        }
        b.com = sum / total;
        b.compound = std::make_unique<btCompoundShape>(b.parts.size() > 4, static_cast<int>(b.parts.size()));
        for (ColliderSlot* p : b.parts) {
            btTransform child = p->local;
            child.setOrigin(child.getOrigin() - b.com);
            p->childIndex = b.compound->getNumChildShapes();
            b.compound->addChildShape(child, p->shape.get());
            b.childToPart.push_back(p);
        }
        b.body->setCollisionShape(b.compound.get());
    }
    b.body->setWorldTransform(b.BodyPose(objectPose));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.scale = t->lossyScale();
    b.graveyard.clear();
    b.shapeDirty = false;
    ApplyBodySettings(b, true);  // the inertia follows the shape
    if (wasIn || b.rb->isActiveAndEnabled()) AddBodyToBullet(b);
}

void PhysicsWorld::ApplyBodySettings(BodySlot& b, bool force) {
    Rigidbody& rb = *b.rb;
    AppliedSettings& a = b.applied;
    const Vec3 g = Physics::gravity;
    if (!force && SettingsCurrent(b)) return;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic;
    const bool kindChanged = a.valid && a.isKinematic != kinematic;
    const bool readd = kindChanged && b.inBullet;
    if (readd) RemoveBodyFromBullet(b);

    float m = rb.mass;
    if (!kinematic && !(m > 0 && std::isfinite(m))) {
        if (!b.warnedMass || !Same(a.mass, rb.mass))
            Log::Warning(
                "Physics: Rigidbody on '{}' has mass {}; treating it as 1 kg - fix the scene: a moving body "
                "needs a positive mass",
                NameOf(rb), m);
        b.warnedMass = true;
        m = 1;
    }
    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        rb.velocity_ = Vec3(0);
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (body.getCollisionShape() == &b.empty)
            inertia = btVector3(0.1f, 0.1f, 0.1f) * m;  // a half-metre ball's worth
        else
            body.getCollisionShape()->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
        if (kindChanged) {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
    }
    body.updateInertiaTensor();
    body.setDamping(DampingFor(rb.drag, dt_), DampingFor(rb.angularDrag, dt_));
    if (rb.useGravity && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(g));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    int c = rb.constraints;
    body.setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    if (a.valid && a.useGravity != rb.useGravity) body.activate(true);
    b.proxy.kind = kinematic ? Kind::Kinematic : Kind::Dynamic;
    a = AppliedSettings{rb.mass, rb.drag, rb.angularDrag, rb.useGravity, kinematic, rb.constraints, g, true};
    if (readd) AddBodyToBullet(b);
}

btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& rb) {
    BodySlot* b = SlotOf(rb);
    if (!b) return nullptr;
    ApplyBodySettings(*b, false);
    return b->body.get();
}

void PhysicsWorld::RebuildWatches() {
    watches_.clear();
    auto add = [this](Transform* t, BodySlot* b, ColliderSlot* c) {
        watches_.push_back({t, b, c, static_cast<uint32_t>(watches_.size())});
    };
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        add(b.transform, &b, nullptr);
        for (ColliderSlot* p : b.parts)
            if (p->transform != b.transform) add(p->transform, &b, p);
    }
    // Trigger volumes are not followed: only the step and queries that ask for triggers (rare)
    // read them, and both look at every one. Following them would walk a crowd's sensors and hit
    // boxes below every enemy each time it moves.
    for (auto& cp : colliders_)
        if (cp->role == Role::Static) add(cp->transform, nullptr, cp.get());
    // Grouped by Transform; on one Transform, bodies before colliders in member order, so that
    // every run syncs in the same order. (A stable sort would take a buffer on every rebuild.)
    std::sort(watches_.begin(), watches_.end(),
              [](const Watch& a, const Watch& b) { return a.t < b.t || (a.t == b.t && a.order < b.order); });
    for (size_t i = 0; i < watches_.size(); ++i)
        if (i == 0 || watches_[i].t != watches_[i - 1].t) watches_[i].t->FollowMoves(moves_, static_cast<uint32_t>(i));
    watchesDirty_ = false;
}

void PhysicsWorld::ReadMoves(size_t& synced) {
    std::vector<Transform*>& moved = moves_->moved;
    // A sync may move a Transform again (a non-finite pose put back): it joins the end and is read too.
    for (size_t i = 0; i < moved.size(); ++i) {
        Transform* t = moved[i];
        if (!t) continue;  // destroyed since it moved
        t->TakeMoved();
        size_t w = t->moveTag();
        if (w >= watches_.size() || watches_[w].t != t) continue;  // followed once, no longer
        for (; w < watches_.size() && watches_[w].t == t; ++w) {
            const Watch& e = watches_[w];
            if (!e.collider || e.body) {
                const uint64_t seen = e.collider ? e.collider->seenChange : e.body->seenChange;
                if (t->changeCount() == seen) continue;
                SyncBody(*e.body, false), ++synced;
                continue;
            }
            ColliderSlot& c = *e.collider;
            if (c.role == Role::Static && t->changeCount() != c.seenChange) SyncCollider(c), ++synced;
        }
    }
    moved.clear();
}

void PhysicsWorld::SyncMovedTriggers(size_t& synced) {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderSlot& c = *colliders_[i];
        if (c.role == Role::Trigger && c.transform->changeCount() != c.seenChange) SyncCollider(c), ++synced;
    }
}

void PhysicsWorld::Sync(bool step, bool triggers) {
    // A query between steps with nothing to sync (SyncForQuery looks first; this is for the rest).
    if (!step && !triggers && NothingToSync()) {
        lastSyncCount_ = 0;
        return;
    }
    RemovalScope scope(this);  // gameplay hears about endings once the records are whole again
    size_t synced = 0;
    if (layerGeneration_ != LayerGeneration()) {
        layerGeneration_ = LayerGeneration();
        filtersDirty_ = true;
    }
    bool newGravity = false;
    if (step && (!gravitySet_ || gravity_ != Physics::gravity)) {
        gravity_ = Physics::gravity;
        gravitySet_ = true;
        bt_->world.setGravity(ToBt(gravity_));
        newGravity = true;
    }
    // The two lists trade buffers, so both keep their capacity (a hit box joins at every strike).
    std::vector<ColliderSlot*> batch;
    batch.swap(pendingBatch_);
    while (!pendingColliders_.empty()) {
        batch.clear();
        batch.swap(pendingColliders_);
        for (ColliderSlot* s : batch)
            if (s->role == Role::Unbuilt) BuildCollider(*s), ++synced;
    }
    batch.clear();
    pendingBatch_.swap(batch);
    const bool readAll = newGravity || watchesDirty_;
    if (step) {
        SyncChanged(readAll, synced);
        for (auto& j : joints_) SyncJoint(*j, dt_);
        // Everything is read; the moves listed meanwhile have nothing left to hand over (unless
        // a pose put back above moved something already read).
        if (watchesDirty_) RebuildWatches();
        size_t again = 0;
        ReadMoves(again);
    } else {
        // Members changed since the list was made: new bodies join Bullet, changed ones reshape.
        if (watchesDirty_) {
            for (auto& b : bodies_)
                if (!b->inBullet || b->shapeDirty) SyncBody(*b, false), ++synced;
            RebuildWatches();
        }
        ReadMoves(synced);
        if (triggers) SyncMovedTriggers(synced);
    }
    // Rebuilds above may have touched bodies (triggers turned solid join their body).
    if (step || watchesDirty_)
        for (auto& b : bodies_)
            if (b->shapeDirty) RebuildBodyShape(*b);
    if (filtersDirty_) {
        for (auto& s : colliders_)
            if (s->object) ReaddObject(*s);
        for (auto& b : bodies_)
            if (b->inBullet) {
                RemoveBodyFromBullet(*b);
                AddBodyToBullet(*b);
            }
        filtersDirty_ = false;
        refresh_.clear();
        synced += colliders_.size() + bodies_.size();
    }
    for (auto& r : refresh_)
        if (Collider* c = r.Get())
            if (ColliderSlot* s = SlotOf(*c)) ReaddObject(*s), ++synced;
    refresh_.clear();
    lastSyncCount_ = synced;
}

void PhysicsWorld::FixedStep(float dt) {
    dt_ = dt;
    Sync(true);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    bt_->world.stepSimulation(dt, 0, dt);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    bulletStepSeconds_ +=
        static_cast<double>(t1.tv_sec - t0.tv_sec) + static_cast<double>(t1.tv_nsec - t0.tv_nsec) * 1e-9;
    ++bulletSteps_;
    ++step_;
    WriteBack();
    bt_->solids.Tidy();
    CheckBrokenJoints();
    GatherContacts();
    DeliverStepEvents();
}

void PhysicsWorld::OnObjectDestroyed(GameObject& go) {
    if (ignoreCount_.empty()) return;
    for (auto& c : go.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()))
            if (ignoreCount_.count(col)) ForgetIgnores(col, false);
}

}  // namespace eng
