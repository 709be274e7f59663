#pragma once
// The solid colliders of one physics world (static ones and bodies; never trigger volumes) in a
// bounding-volume tree of their own, for the queries that skip triggers: rays and sweeps walk
// only what they can hit, not a crowd's sensor spheres that cover every spot many times over.
// Each leaf holds the Bullet object's broadphase box, grown by a margin so that small moves cost
// nothing; the physics world refreshes a leaf whenever Bullet's box for the object changes.
// Static colliders and bodies are kept in two trees, as Bullet's broadphase keeps them: the few
// static ones (a level's ground among them, whose box covers everything) stay small and hot.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace eng::physics_detail {

class SolidTree {
public:
    SolidTree() = default;
    SolidTree(const SolidTree&) = delete;
    SolidTree& operator=(const SolidTree&) = delete;

    // `leaf` is where the object's leaf is kept (null while out of the tree); `fixed` says which
    // tree (static colliders) and must be the same for every call about one leaf.
    void Insert(btCollisionObject& o, btDbvtNode*& leaf, bool fixed);
    void Remove(btDbvtNode*& leaf, bool fixed);
    // After Bullet's box for the object changed; a box still inside the leaf's costs a compare.
    void Refresh(const btCollisionObject& o, btDbvtNode* leaf, bool fixed);
    // Rebalancing, once per step: rebuilt whole after many insertions (a scene loaded, a crowd
    // spawned: leaves added one by one make a deep tree), else a little at a time.
    void Tidy();

    // As btCollisionWorld::rayTest and convexSweepTest, over the tree's objects only. A sphere's
    // sweep leaves out the convex parts it starts well inside: all Bullet finds on those is a hit
    // at distance 0, which the sweep queries drop.
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
    void ConvexSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                     btCollisionWorld::ConvexResultCallback& cb);
    // Every body leaf whose box meets `box`; every static collider's.
    void CollideBodies(const btDbvtVolume& box, btDbvt::ICollide& cb);
    void CollideStatics(const btDbvtVolume& box, btDbvt::ICollide& cb);

private:
    struct Tree {
        btDbvt tree;
        int inserted = 0;  // since the last rebuild
    };
    Tree& Of(bool fixed) { return fixed ? fixed_ : moving_; }
    Tree fixed_, moving_;
    btAlignedObjectArray<const btDbvtNode*> stack_;  // kept for its capacity
};

}  // namespace eng::physics_detail
