#pragma once
// Bullet-side records of the physics world; included only by the physics sources.
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SolidTree.h"
#include "platform/physics/TriggerBroadphase.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace eng::physics_detail {

// The component as a listener, worked out once per component: a failed cross-cast compares
// type names, and crowded fights deliver trigger events by the thousand.
inline PhysicsListener* AsListener(Component* c) {
    auto& cache = c->physicsListenerCache;
    if (!cache.known) {
        cache.pointer = dynamic_cast<PhysicsListener*>(c);
        cache.known = true;
    }
    return static_cast<PhysicsListener*>(cache.pointer);
}

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
// A trigger volume's broadphase handle carries the sensor group (AddObjectToBullet): telling
// one by its handle reads no record behind it.
inline bool IsTriggerHandle(const btBroadphaseProxy* p) {
    return p->m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger;
}
inline bool Finite(float f) { return std::isfinite(f); }
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

inline const char* NameOf(const Component& c) { return c.gameObject() ? c.gameObject()->name.c_str() : "?"; }

inline bool SameRotation(const btQuaternion& a, const btQuaternion& b) {
    return std::abs(std::abs(a.dot(b)) - 1.0f) < 1e-7f;
}
inline bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f && SameRotation(a.getRotation(), b.getRotation());
}

// Equal, counting NaN as equal to NaN (a bad value set once is not a new change every step).
inline bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline bool SameScale(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-6f))); }

// Folds a plain value into a shape key, a 32-bit word at a time.
template <class T>
void HashMix(uint64_t& h, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr size_t n = (sizeof(T) + 3) / 4;
    uint32_t w[n] = {};
    std::memcpy(w, &v, sizeof(T));
    for (size_t i = 0; i < n; ++i) h = (h ^ w[i]) * 1099511628211ull;
}
constexpr uint64_t kHashSeed = 1469598103934665603ull;

// The collider's volume pose in world space: object pose with the scaled centre applied.
inline btTransform VolumePose(const Collider& c) {
    Transform* t = c.transform();
    return Pose(t->TransformPoint(c.center), t->rotation());
}

// The object pose a body's Transform carries.
inline btTransform ObjectPose(const Transform& t) { return Pose(t.position(), t.rotation()); }

enum class Kind : uint8_t { Static, Trigger, Dynamic, Kinematic };
enum class Role : uint8_t { Unbuilt, Static, Trigger, Part };

struct BodySlot;
struct ColliderSlot;

// The plain fields that shape a box, sphere or capsule, as they were when the shape was made:
// the step compares them bit for bit with the collider's instead of hashing them again (its
// shape key takes the same bits). Other kinds (meshes) compare their shape keys.
enum class ShapeKind : uint8_t { Other, Box, Sphere, Capsule };
struct ShapeSeen {
    Vec3 center{0};
    Vec3 extra{0};  // box: size; sphere: radius; capsule: radius, height, direction (bits)
    bool isTrigger = false;
    ShapeKind kind = ShapeKind::Other;
};

// Whether the behaviours of one side listen, cached until listeners change.
struct ListenerCache {
    uint64_t generation = ~uint64_t{0};
    bool any = false;
    uint8_t events = 0;  // PhysicsListener::Events taken by anyone on this side
};

// What the broadphase filter and the contact code read from a Bullet object's user pointer.
struct Proxy {
    Kind kind = Kind::Static;
    ListenerCache listeners;  // anyone on this object's side listening
    int layer = 0;
    bool hasIgnores = false;           // some collider of this object is in an ignored pair
    BodySlot* body = nullptr;          // the body object itself, or the body a trigger rides on
    ColliderSlot* collider = nullptr;  // static and trigger objects: their collider
    btDbvtNode* solidLeaf = nullptr;   // in the world's solid tree (solid objects in Bullet only)
    btDbvtNode* mirrorLeaf = nullptr;  // triggers and bodies: their leaf in the broadphase's layer trees
    int mirrorTree = 0;                // ... and which of those trees holds it
};

