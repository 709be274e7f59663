/*
 * Resolves sub points to world positions, using the waypoint's own position when the index is out
 * of range or the entry's reference is empty.
 */
#include "game/ai/vWaypoint.h"

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

vWaypoint::~vWaypoint() = default;

eng::Vec3 vWaypoint::GetSubPoint(int i) const {
    if (i >= 0 && i < static_cast<int>(subPoints.size()))
        if (vPoint* p = subPoints[static_cast<size_t>(i)].Get()) return p->position();
    return position();
}

eng::Vec3 vWaypoint::GetRandomSubPoint() const {
    eng::SeededRandom gen(100);
    // The generator restarts from the same seed, so an unchanged count gives the same index again;
    // four sub points draw from 0 to 2.
    return GetSubPoint(gen.Next(0, static_cast<int>(subPoints.size()) - 1));
}

STORMCAPE_REGISTER(vWaypoint) {
    r.Inherit("vPoint");
    r.Field("subPoints", &vWaypoint::subPoints);
    r.Field("randomPatrolPoint", &vWaypoint::randomPatrolPoint);
    r.Field("sphereCollider", &vWaypoint::sphereCollider);
}

}  // namespace Kestrova
