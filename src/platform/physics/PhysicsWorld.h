#pragma once
// The Bullet world behind one World: owns every Bullet object made for the scene's colliders,
// bodies and joints, keeps them in step with the Transforms, steps once per fixed step
// (exactly one Bullet step of the fixed length, so runs repeat exactly) and reports contacts.
// Created through world.GetSystem<PhysicsWorld>() when the first physics component wakes;
// lives and dies with its World. Components reach it through For().
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderPairSet.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsListener.h"

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btManifoldPoint;
class btRigidBody;

namespace eng {

class Collider;
class Rigidbody;
class HingeJoint;

namespace physics_detail {
struct ColliderSlot;
struct BodySlot;
struct Proxy;
struct JointSlot;
struct PairState;
struct ContactEvent;
struct Side;
struct Bullet;
// Moves on at every change of the layer matrix (Physics::IgnoreLayerCollision).
extern uint64_t g_layerGeneration;
inline uint64_t LayerGeneration() { return g_layerGeneration; }
}  // namespace physics_detail

class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int Order() const override { return -100; }  // before systems that read poses
    void FixedStep(float dt) override;
    void OnObjectDestroyed(GameObject& go) override;  // ignored pairs of its colliders end

    // The physics of the component's World, made on first use; null when it has no World.
    static PhysicsWorld* For(const Component& c);
    // The physics of World::Current(), made on first use; null without a current World.
    static PhysicsWorld* Current();

    // Membership, from the components' enable/disable hooks. `quiet` (from destructors) skips
    // notifications and never looks at the component's object.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool quiet = false);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb, bool quiet = false);
    void AddJoint(HingeJoint& j);
    void RemoveJoint(HingeJoint& j);
    // Counts the times a solid volume may have joined or left the static world (a collider with
    // no body switched on or off, a body switched on or off over solid volumes): what is baked
    // from static geometry needs a fresh look only when this has moved on. Moves and reshapes
    // of static volumes are not counted; whoever keeps a bake watches its volumes for those.
    uint64_t staticGeometryChanges() const { return staticChanges_; }
    // What a query does before it looks (Physics::SyncTransforms).
    void SyncTransforms() { SyncForQuery(false); }
    void NoteStaticGeometryChange() { ++staticChanges_; }

    // Brings Bullet up to date with what changed since the last sync: new and removed members,
    // ignored pairs, layer rules, and the objects whose Transforms moved (with their shapes and
    // layers). Every query does this first (trigger volumes only for queries that report them);
    // the followed Transforms list themselves when they change, so on an unchanged world a query
    // looks at nothing and hands nothing to Bullet, however many objects there are. The step
    // also compares every body's settings and every collider's shape and layer with what Bullet
    // was given (scripts change those fields without telling anyone).
    void Flush();
    // Objects whose Bullet state the last Flush (or step's sync) handed over again; 0 when
    // nothing had changed.
    size_t lastSyncCount() const { return lastSyncCount_; }

    // The Bullet body of a Rigidbody in this world (null when out of it), with the settings
    // the script changed since the last step handed over first (so forces see the new mass).
    btRigidBody* BulletBody(const Rigidbody& rb);
    bool HasJoint(const HingeJoint& j) const;

