#pragma once
// Bullet's tree broadphase, except that trigger volumes and the bodies around them look for new
// pairs only where a pair can be. Triggers hear bodies and nothing else, yet Bullet walks a
// moved box against every leaf it overlaps: in a crowd, each enemy's sensor sphere met every
// other sensor around it each step, and each walking enemy met every sensor sphere around it,
// though the sensors do not listen to the enemies' layer; both costs grew with the crowd's
// density. Triggers and bodies are mirrored here in trees of their own, one per layer, whose
// leaves cover theirs in Bullet's tree: a moving trigger looks among the bodies of the layers that
// meet its own; a moving body looks among the solids (SolidTree) and among the triggers of the
// layers that meet its own.
#include "platform/physics/SolidTree.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>

namespace eng::physics_detail {

class TriggerBroadphase final : public btDbvtBroadphase {
public:
    // The tree of solids, kept current with Bullet's boxes (the world refreshes both together).
    SolidTree* solids = nullptr;

    ~TriggerBroadphase() override;
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    // Bullet's own update of the proxy's leaf with its search held back; true when the leaf
    // moved (Bullet would have searched).
    bool UpdateLeaf(btDbvtProxy* p, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher);
    // Inserts or moves the proxy's mirror, if it is a trigger's or a body's.
    void Mirror(btDbvtProxy* p);
    // `before`: the proxy's leaf before the move (null when it had none).
    void FindPairsOfBody(btDbvtProxy* p, const btDbvtVolume* before);
    void FindPairsOfTrigger(btDbvtProxy* p, const btDbvtVolume* before);

    // By layer; the last holds those of a layer out of range (they meet every layer).
    static constexpr int kLayerTrees = 33;
    std::array<btDbvt, kLayerTrees> triggers_, bodies_;
    btAlignedObjectArray<const btDbvtNode*> stack_;  // kept for its capacity
};

}  // namespace eng::physics_detail
