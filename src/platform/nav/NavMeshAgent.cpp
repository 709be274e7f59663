/*
 * Connects a scene object's agent component to the NavMeshSystem that simulates it. Awake finds
 * the system, and OnEnable and OnDisable register and unregister the agent. Requests and queries
 * go through System(), which is null while the agent is not registered, so each has a fallback
 * answer for that case. Queries about motion and path state read the Detour crowd agent directly
 * and also cope with an agent that has none.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/scene/Registry.h"

#include <DetourCrowd.h>

#include <limits>

namespace eng {

NavMeshSystem* NavMeshAgent::System() const { return registered_ ? system_ : nullptr; }

void NavMeshAgent::Awake() {
    // Without a world system_ stays null, and enabling or disabling then does nothing.
    if (World* w = gameObject()->world()) system_ = &w->GetSystem<NavMeshSystem>();
}

void NavMeshAgent::OnEnable() {
    if (system_) system_->Register(this);
}

void NavMeshAgent::OnDisable() {
    // Cleared so that an agent enabled again does not still count as arrived.
    heldAtGoal_ = false;
    if (system_) system_->Unregister(this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    NavMeshSystem* s = System();
    return s && s->SetDestination(this, target);
}

Vec3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform()->position(); }

void NavMeshAgent::ResetPath() {
    if (NavMeshSystem* s = System()) s->ResetPath(this);
}

bool NavMeshAgent::isOnNavMesh() const {
    NavMeshSystem* s = System();
    return s && s->Attached(const_cast<NavMeshAgent*>(this));
}

bool NavMeshAgent::hasPath() const {
    NavMeshSystem* s = System();
    const dtCrowdAgent* ag = s ? s->CrowdAgent(this) : nullptr;
    if (!ag || !hasDestination_) return false;
    const unsigned char st = ag->targetState;
    // A request still in the REQUESTING state does not count as a path. In the two waiting states
    // both hasPath() and pathPending() can be true, as the corridor may already hold polygons.
    return (st == DT_CROWDAGENT_TARGET_VALID || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) &&
           ag->corridor.getPathCount() > 0;
}

bool NavMeshAgent::pathPending() const {
    NavMeshSystem* s = System();
    const dtCrowdAgent* ag = s ? s->CrowdAgent(this) : nullptr;
    if (!ag || !hasDestination_) return false;
    const unsigned char st = ag->targetState;
    return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
    NavMeshSystem* s = System();
    // Infinity keeps a test such as remainingDistance() <= stoppingDistance from passing for an
    // unregistered agent.
    return s ? s->RemainingDistance(this) : std::numeric_limits<float>::infinity();
}

Vec3 NavMeshAgent::desiredVelocity() const {
    NavMeshSystem* s = System();
    const dtCrowdAgent* ag = s ? s->CrowdAgent(this) : nullptr;
    if (!ag || stopped_ || arrived_ || heldAtGoal_ || !hasDestination_) return Vec3(0);
    // nvel is the velocity chosen after obstacle avoidance; vel, read by velocity(), is what
    // remains once acceleration is limited.
    return {ag->nvel[0], ag->nvel[1], ag->nvel[2]};
}

Vec3 NavMeshAgent::velocity() const {
    NavMeshSystem* s = System();
    const dtCrowdAgent* ag = s ? s->CrowdAgent(this) : nullptr;
    if (!ag) return Vec3(0);
    return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

Vec3 NavMeshAgent::nextPosition() const {
    NavMeshSystem* s = System();
    const dtCrowdAgent* ag = s ? s->CrowdAgent(this) : nullptr;
    if (!ag) return transform()->position();
    return {ag->npos[0], ag->npos[1], ag->npos[2]};
}

bool NavMeshAgent::Warp(const Vec3& position) {
    NavMeshSystem* s = System();
    if (!s) {
        // With no system there is no mesh to snap to, so the object goes to the exact point given.
        transform()->SetPosition(position);
        return false;
    }
    return s->Warp(this, position);
}

STORMCAPE_REGISTER(NavMeshAgent) {
    r.Field("speed", &NavMeshAgent::speed);
    r.Field("acceleration", &NavMeshAgent::acceleration);
    r.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    r.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.Field("radius", &NavMeshAgent::radius);
    r.Field("height", &NavMeshAgent::height);
    r.Field("autoBraking", &NavMeshAgent::autoBraking);
    r.Field("updatePosition", &NavMeshAgent::updatePosition);
    r.Field("updateRotation", &NavMeshAgent::updateRotation);
    r.Op("Stop", &NavMeshAgent::Stop);
    r.Op("Resume", &NavMeshAgent::Resume);
    r.Op("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace eng
