/*
 * Walks an object along its waypoints by checking the distance every frame. Start picks the first
 * target and GoTo hands it to the navigation agent; Update waits until the walker is inside the
 * arrival radius, picks the next index and calls GoTo again. The index in number carries the
 * progress from frame to frame. Finishing an ordered list or being hit schedules the walker's
 * destruction.
 */
#include "game/objectives/Patrolligpoints.h"

#include "game/objectives/Touch.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Registry.h"

namespace game {

eng::NavMeshAgent* Patrolligpoints::Agent() const { return GetComponent<eng::NavMeshAgent>(); }

// Both callers return early on an empty list, so there is always something to draw from. The draw
// may repeat the waypoint just reached.
int32_t Patrolligpoints::RandomIndex() const { return eng::Random::Range(0, static_cast<int>(waypoints.size())); }

// True the first time only: a walker with nothing to walk to says so once.
bool Patrolligpoints::Warned() {
    if (warned_) return true;
    warned_ = true;
    eng::Log::Warning("Patrolligpoints on '{}': no waypoints to walk to, standing still", gameObject()->name);
    return false;
}

void Patrolligpoints::GoTo(int32_t index) {
    // A bad index or an empty reference leaves the agent's earlier destination in place.
    if (index < 0 || index >= static_cast<int32_t>(waypoints.size()) || !waypoints[index]) return;
    if (eng::NavMeshAgent* agent = Agent()) {
        agent->SetDestination(waypoints[index]->transform()->position());
        // Handed over with each destination, so a changed speed takes effect at the next waypoint.
        agent->speed = speed;
    }
}

void Patrolligpoints::Start() {
    civilian = gameObject();
    civil_animator = GetComponent<eng::Animator>();
    if (waypoints.empty()) {
        Warned();
        return;
    }
    // An ordered walk begins at the stored number: 2 in a list of five visits 2, 3 and 4.
    if (!sequenced) number = RandomIndex();
    GoTo(number);
}

void Patrolligpoints::Update() {
    eng::NavMeshAgent* agent = Agent();
    if (Stop) {
        if (agent) agent->Stop();
        return;
    }
    if (waypoints.empty()) return;
    if (number < 0 || number >= static_cast<int32_t>(waypoints.size()) || !waypoints[number]) {
        if (!Warned()) eng::Log::Warning("Patrolligpoints on '{}': waypoint {} is missing", gameObject()->name, number);
        return;
    }
    const float d = glm::length(transform()->position() - waypoints[number]->transform()->position());
    // Strictly closer: with a radius of 2, a distance of 1.9 counts and 2.0 does not. A radius of
    // 0 never counts as reached.
    if (!(d < static_cast<float>(StoppingDistance))) return;
    if (sequenced) {
        if (number == static_cast<int32_t>(waypoints.size()) - 1) {
            if (agent) agent->Stop();
            if (civil_animator) civil_animator->Play("Idle");
            if (civilian) eng::Destroy(civilian.Get(), kEndDelay);
            number = 0;
        } else {
            ++number;
        }
    } else {
        number = RandomIndex();
    }
    GoTo(number);
}

void Patrolligpoints::OnCollisionEnter(const eng::Collision& collision) {
    if (!touch::Tagged(collision, "E_Plane")) return;
    if (eng::NavMeshAgent* agent = Agent()) agent->Stop();
    if (civil_animator) civil_animator->Play("KB_HighKO_Air");
    if (civilian) eng::Destroy(civilian.Get(), kKnockedDelay);
}

STORMCAPE_REGISTER(Patrolligpoints) {
    r.Field("civilian", &Patrolligpoints::civilian);
    r.Field("civil_animator", &Patrolligpoints::civil_animator);
    r.Field("waypoints", &Patrolligpoints::waypoints);
    r.Field("number", &Patrolligpoints::number);
    r.Field("speed", &Patrolligpoints::speed);
    r.Field("Stop", &Patrolligpoints::Stop);
    r.Field("sequenced", &Patrolligpoints::sequenced);
    r.Field("StoppingDistance", &Patrolligpoints::StoppingDistance);
}

}  // namespace game
