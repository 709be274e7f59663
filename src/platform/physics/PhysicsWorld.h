#pragma once
// The Bullet world behind one World: owns every Bullet object made for the scene's colliders,
// bodies and joints, keeps them in step with the Transforms, steps once per fixed step
// (exactly one Bullet step of the fixed length, so runs repeat exactly) and reports contacts.
// Created through world.GetSystem<PhysicsWorld>() when the first physics component wakes;
// lives and dies with its World. Components reach it through For().
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsListener.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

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
struct Bullet;
}  // namespace physics_detail

class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int Order() const override { return -100; }  // before systems that read poses
    void FixedStep(float dt) override;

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

    // Brings Bullet up to date with the scene: new and removed members, shapes, settings and
    // poses moved by scripts. The step and every query call it first.
    void Flush();

    // The Bullet body of a Rigidbody in this world (null when out of it), with the settings
    // the script changed since the last step handed over first (so forces see the new mass).
    btRigidBody* BulletBody(const Rigidbody& rb);
    bool HasJoint(const HingeJoint& j) const;

    // Queries (Physics forwards here).
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, int layerMask,
                    RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask, bool includeTriggers);

    void SetIgnore(Collider* a, Collider* b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;

    btDiscreteDynamicsWorld& bullet();
    uint64_t stepCount() const { return step_; }
    // Thread CPU seconds spent inside Bullet's stepSimulation since this world was made.
    double bulletStepSeconds() const { return bulletSeconds_; }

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
    void PurgeIgnores();
    void AdoptColliders(BodySlot& b);
    void RebuildBodyShape(BodySlot& b);
    void ApplyBodySettings(BodySlot& b, bool force);
    void AddBodyToBullet(BodySlot& b);
    void RemoveBodyFromBullet(BodySlot& b);
    void DropJointsOf(BodySlot& b);

    // Per-step sync.
    void SyncBody(BodySlot& b);
    void SyncCollider(ColliderSlot& s);
    void SyncJoint(JointSlot& j, float dt);
    void WriteBack();
    void CheckBrokenJoints();

    // Contacts and notifications (PhysicsEvents.cpp).
    void GatherContacts();
    void DeliverStepEvents();
    void EndPairsOf(ColliderSlot& s, bool report);
    void DeliverQueued();
    void Deliver(const physics_detail::ContactEvent& e);
    // Records that `a` and `b` touch this step; `aIsBody0` says which manifold side `a` is on.
    void TouchPair(ColliderSlot* a, ColliderSlot* b, bool trigger, const btManifoldPoint& pt, bool aIsBody0);
    void MarkIgnores(const Collider* c);
    void ForgetIgnores(const Collider* c, bool alive);
    void DropIgnoreCount(const Collider* c);
    bool HasListeners(ColliderSlot& s);
    bool ProxyListens(const physics_detail::Proxy& p);

    struct RemovalScope;
    friend struct RemovalScope;
    static void PreTick(btDynamicsWorld* w, float dt);

    std::unique_ptr<physics_detail::Bullet> bt_;
    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<std::unique_ptr<JointSlot>> joints_;
    std::vector<ColliderSlot*> pendingColliders_;  // waiting to be built
    std::unordered_map<uint64_t, physics_detail::PairState> pairs_;
    std::vector<physics_detail::ContactEvent> queued_;
    std::vector<physics_detail::ContactEvent> stepEvents_;
    // Ignored collider pairs (lower address first), with handles to purge dead entries.
    struct IgnoreEntry {
        const Collider* a;
        const Collider* b;
        Ref<Collider> ra, rb;
    };
    std::set<std::pair<const Collider*, const Collider*>> ignored_;
    std::vector<IgnoreEntry> ignoredRefs_;
    std::unordered_map<const Collider*, int> ignoreCount_;  // ignored pairs per collider
    std::vector<Ref<Collider>> refresh_;                    // colliders whose pairs must be formed again
    bool filtersDirty_ = false;
    uint64_t layerGeneration_ = 0;
    uint32_t nextId_ = 1;
    uint64_t step_ = 0;
    double bulletSeconds_ = 0;
    int removalDepth_ = 0;
    Vec3 gravity_{0};
    bool gravitySet_ = false;
    float dt_ = 0.02f;
};

}  // namespace eng
