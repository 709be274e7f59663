/*
 * Keeps a Detour crowd and a separate query object over one navmesh, and moves to a crowd twice as
 * large when the slots run out. The constructor fills the filter first, because Init copies it
 * into the crowd's filter slot 0; if the query or the crowd cannot be made, both are dropped and
 * ok() turns false. Add, Remove and Nearest need ok() to be true. Growing hands out new indices,
 * so an owner that stores one must follow onMoved.
 */
#include "platform/nav/NavCrowd.h"

#include "platform/nav/NavMeshBuilder.h"

#include <DetourCommon.h>

#include <algorithm>
#include <vector>

namespace eng {

void ConfigureCrowdAvoidance(dtCrowd& crowd) {
    dtObstacleAvoidanceParams p;
    // Starts from what slot 0 already holds, so the crowd must be initialised first; fields not
    // set below keep their values.
    std::copy_n(crowd.getObstacleAvoidanceParams(0), 1, &p);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(0, &p);
}

dtCrowdAgentParams MakeCrowdAgentParams(float radius, float height, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.0f, radius);
    p.height = std::max(0.01f, height);
    p.maxAcceleration = std::max(0.0f, acceleration);
    p.maxSpeed = std::max(0.0f, speed);
    // The 0.1 floor keeps both ranges above zero for tiny agents: radius 0.5 gives 6 m and 15 m,
    // radius 0 gives 1.2 m and 3 m.
    p.collisionQueryRange = std::max(p.radius, 0.1f) * 12.0f;
    p.pathOptimizationRange = std::max(p.radius, 0.1f) * 30.0f;
    // Separation reaches as far as the neighbour search; gently, so that it parts agents that
    // meet without holding a walker off a goal another agent stands near.
    p.separationWeight = 0.5f;
    p.updateFlags = kCrowdUpdateFlags;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

NavCrowd::NavCrowd(dtNavMesh* mesh, float maxAgentRadius, int capacity) : mesh_(mesh), maxAgentRadius_(maxAgentRadius) {
    filter_.setIncludeFlags(kNavPolyWalk);
    filter_.setExcludeFlags(0);
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048)) || !Init(capacity)) {
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
    }
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
}

bool NavCrowd::Init(int capacity) {
    dtCrowd* c = dtAllocCrowd();
    if (!c || !c->init(capacity, maxAgentRadius_, mesh_)) {
        dtFreeCrowd(c);
        return false;
    }
    ConfigureCrowdAvoidance(*c);
    *c->getEditableFilter(0) = filter_;
    // The old crowd goes only once the new one is complete, so a failed Init leaves crowd_ and
    // capacity_ as they were.
    dtFreeCrowd(crowd_);
    crowd_ = c;
    capacity_ = capacity;
    return true;
}

dtPolyRef NavCrowd::Nearest(const float* p, const float* halfExtents, float* nearest) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(p, halfExtents, &filter_, &ref, nearest))) return 0;
    return ref;
}

int NavCrowd::Add(const float* pos, const dtCrowdAgentParams& params) {
    int idx = crowd_->addAgent(pos, &params);
    // getAgentCount() is the number of slots, not of active agents; with none, doubling would
    // still give none.
    if (idx < 0 && crowd_->getAgentCount() > 0) {
        Grow();
        idx = crowd_->addAgent(pos, &params);
    }
    return idx;
}

void NavCrowd::Remove(int index) {
    if (index >= 0 && index < crowd_->getAgentCount()) crowd_->removeAgent(index);
}

void NavCrowd::Grow() {
    struct Moved {
        float pos[3], vel[3], target[3];
        dtCrowdAgentParams params;
        unsigned char targetState;
        dtPolyRef targetRef;
    };
    std::vector<Moved> moved;
    for (int i = 0; i < crowd_->getAgentCount(); ++i) {
        const dtCrowdAgent* a = crowd_->getAgent(i);
        if (!a || !a->active) continue;
        Moved m;
        dtVcopy(m.pos, a->npos);
        dtVcopy(m.vel, a->vel);
        dtVcopy(m.target, a->targetPos);
        m.params = a->params;
        m.targetState = a->targetState;
        m.targetRef = a->targetRef;
        moved.push_back(m);
    }
    // A bigger crowd, or the old one if the allocation fails (the new agent is then refused).
    dtCrowd* old = crowd_;
    // Hides the old crowd from Init, which frees whatever crowd_ points to; it is still needed if
    // Init fails.
    crowd_ = nullptr;
    const int oldCapacity = capacity_;
    if (!Init(oldCapacity * 2)) {
        crowd_ = old;
        capacity_ = oldCapacity;
        return;
    }
    dtFreeCrowd(old);
    for (Moved& m : moved) {
        // Agents are added in slot order and close up the gaps: active slots 0, 2 and 5 become 0,
        // 1 and 2.
        const int idx = crowd_->addAgent(m.pos, &m.params);
        if (idx < 0) {
            if (onMoved) onMoved(m.params.userData, -1);
            continue;
        }
        dtVcopy(crowd_->getEditableAgent(idx)->vel, m.vel);
        // For a velocity request Detour keeps the requested velocity in targetPos, so it must not
        // be passed on as a point.
        if (m.targetState == DT_CROWDAGENT_TARGET_VELOCITY)
            crowd_->requestMoveVelocity(idx, m.target);
        else if (m.targetState != DT_CROWDAGENT_TARGET_NONE && m.targetState != DT_CROWDAGENT_TARGET_FAILED &&
                 m.targetRef)
            crowd_->requestMoveTarget(idx, m.targetRef, m.target);
        if (onMoved) onMoved(m.params.userData, idx);
    }
}

}  // namespace eng