struct ColliderSlot {
    PhysicsWorld* owner = nullptr;
    Collider* collider = nullptr;
    Transform* transform = nullptr;         // the collider's, fixed for its life
    const Transform* parentSeen = nullptr;  // its parent when built
    GameObject* go = nullptr;
    uint32_t id = 0;
    Role role = Role::Unbuilt;
    // Static or trigger: its Transform moved since it was last read (see Sync). Beside the
    // role: the step's walk over every collider reads both, and most records end there.
    bool stepDirty = false;
    // What the step compares with the component's and its Transform's, kept beside the above.
    int layer = 0;
    uint64_t seenChange = ~uint64_t{0};
    ShapeSeen shapeSeen;  // what shapeKey was taken from
    uint64_t shapeKey = 0;
    BodySlot* body = nullptr;  // Part, or Trigger riding on a body
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger roles
    Proxy proxy;
    int childIndex = -1;                             // Part inside a compound; -1 when the body uses the shape directly
    btTransform local = btTransform::getIdentity();  // Part: volume pose in the body object's frame
    Vec3 scale{1};
    int pairCount = 0;  // tracked pairs that involve this collider
    ListenerCache listeners;
    Vec3 lastGoodPosition{0};  // last finite object pose, to undo NaN moves
    Quat lastGoodRotation{1, 0, 0, 0};
    bool warnedNaN = false;
};

// Settings last handed to Bullet, to notice script changes.
struct AppliedSettings {
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = false, isKinematic = false;
    int constraints = -1;
    Vec3 gravity{0};
    bool valid = false;
};

struct BodySlot {
    // What the step reads of every body to see whether it changed (BodyChanged) comes first,
    // together: with a crowd, each further cache line read here is a miss per body per step.
    PhysicsWorld* owner = nullptr;
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;  // the body's, fixed for its life
    GameObject* go = nullptr;
    std::vector<ColliderSlot*> parts;  // solid colliders making up the shape
    bool inBullet = false;
    bool shapeDirty = true;
    bool stepDirty = false;  // its Transform or a part's moved since it was last read (see Sync)
    bool movePending = false, rotatePending = false;
    bool wroteMove = false;  // a kinematic move was handed to Bullet for this step
    int layer = 0;
    AppliedSettings applied;
    uint64_t seenChange = ~uint64_t{0};
    Vec3 prevPosition{0};  // object pose before the last step, for drawing between steps
    Quat prevRotation{1, 0, 0, 0};
    uint32_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    Proxy proxy;
    std::vector<ColliderSlot*> triggers;                       // trigger volumes riding on the body
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // freed once Bullet let go
    btVector3 com{0, 0, 0};                                    // centre of mass in the object's frame
    Vec3 scale{1};
    btVector3 preVelocity{0, 0, 0};  // entering the current step
    Vec3 movePosition{0};
    Quat moveRotation{1, 0, 0, 0};
    bool warnedMass = false, warnedNaN = false;
    bool wasActive = false;        // awake after the previous step (one more write-back once asleep)
    bool broadphaseStale = false;  // moved between steps; Bullet's box waits (staleBroadphase_)
    Vec3 lastGoodPosition{0};
    Quat lastGoodRotation{1, 0, 0, 0};
    std::vector<ColliderSlot*> childToPart;  // compound child index -> part

    btTransform BodyPose(const btTransform& objectPose) const {
        return objectPose * btTransform(btQuaternion::getIdentity(), com);
    }
    btTransform ObjectPoseOf(const btTransform& bodyPose) const {
        return bodyPose * btTransform(btQuaternion::getIdentity(), -com);
    }
};

struct JointSlot {
    PhysicsWorld* owner = nullptr;
    HingeJoint* joint = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    BodySlot* a = nullptr;  // the joint's own body
    BodySlot* b = nullptr;  // the connected body
    Rigidbody* wantB = nullptr;
    Vec3 anchor{0}, axis{0};
    bool useLimits = false;
    float minAngle = 0, maxAngle = 0, breakForce = 0;
    bool broken = false;
    bool warned = false;
};

