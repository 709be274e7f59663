#pragma once
// The solid colliders of one physics world (static ones and bodies; never trigger volumes) in a
// bounding-volume tree of their own, for the queries that skip triggers: rays and sweeps walk
// only what they can hit, not a crowd's sensor spheres that cover every spot many times over.
// Each leaf holds the Bullet object's broadphase box, grown by a margin so that small moves cost
// nothing; the physics world refreshes a leaf whenever Bullet's box for the object changes.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace eng::physics_detail {

class SolidTree {
public:
    SolidTree() = default;
    SolidTree(const SolidTree&) = delete;
    SolidTree& operator=(const SolidTree&) = delete;

    // `leaf` is where the object's leaf is kept (null while out of the tree).
    void Insert(btCollisionObject& o, btDbvtNode*& leaf);
    void Remove(btDbvtNode*& leaf);
    // After Bullet's box for the object changed; a box still inside the leaf's costs a compare.
    void Refresh(const btCollisionObject& o, btDbvtNode* leaf);
    // Rebalancing, once per step: rebuilt whole after many insertions (a scene loaded, a crowd
    // spawned: leaves added one by one make a deep tree), else a little at a time.
    void Tidy();

    // As btCollisionWorld::rayTest and convexSweepTest, over the tree's objects only.
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
    void ConvexSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                     btCollisionWorld::ConvexResultCallback& cb);

private:
    btDbvt tree_;
    btAlignedObjectArray<const btDbvtNode*> stack_;  // kept for its capacity
    int inserted_ = 0;                               // since the last rebuild
};

}  // namespace eng::physics_detail
