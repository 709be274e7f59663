// The enemy's state routine and patrol: dispatching the state, idling, walking the waypoints of
// its area and their sub points (visitor limits, stay times), and handing the destination to
// the navigation agent.
#include "game/ai/vPoint.h"
#include "game/ai/vWaypoint.h"
#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AIMotor.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>

namespace Kestrova {

namespace {

// The limit applies to the squared length, which saves a square root: 1e-8 squared stands for a
// speed of 0.0001, and anything slower counts as standing still.
bool Wants(const eng::NavMeshAgent& ag) {
    const eng::Vec3 v = ag.desiredVelocity();
    return glm::dot(v, v) > 1e-8f;
}

bool Listed(const std::vector<eng::Ref<vPoint>>& list, const vPoint* p) {
    return std::any_of(list.begin(), list.end(), [p](const auto& r) { return r.Get() == p; });
}

}  // namespace

// A true result also proves that agent_ is not null, so callers use the agent afterwards without
// testing the pointer again.
bool v_AIMotor::AgentEnabled() const {
    const eng::NavMeshAgent* ag = agent_.Get();
    return ag && ag->isActiveAndEnabled();
}

// Each call closes a fraction of the gap that is left, so the speed eases towards the goal instead
// of jumping. With SmoothSpeed() at 5 and a frame of 0.02 s the fraction is 0.1: from 0 towards 2
// the speed becomes 0.2, then 0.38.
void v_AIMotor::SmoothAgentSpeed(float goal) {
    if (eng::NavMeshAgent* ag = agent_.Get())
        ag->speed = eng::math::Lerp(ag->speed, goal, SmoothSpeed() * eng::Time::deltaTime());
}

// ---- State dispatch ---------------------------------------------------------------------

eng::Routine v_AIMotor::StateRoutine() {
    for (;;) {
        // This ends the coroutine for good; enabling the component again does not revive it, a new
        // one has to be started.
        if (!enabled()) co_return;
        CheckNavMesh();
        // The wait comes before the lock test on purpose: the continue below then still suspends
        // once per round, where otherwise a locked enemy would spin here without giving the frame
        // back.
        co_await eng::Seconds(StateRoutineIteration());
        if (lockMovement) continue;
        // Copied after the wait, so the round acts on the newest state, and OnStateDispatched and
        // the switch see the same value. A state set inside a patrol or idle pass takes effect in
        // the next round.
        const AIStates state = currentState;
        OnStateDispatched(state);
        switch (state) {
            case AIStates::Idle: co_await IdleRoutine(); break;
            case AIStates::PatrolSubPoints: co_await PatrolSubPointsRoutine(); break;
            case AIStates::PatrolWaypoints: co_await PatrolWaypointsRoutine(); break;
            case AIStates::Chase: co_await ChaseRoutine(); break;
        }
    }
}

void v_AIMotor::CheckNavMesh() {
    eng::NavMeshAgent* ag = agent_.Get();
    // Before the agent is switched on (it waits for the ground) there is nothing to check, and
    // a scene without any mesh is not one the agent could have been placed on.
    if (!ag || !ag->isActiveAndEnabled() || ragdolled || offNavMesh_ || currentHealth <= 0) return;
    if (ag->isOnNavMesh() || !gameObject()->world()->GetSystem<eng::NavMeshSystem>().hasNavMesh()) return;
    eng::Log::Warning("Missing NavMesh Bake, character will die - Please Bake your navmesh again!");
    // The enemy leaves play without a fight: it is not the player's kill, so it earns no coins
    // and the level it belongs to needs one kill less to be won.
    offNavMesh_ = true;
    // Together with offNavMesh_ this makes the early return above hold from now on, so the warning
    // and the message go out once.
    currentHealth = 0;
    // The level the enemy belongs to (an ancestor) lowers its kill target and names both.
    bool answered = false;
    // The search starts at the parent and stops at the first ancestor that answers, so at most one
    // of them lowers its count.
    for (eng::Transform* p = transform()->parent(); p && !answered; p = p->parent())
        answered = p->gameObject()->SendMessage("EnemyLeftPlay", static_cast<eng::Object*>(gameObject()));
    if (!answered) {
        const eng::Vec3 at = transform()->position();
        eng::Log::Warning(
            "'{}' of scene '{}' stood off the navigation mesh at ({:.2f}, {:.2f}, {:.2f}): removed, "
            "not counted as a kill",
            gameObject()->name, eng::SceneManager::ActiveSceneName(), at.x, at.y, at.z);
    }
}

// ---- Idle ---------------------------------------------------------------------------------

eng::Routine v_AIMotor::IdleRoutine() {
    while (currentHealth <= 0) co_await eng::NextFrame{};
    if (canSeeTarget) currentState = AIStates::Chase;
    const vWaypointArea* area = pathArea.Get();
    const bool hasWaypoints = area && !area->waypoints.empty();
    const eng::NavMeshAgent* ag = agent_.Get();
    // AgentEnabled() has to stay first in this condition, because it guards the read of
    // ag->stoppingDistance against a null agent.
    if (AgentEnabled() && eng::math::Distance(transform()->position(), startPosition) > ag->stoppingDistance &&
        !hasWaypoints)
        currentState = AIStates::PatrolWaypoints;  // walks back to where it started
    else if (hasWaypoints)
        currentState = AIStates::PatrolWaypoints;
    else
        SmoothAgentSpeed(0);
}

// ---- Waypoints ----------------------------------------------------------------------------

eng::Routine v_AIMotor::PatrolWaypointsRoutine() {
    while (!AgentEnabled()) co_await eng::NextFrame{};
    // Fetched after the wait, so this is the agent just found enabled. Nothing below suspends,
    // which is why the pass doesn't check it again.
    eng::NavMeshAgent* ag = agent_.Get();
    eng::Transform* self = transform();
    const vWaypointArea* area = pathArea.Get();
    if (!area || area->waypoints.empty()) {
        // Without waypoints the start position is the only goal. Inside patrollingStopDistance
        // nothing is written, so the last destination stands.
        if (eng::math::Distance(self->position(), startPosition) > patrollingStopDistance) {
            SmoothAgentSpeed(patrolSpeed);
            ag->stoppingDistance = patrollingStopDistance;
            destination = startPosition;
        }
    } else if (!targetWaypoint || !targetWaypoint->isValid) {
        // Choosing takes up the whole pass; walking there begins with the next one. A null result
        // leads back to this branch.
        targetWaypoint = NextWaypoint();
    } else {
        vWaypoint* wp = targetWaypoint.Get();
        SmoothAgentSpeed(ag->hasPath() && wp->isValid ? patrolSpeed : 0);
        ag->stoppingDistance = patrollingStopDistance;
        destination = wp->position();
        const float d = eng::math::Distance(self->position(), destination);
        // Two distances are at work: areaRadius decides when the enemy takes a visitor place,
        // distanceToChangeWaypoint when its stay may run. With 1 and 0.5, it enters at 0.9 but the
        // stay counts only below 0.5. The IsOnWay test keeps a visitor from entering twice and
        // getting its stay reloaded.
        if (d < wp->areaRadius && wp->CanEnter(self) && !wp->IsOnWay(self)) {
            wp->Enter(self);
            remainingStay = wp->timeToStay;
        } else if (d < wp->areaRadius && (!wp->CanEnter(self) || !wp->isValid)) {
            targetWaypoint = NextWaypoint();  // taken: try another one
        }
        // Read again because the branch above may have replaced the target, possibly with null.
        wp = targetWaypoint.Get();
        if (wp && wp->IsOnWay(self) && d < distanceToChangeWaypoint) {
            if (remainingStay > 0 && wp->isValid) {
                // One frame time per pass, and only while the agent has stopped walking.
                if (!Wants(*ag)) remainingStay -= eng::Time::deltaTime();
            } else {
                remainingStay = 0;
                if (!wp->subPoints.empty()) {
                    // The waypoint is not exited here: the enemy keeps its visitor place during
                    // the sub point tour, and PatrolSubPointsRoutine gives it back at the end.
                    currentState = AIStates::PatrolSubPoints;
                } else {
                    wp->Exit(self);
                    visitedSubPoints.clear();
                    targetWaypoint = NextWaypoint();
                }
            }
        }
    }
    // Placed last so that seeing the target overrides whichever state the pass chose above.
    if (canSeeTarget) currentState = AIStates::Chase;
}

// The list of valid points is rebuilt on each call, and waypointIndex counts within that list, not
// within the area's own. In sequence with three valid points, index 2 becomes 3, fails the range
// test and wraps to 0.
vWaypoint* v_AIMotor::NextWaypoint() {
    validWaypoints_.clear();
    if (const vWaypointArea* area = pathArea.Get()) area->GetValidPoints(validWaypoints_);
    const auto n = static_cast<int32_t>(validWaypoints_.size());
    waypointIndex = randomWaypoints ? waypointBag.Next(n) : waypointIndex + 1;
    if (waypointIndex >= n || waypointIndex < 0) waypointIndex = 0;
    eng::NavMeshAgent* ag = agent_.Get();
    // With nowhere to go the agent is halted, and the patrol pass asks again next time; the Resume
    // below lifts the halt once a point is found.
    if (n == 0) {
        if (ag) ag->Stop();
        return nullptr;
    }
    if (ag) ag->Resume();
    return validWaypoints_[static_cast<size_t>(waypointIndex)];
}

// ---- Sub points ---------------------------------------------------------------------------

eng::Routine v_AIMotor::PatrolSubPointsRoutine() {
    while (!AgentEnabled()) co_await eng::NextFrame{};
    eng::NavMeshAgent* ag = agent_.Get();
    eng::Transform* self = transform();
    vWaypoint* wp = targetWaypoint.Get();
    if (!wp) {
    } else if (!targetSubPoint || !targetSubPoint->isValid) {
        targetSubPoint = NextSubPoint(wp);
    } else {
        vPoint* sp = targetSubPoint.Get();
        SmoothAgentSpeed(ag->hasPath() && sp->isValid ? patrolSpeed : 0);
        ag->stoppingDistance = patrollingStopDistance;
        destination = sp->isValid ? sp->position() : self->position();
        const float d = eng::math::Distance(self->position(), destination);
        if (d < sp->areaRadius && sp->CanEnter(self) && !sp->IsOnWay(self)) {
            sp->Enter(self);
            remainingStay = sp->timeToStay;
            // Recorded on entering, not on leaving, so NextSubPoint already refuses this point
            // when the stay ends.
            visitedSubPoints.emplace_back(sp);
        } else if (d < sp->areaRadius && (!sp->CanEnter(self) || !sp->isValid)) {
            targetSubPoint = NextSubPoint(wp);
        }
        sp = targetSubPoint.Get();
        if (sp && sp->IsOnWay(self) && d < distanceToChangeWaypoint) {
            if (remainingStay > 0 && sp->isValid) {
                if (!Wants(*ag)) remainingStay -= eng::Time::deltaTime();
            } else {
                remainingStay = 0;
                vWaypointArea::GetValidSubPoints(wp, validSubPoints_);
                // The tour ends when as many points were visited as are valid now. With three
                // valid points, the first two stays lead to another sub point and the third
                // returns to the waypoints.
                if (visitedSubPoints.size() == validSubPoints_.size()) {
                    currentState = AIStates::PatrolWaypoints;
                    wp->Exit(self);
                    sp->Exit(self);
                    // Emptying the target makes the next waypoint pass choose a new one rather
                    // than walk back into the waypoint just finished.
                    targetWaypoint.Reset();
                    targetSubPoint.Reset();
                    visitedSubPoints.clear();
                } else {
                    sp->Exit(self);
                    targetSubPoint = NextSubPoint(wp);
                }
            }
        }
    }
    if (canSeeTarget) currentState = AIStates::Chase;
}

// Null has two meanings here: no valid point, where the agent is stopped, or a pick that was
// already visited, where the agent is left alone. With points 0 and 2 of three visited, a pick of
// 2 gives null, targetSubPoint stays empty and the next pass picks again.
vPoint* v_AIMotor::NextSubPoint(vWaypoint* w) {
    vWaypointArea::GetValidSubPoints(w, validSubPoints_);
    const auto n = static_cast<int32_t>(validSubPoints_.size());
    subPointIndex = w && w->randomPatrolPoint ? subPointBag.Next(n) : subPointIndex + 1;
    if (subPointIndex >= n || subPointIndex < 0) subPointIndex = 0;
    eng::NavMeshAgent* ag = agent_.Get();
    if (n == 0) {
        if (ag) ag->Stop();
        return nullptr;
    }
    vPoint* p = validSubPoints_[static_cast<size_t>(subPointIndex)];
    if (Listed(visitedSubPoints, p)) return nullptr;  // asked again on the next pass
    if (ag) ag->Resume();
    return p;
}

// ---- Destination --------------------------------------------------------------------------

eng::Routine v_AIMotor::DestinationRoutine() {
    // The state passes only write destination; this separate loop hands it to the agent at its own
    // interval. The wait stands at the end, so the first round runs at once.
    for (;;) {
        CheckGroundUnlessUnchanged();
        if (AgentEnabled() && !ragdolled) UpdateDestination();
        co_await eng::Seconds(DestinationRoutineIteration());
    }
}

void v_AIMotor::UpdateDestination() {
    eng::NavMeshAgent* ag = agent_.Get();
    // Off the mesh the goal is held back, not lost: destination keeps its value and a later round
    // hands it over.
    if (ag && ag->isOnNavMesh()) ag->SetDestination(destination);
}

}  // namespace Kestrova
