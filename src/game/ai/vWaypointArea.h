#pragma once
// The patrol area an enemy walks: a list of waypoints, each with optional sub points.
#include "game/ai/vWaypoint.h"
#include "platform/core/Behaviour.h"

#include <vector>

namespace Kestrova {

class vWaypointArea : public eng::Behaviour {
public:
    vWaypointArea() = default;
    ~vWaypointArea() override;

    std::vector<eng::Ref<vWaypoint>> waypoints;
    bool randomWayPoint = false;  // kept for the scenes; patrollers choose by their own randomWaypoints

    // The waypoints that exist and are valid, in list order. The second form fills `out` (kept
    // by the caller for its capacity), the first returns a fresh list.
    std::vector<vWaypoint*> GetValidPoints() const;
    void GetValidPoints(std::vector<vWaypoint*>& out) const;
    // The same for the sub points of w (none without w).
    std::vector<vPoint*> GetValidSubPoints(const vWaypoint* w) const;
    static void GetValidSubPoints(const vWaypoint* w, std::vector<vPoint*>& out);
    // Valid waypoint i, or null.
    vWaypoint* GetWayPoint(int i) const;
    // A waypoint drawn from a generator made with seed 100 at every call, in 0 .. count - 2
    // (the last one is never drawn); null without waypoints.
    vWaypoint* GetRandomWayPoint() const;
};

}  // namespace Kestrova
