#pragma once
// A waypoint of a patrol area: a point that may hold sub points, visited in list order or
// shuffled (randomPatrolPoint) before the patroller moves on to the next waypoint.
#include "game/ai/vPoint.h"

namespace eng {
class SphereCollider;
}

namespace Kestrova {

class vWaypoint : public vPoint {
public:
    vWaypoint() = default;
    ~vWaypoint() override;

    std::vector<eng::Ref<vPoint>> subPoints;
    bool randomPatrolPoint = false;                // visit the sub points shuffled instead of in list order
    eng::Ref<eng::SphereCollider> sphereCollider;  // editor aid only

    // The position of sub point i, or this waypoint's own when the list has no entry i.
    eng::Vec3 GetSubPoint(int i) const;
    // The position of a sub point drawn from a generator made with seed 100 at every call,
    // in 0 .. count - 2 (the last one is never drawn); this waypoint's own position without any.
    eng::Vec3 GetRandomSubPoint() const;
};

}  // namespace Kestrova
