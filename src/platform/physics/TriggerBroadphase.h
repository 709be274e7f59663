#pragma once
// Bullet's tree broadphase, except that a trigger volume that moves looks for new pairs among the
// bodies only. Triggers hear bodies and nothing else, yet Bullet walks a moved box against every
// leaf it overlaps: in a crowd, each enemy's sensor sphere met every other sensor around it each
// step, a cost that grew with the square of the crowd. The bodies' own tree (SolidTree) answers
// the same question without them. Moving bodies still look through everything, so they find the
// triggers around them as before.
#include "platform/physics/SolidTree.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace eng::physics_detail {

class TriggerBroadphase final : public btDbvtBroadphase {
public:
    // The tree of bodies, kept current with Bullet's boxes (the world refreshes both together).
    SolidTree* solids = nullptr;

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
};

}  // namespace eng::physics_detail
