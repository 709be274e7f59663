/*
 * Narrows a patrol area's waypoints and sub points to those that exist and are valid. The forms
 * that fill a caller's list do the filtering, and those returning a list wrap them.
 */
#include "game/ai/vWaypointArea.h"

#include "platform/core/Random.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

vWaypointArea::~vWaypointArea() = default;

void vWaypointArea::GetValidPoints(std::vector<vWaypoint*>& out) const {
    out.clear();
    for (const auto& w : waypoints)
        if (vWaypoint* p = w.Get(); p && p->isValid) out.push_back(p);
}

std::vector<vWaypoint*> vWaypointArea::GetValidPoints() const {
    std::vector<vWaypoint*> out;
    GetValidPoints(out);
    return out;
}

void vWaypointArea::GetValidSubPoints(const vWaypoint* w, std::vector<vPoint*>& out) {
    out.clear();
    if (!w) return;
    for (const auto& s : w->subPoints)
        if (vPoint* p = s.Get(); p && p->isValid) out.push_back(p);
}

std::vector<vPoint*> vWaypointArea::GetValidSubPoints(const vWaypoint* w) const {
    std::vector<vPoint*> out;
    GetValidSubPoints(w, out);
    return out;
}

// The index counts valid waypoints, not list entries: if the first of three is invalid, index 0
// gives the second. Indices therefore shift when a waypoint's validity changes.
vWaypoint* vWaypointArea::GetWayPoint(int i) const {
    const std::vector<vWaypoint*> valid = GetValidPoints();
    return i >= 0 && i < static_cast<int>(valid.size()) ? valid[static_cast<size_t>(i)] : nullptr;
}

vWaypoint* vWaypointArea::GetRandomWayPoint() const {
    if (waypoints.empty()) return nullptr;
    eng::SeededRandom gen(100);
    // Draws from the unfiltered list, so the result may be an invalid waypoint, or null for an
    // empty reference.
    return waypoints[static_cast<size_t>(gen.Next(0, static_cast<int>(waypoints.size()) - 1))].Get();
}

STORMCAPE_REGISTER(vWaypointArea) {
    r.Field("waypoints", &vWaypointArea::waypoints);
    r.Field("randomWayPoint", &vWaypointArea::randomWayPoint);
}

}  // namespace Kestrova