struct PairState {
    ColliderSlot* a = nullptr;  // for triggers, the trigger
    ColliderSlot* b = nullptr;
    bool trigger = false;
    uint64_t seenStep = 0;
};

enum class EventType : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

// One side of a reported pair.
struct Side {
    Collider* collider = nullptr;
    uint32_t slotId = 0;
    GameObject* object = nullptr;
    GameObject* bodyObject = nullptr;  // when the body lives on another object
    Rigidbody* body = nullptr;
    Vec3 velocity{0};
};

struct ContactEvent {
    EventType type;
    bool removal = false;  // reported while a collider leaves: skip the still-in-world check
    Side a, b;
    Vec3 point{0}, normalOnA{0, 1, 0};  // normal from b toward a
    float separation = 0;
};

// Which Bullet objects may form pairs: kinds and layers here, ignored collider pairs in the
// world (only consulted when both sides carry some).
bool Pairable(const Proxy& a, const Proxy& b);
class PairFilter : public btOverlapFilterCallback {
public:
    const PhysicsWorld* owner = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

inline const Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
}

// The collider a contact or hit on a Bullet object belongs to; `child` is the compound child index.
ColliderSlot* ResolveCollider(const Proxy& p, int child);

// The dispatcher, knowing its world: pairs with a trigger volume go to the world's own overlap
// test instead of a contact manifold.
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
    PhysicsWorld* owner = nullptr;
};

// A trigger volume is awake for good (to notice sleeping bodies inside it), so Bullet would box
// it anew at every step; but it moves only when we move it, and we box it then (RefreshAabb).
// Its spare index says whether the broadphase box was made where it stands: the box made when
// it joined lacks Bullet's contact margin, so until then Bullet's own pass still boxes it.
constexpr int kBoxedWhereItStands = 1;
inline bool IsTriggerObject(const btCollisionObject& o) {
    return o.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
           (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}
inline void NoteBoxed(btCollisionObject& o) {
    if (IsTriggerObject(o)) o.setUserIndex3(kBoxedWhereItStands);
}
// Read by Bullet's box pass over every object: the flags sit beside the activation state it has
// just read, so bodies cost no further line; the spare index is read for triggers only.
inline bool BoxedWhereItStands(const btCollisionObject& o) {
    return (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
           o.getUserIndex3() == kBoxedWhereItStands;
}
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Bullet's pass, in its order, without the trigger volumes already boxed where they stand
    // (boxing one again would find the same box and change nothing).
    void updateAabbs() override;
};

// Bullet's world and its parts, in construction order.
struct Bullet {
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    TriggerBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};
    SolidTree solids;  // what rays and sweeps walk
};

// The step reads every body and collider, each record on its own and pointing at its
// component, object and Transform elsewhere: with a thousand figures none of it is still in the
// cache from the last step, and each miss would wait for the one before. These ask for a record
// a few places ahead, and for what it points at once the record is in, so the misses overlap.
inline void Prefetch(const void* p) { __builtin_prefetch(p); }
inline void PrefetchRecord(const BodySlot& b);
inline void PrefetchRecord(const ColliderSlot& c) {
    Prefetch(c.collider);
    Prefetch(c.transform);
    Prefetch(c.go);
    Prefetch(c.object.get());
}
inline void PrefetchRecord(const BodySlot& b) {
    Prefetch(b.rb);
    Prefetch(b.transform);
    Prefetch(b.go);
    Prefetch(b.body.get());
    if (!b.parts.empty()) Prefetch(b.parts.front());
}
// Calls `f` on each record of `list` (unique pointers), in order, prefetching ahead.
template <class T, class F>
void WalkPrefetched(const std::vector<std::unique_ptr<T>>& list, F f) {
    constexpr size_t kRecordAhead = 8, kLinksAhead = 4;
    const size_t n = list.size();
    size_t i = 0;
    // The bulk, with both look-aheads inside the list; then the last few, with what is left.
    for (; i + kRecordAhead < n; ++i) {
        const char* r = reinterpret_cast<const char*>(list[i + kRecordAhead].get());
        Prefetch(r);
        Prefetch(r + 64);
        PrefetchRecord(*list[i + kLinksAhead]);
        f(*list[i]);
    }
    for (; i < n; ++i) {
        if (i + kLinksAhead < n) PrefetchRecord(*list[i + kLinksAhead]);
        f(*list[i]);
    }
}

