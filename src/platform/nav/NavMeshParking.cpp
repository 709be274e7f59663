// Parking: standing agents left out of the crowd's steps, and waking them again.
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kWakeLookAhead = 0.1f;  // seconds of a walker's top speed added to its reach
}  // namespace

// A parked agent is one the crowd would leave where it is: it stands, wants no velocity, waits
// for no path and has nobody within reach. Detour steps every active agent (corners, corridor,
// neighbours) whatever it wants, so a parked one is marked inactive and skipped until something
// could move it: a destination, new settings, its object moved, or another agent coming near.
bool NavMeshSystem::Parkable(const dtCrowdAgent& ag) {
    auto zero = [](const float* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; };
    if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.nneis != 0) return false;
    if (!zero(ag.vel) || !zero(ag.nvel) || !zero(ag.dvel)) return false;
    const unsigned char t = ag.targetState;
    return t == DT_CROWDAGENT_TARGET_NONE || t == DT_CROWDAGENT_TARGET_FAILED ||
           (t == DT_CROWDAGENT_TARGET_VALID && ag.params.maxSpeed <= 0);
}

void NavMeshSystem::Wake(NavMeshAgent* a) {
    a->stillSteps_ = 0;
    a->parkedInputs_.reset();
    if (!a->parked_) return;
    a->parked_ = false;
    if (crowd_ && a->crowdIndex_ >= 0) crowd_->crowd().getEditableAgent(a->crowdIndex_)->active = true;
}

void NavMeshSystem::WakeAll() {
    if (parkedCount_ == 0) return;
    for (NavMeshAgent* a : agents_) Wake(a);
    parkedCount_ = 0;
}

void NavMeshSystem::ListParked() {
    parkedDirty_ = false;
    parkedByX_.clear();
    parkedQueryRange_ = parkedRadius_ = 0;
    for (NavMeshAgent* a : agents_) {
        if (!a->parked_) continue;
        const dtCrowdAgent* p = crowd_->crowd().getAgent(a->crowdIndex_);
        // No distance to a position that is not a number passes the test below.
        if (std::isnan(p->npos[0])) continue;
        parkedByX_.push_back({p->npos[0], a});
        parkedQueryRange_ = std::max(parkedQueryRange_, p->params.collisionQueryRange);
        parkedRadius_ = std::max(parkedRadius_, p->params.radius);
    }
    std::sort(parkedByX_.begin(), parkedByX_.end(),
              [](const ParkedEntry& a, const ParkedEntry& b) { return a.x < b.x; });
}

// Wakes every parked agent that an agent still stepped may reach or see this frame: within
// either one's neighbour range, and the distance a walker covers in a frame or two. Only the
// parked agents within the largest such reach along x are tested.
void NavMeshSystem::WakeNeighbours() {
    movingScratch_.clear();
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0 && !a->parked_) movingScratch_.push_back(crowd_->crowd().getAgent(a->crowdIndex_));
    if (movingScratch_.empty() || parkedCount_ == 0) return;
    if (parkedDirty_) ListParked();
    auto test = [this](const dtCrowdAgent* m, NavMeshAgent* a) {
        if (!a->parked_) return;
        const dtCrowdAgent* p = crowd_->crowd().getAgent(a->crowdIndex_);
        const float reach = std::max(m->params.collisionQueryRange, p->params.collisionQueryRange) + p->params.radius +
                            m->params.maxSpeed * kWakeLookAhead;
        const float dx = m->npos[0] - p->npos[0], dz = m->npos[2] - p->npos[2];
        if (dx * dx + dz * dz <= reach * reach) Wake(a);
    };
    for (const dtCrowdAgent* m : movingScratch_) {
        const float reach = std::max(m->params.collisionQueryRange, parkedQueryRange_) + parkedRadius_ +
                            m->params.maxSpeed * kWakeLookAhead;
        // A little wider than the reach, so that rounding cannot leave out one the test takes.
        const float span = reach * 1.001f + 0.01f + std::abs(m->npos[0]) * 1e-5f;
        const float lo = m->npos[0] - span, hi = m->npos[0] + span;
        if (!std::isfinite(lo) || !std::isfinite(hi)) {
            for (const ParkedEntry& e : parkedByX_) test(m, e.agent);
            continue;
        }
        auto it = std::lower_bound(parkedByX_.begin(), parkedByX_.end(), lo,
                                   [](const ParkedEntry& e, float x) { return e.x < x; });
        for (; it != parkedByX_.end() && it->x <= hi; ++it) test(m, it->agent);
    }
}

}  // namespace eng
