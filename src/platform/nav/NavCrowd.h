#pragma once
// Internal to nav/: the Detour crowd over one navmesh, and the settings it and the bench share.
// Game code never sees this; it talks to NavMeshAgent.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <functional>
#include <memory>

namespace eng {

// Obstacle-avoidance quality (adaptive sampling, medium) for the crowd's single avoidance type.
void ConfigureCrowdAvoidance(dtCrowd& crowd);
// Crowd parameters of one agent. speed m/s, acceleration m/s², radius and height metres.
dtCrowdAgentParams MakeCrowdAgentParams(float radius, float height, float speed, float acceleration);
// The flags every agent steers with (turn anticipation, path shortcuts, avoidance, and
// separation: agents whose owners move them, not the crowd, are kept apart by their wish alone).
constexpr unsigned char kCrowdUpdateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                            DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;

class NavCrowd {
public:
    // `mesh` must outlive the crowd. `maxAgentRadius` metres sizes the neighbour grid.
    NavCrowd(dtNavMesh* mesh, float maxAgentRadius, int capacity);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool ok() const { return crowd_ != nullptr; }
    dtCrowd& crowd() { return *crowd_; }
    dtNavMeshQuery& query() { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    int capacity() const { return capacity_; }

    // Adds an agent at a point on the mesh; doubles the capacity when full (existing agents
    // move to the new crowd with their motion and targets; `onMoved(userData, newIndex)` tells
    // their owners). Returns the index, or -1 when Detour refuses.
    int Add(const float* pos, const dtCrowdAgentParams& params);
    void Remove(int index);
    std::function<void(void* userData, int newIndex)> onMoved;

    // Nearest walkable point within the box of half size `halfExtents` around `p`; 0 if none.
    dtPolyRef Nearest(const float* p, const float* halfExtents, float* nearest) const;

private:
    bool Init(int capacity);
    void Grow();

    dtNavMesh* mesh_;
    float maxAgentRadius_;
    int capacity_ = 0;
    dtCrowd* crowd_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;  // for our own lookups; the crowd keeps its own
    dtQueryFilter filter_;
};

}  // namespace eng