// Whether Bullet already has the body's settings (the Rigidbody's fields, the world's gravity).
inline bool SettingsCurrent(const BodySlot& b) {
    const Rigidbody& rb = *b.rb;
    const AppliedSettings& a = b.applied;
    return a.valid && Same(a.mass, rb.mass) && Same(a.drag, rb.drag) && Same(a.angularDrag, rb.angularDrag) &&
           a.useGravity == rb.useGravity && a.isKinematic == rb.isKinematic && a.constraints == rb.constraints &&
           a.gravity == Physics::gravity;
}

template <class A, class B>
bool SameBits(const A& a, const B& b) {
    static_assert(sizeof(A) == sizeof(B));
    return std::memcmp(&a, &b, sizeof(A)) == 0;
}

// Notes the collider's shape key, and the fields it was taken from, after making its shape.
inline void KeepShape(ColliderSlot& s) {
    const Collider& c = *s.collider;
    ShapeSeen& w = s.shapeSeen;
    s.shapeKey = c.ShapeKey();
    w.center = c.center;
    w.isTrigger = c.isTrigger;
    w.extra = Vec3(0);
    if (w.kind == ShapeKind::Box) {
        w.extra = static_cast<const BoxCollider&>(c).size;
    } else if (w.kind == ShapeKind::Sphere) {
        w.extra.x = static_cast<const SphereCollider&>(c).radius;
    } else if (w.kind == ShapeKind::Capsule) {
        const auto& k = static_cast<const CapsuleCollider&>(c);
        w.extra.x = k.radius;
        w.extra.y = k.height;
        std::memcpy(&w.extra.z, &k.direction, sizeof(float));
    }
}

// Whether the collider's shape fields are the ones its shape was made from (KeepShape).
inline bool SameShape(const ColliderSlot& s) {
    const Collider& c = *s.collider;
    const ShapeSeen& w = s.shapeSeen;
    if (!SameBits(c.center, w.center) || c.isTrigger != w.isTrigger) return false;
    switch (w.kind) {
        case ShapeKind::Box: return SameBits(static_cast<const BoxCollider&>(c).size, w.extra);
        case ShapeKind::Sphere: return SameBits(static_cast<const SphereCollider&>(c).radius, w.extra.x);
        case ShapeKind::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(c);
            return SameBits(k.radius, w.extra.x) && SameBits(k.height, w.extra.y) && SameBits(k.direction, w.extra.z);
        }
        case ShapeKind::Other: break;
    }
    return c.ShapeKey() == s.shapeKey;
}

inline ColliderSlot* SlotOf(const Collider& c) { return static_cast<ColliderSlot*>(c.physicsSlot); }
inline BodySlot* SlotOf(const Rigidbody& r) { return static_cast<BodySlot*>(r.physicsSlot); }
inline JointSlot* SlotOf(const HingeJoint& j) { return static_cast<JointSlot*>(j.physicsSlot); }

// The global layer matrix (Physics::IgnoreLayerCollision); LayerGeneration() moves on at every change.
bool LayersCollide(int a, int b);

// Smallest size used in place of zero, negative or NaN sizes (metres).
constexpr float kMinSize = 0.01f;

}  // namespace eng::physics_detail

namespace eng {
inline bool PhysicsWorld::ProxyListens(const physics_detail::Proxy& p) {
    return p.listeners.generation == PhysicsListener::generation() ? p.listeners.any : ProxyListensAfresh(p);
}
}  // namespace eng