    // Queries (Physics forwards here). The list forms append to `out`.
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, RaycastHit* hit,
                 QueryIgnore ignore = {});
    void RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, std::vector<RaycastHit>& out,
                    QueryIgnore ignore = {});
    bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, int layerMask,
                    RaycastHit* hit, QueryIgnore ignore = {});
    void OverlapSphere(const Vec3& center, float radius, int layerMask, bool includeTriggers,
                       std::vector<Collider*>& out, QueryIgnore ignore = {});

    void SetIgnore(Collider* a, Collider* b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;

    btDiscreteDynamicsWorld& bullet();
    uint64_t stepCount() const { return step_; }
    // Thread CPU time spent inside Bullet's stepSimulation, summed over `bulletSteps()` calls.
    double bulletStepSeconds() const { return bulletStepSeconds_; }
    uint64_t bulletSteps() const { return bulletSteps_; }

    // Internal, from the dispatcher during the step: a pair with a trigger volume on one side.
    // Tests the overlap itself (no contact manifold); false hands the pair back to Bullet.
    // `pairMark` is Bullet's spare word on the broadphase pair: it keeps whether the pair matters.
    bool TriggerPairNear(const btCollisionObject* a, const btCollisionObject* b, void*& pairMark);

    // Internal, for the pair filter: whether every collider pair between the two objects is ignored.
    bool ProxiesIgnored(const physics_detail::Proxy& a, const physics_detail::Proxy& b) const;

private:
    using ColliderSlot = physics_detail::ColliderSlot;
    using BodySlot = physics_detail::BodySlot;
    using JointSlot = physics_detail::JointSlot;

    // Building and removal.
    void BuildCollider(ColliderSlot& s);
    void UnbuildCollider(ColliderSlot& s, bool reportExit);
    void ReshapeCollider(ColliderSlot& s);  // new size or scale; overlaps carry on
    void ReaddObject(ColliderSlot& s);      // Bullet forms its pairs again (filters changed)
    void AddObjectToBullet(ColliderSlot& s);
    void RemoveObjectFromBullet(ColliderSlot& s);
    // Bullet's box for the object, and the solid tree's leaf, after we moved it.
    void RefreshAabb(btCollisionObject& o);
    // A body moved between steps: rays and sweeps walk our solid tree, refreshed at once; Bullet's
    // broadphase is only asked by overlap queries and the step, so its box is refreshed then, and
    // only once however often the body moved in between.
    void RefreshAabbLater(BodySlot& b);
    // Brings Bullet's boxes of the bodies moved since up to date. At a step (`stepping`), awake
    // dynamic bodies are left to Bullet, which boxes them anew before it looks for pairs.
    void FlushBroadphase(bool stepping);
    void AdoptColliders(BodySlot& b);
    void RebuildBodyShape(BodySlot& b);
    void ApplyBodySettings(BodySlot& b, bool force);
    void AddBodyToBullet(BodySlot& b);
    void RemoveBodyFromBullet(BodySlot& b);
    void DropJointsOf(BodySlot& b);

    // Sync. `step`: the full pass before a step (settings, moves asked for); else a query's.
    void Sync(bool step, bool triggers = true);
    // Here first, not in Sync: every standing enemy probes its ground each step, and on a world
    // where nothing moved, was made, changed or waits to be told, the sync would do nothing.
    void SyncForQuery(bool triggers) {
        if (!triggers && NothingToSync()) {
            lastSyncCount_ = 0;
            return;
        }
        Sync(false, triggers);
    }
    bool NothingToSync() const {
        return pendingColliders_.empty() && !watchesDirty_ && moves_->moved.empty() && !filtersDirty_ &&
               refresh_.empty() && queued_.empty() && layerGeneration_ == physics_detail::LayerGeneration();
    }
    void SyncBody(BodySlot& b, bool step);
    void SyncCollider(ColliderSlot& s);
    // The step's pass over every body and collider: syncs those that changed (all with
    // `readAll`), adding them to `synced`.
    void SyncChanged(bool readAll, size_t& synced);
    // Before a step: marks the bodies and static colliders whose followed Transforms moved
    // since they were last read (the list itself is taken by ReadMoves).
    void MarkMoved();
    void RebuildWatches();
    // Syncs the bodies and static colliders whose Transforms listed themselves as moved. Adds
    // what it synced to `synced`.
    void ReadMoves(size_t& synced);
    // Syncs every trigger volume whose Transform changed since it was last read.
    void SyncMovedTriggers(size_t& synced);
    void SyncJoint(JointSlot& j, float dt);
    // Poses back to the Transforms, and the solid tree's boxes of the bodies Bullet moved.
    void WriteBack();
    void WriteBackPose(BodySlot& b);  // one that Bullet moved, or a kinematic one moved for this step
    void CheckBrokenJoints();

    // Contacts and notifications (PhysicsEvents.cpp).
    void GatherContacts();
    void DeliverStepEvents();
    void EndPairsOf(ColliderSlot& s, bool report);
    void DeliverQueued();
    void Deliver(const physics_detail::ContactEvent& e);
    void PushStepEvent(const physics_detail::ContactEvent& e);
    // Records that `a` and `b` touch this step; `aIsBody0` says which manifold side `a` is on.
    // `pt` is null for a trigger found overlapping without a manifold (no contact point then).
    void TouchPair(ColliderSlot* a, ColliderSlot* b, bool trigger, const btManifoldPoint* pt, bool aIsBody0);
    void Receive(const physics_detail::ContactEvent& e, const physics_detail::Side& self,
                 const physics_detail::Side& other, bool selfIsA);
    void MarkIgnores(const Collider* c);
    void ForgetIgnores(const Collider* c, bool alive);
    void DropIgnoreCount(const Collider* c);
    bool HasListeners(ColliderSlot& s);
    uint8_t ListenerEvents(ColliderSlot& s);  // PhysicsListener::Events taken on its side
    // Asked for both sides of every contact manifold at each step: the cached answer is inline
    // (PhysicsInternal.h), the walk over the listeners is not.
    inline bool ProxyListens(const physics_detail::Proxy& p);
    bool ProxyListensAfresh(const physics_detail::Proxy& p);
    // Whether a listener on `self`'s side takes trigger notices and could react to `other`.
    static bool ReactsToTrigger(const ColliderSlot& self, const Collider& other);

    struct RemovalScope;
    friend struct RemovalScope;
    static void PreTick(btDynamicsWorld* w, float dt);

    std::unique_ptr<physics_detail::Bullet> bt_;
    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<std::unique_ptr<JointSlot>> joints_;
    std::vector<ColliderSlot*> pendingColliders_;  // waiting to be built
    std::vector<ColliderSlot*> pendingBatch_;      // the batch being built, kept for its capacity
    // Records and Bullet objects of colliders that left, handed to the next ones to come: a hit
    // box switched on and off at every strike costs no allocation once a fight is under way.
    std::vector<std::unique_ptr<ColliderSlot>> spareColliders_;
    std::vector<std::unique_ptr<btCollisionObject>> spareObjects_;
    // Contact pairs come and go every step in a fight: their nodes return to this pool and are
    // handed out again, so a steady scene allocates none (the map's own hashing and order are
    // the standard ones). Declared first so it outlives the map.
    std::pmr::unsynchronized_pool_resource pairPool_;
    std::pmr::unordered_map<uint64_t, physics_detail::PairState> pairs_;
    std::vector<physics_detail::ContactEvent> queued_;
    // The step's notifications, one list per kind, delivered kind by kind in arrival order.
    std::array<std::vector<physics_detail::ContactEvent>, 6> stepEvents_;
    std::vector<std::vector<physics_detail::ContactEvent>> queuedSpare_;  // per nesting depth
    int queuedDepth_ = 0;
    std::vector<std::unique_ptr<Collision>> collisionPool_;  // per nesting depth of Receive
    int receiveDepth_ = 0;
    // Trigger volumes found overlapping a collider during the step, in the dispatcher's pair order.
    struct TriggerHit {
        ColliderSlot* trigger;
        ColliderSlot* other;
    };
    std::vector<TriggerHit> triggerHits_;
    // The Transforms followed for moves and who reads them: a body (body only), a part of a
    // body on another Transform (both), a static or trigger collider (collider only). Sorted by
    // Transform; a followed Transform's move tag is the index of its first entry.
    struct Watch {
        Transform* t;
        BodySlot* body;
        ColliderSlot* collider;
        uint32_t order;  // place in member order, to sort stably without a scratch buffer
    };
    std::vector<Watch> watches_;
    std::shared_ptr<TransformMoves> moves_;   // filled by the followed Transforms
    std::vector<BodySlot*> staleBroadphase_;  // bodies whose Bullet box waits (RefreshAabbLater)
    bool watchesDirty_ = true;
    size_t lastSyncCount_ = 0;
    double bulletStepSeconds_ = 0;
    uint64_t bulletSteps_ = 0;
    // Ignored collider pairs (lower address first), with handles to purge dead entries.
    struct IgnoreEntry {
        const Collider* a;
        const Collider* b;
        Ref<Collider> ra, rb;
    };
    physics_detail::ColliderPairSet ignored_;
    std::vector<IgnoreEntry> ignoredRefs_;
    std::unordered_map<const Collider*, int> ignoreCount_;  // ignored pairs per collider
    std::vector<Ref<Collider>> refresh_;                    // colliders whose pairs must be formed again
    bool filtersDirty_ = false;
    uint64_t layerGeneration_ = 0;
    uint64_t staticChanges_ = 0;
    uint32_t nextId_ = 1;
    uint64_t step_ = 0;
    int removalDepth_ = 0;
    Vec3 gravity_{0};
    bool gravitySet_ = false;
    float dt_ = 0.02f;
};

}  // namespace eng
