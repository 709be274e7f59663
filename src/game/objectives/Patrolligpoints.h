#pragma once
// A civilian walking the streets with a navigation agent: from waypoint to waypoint at random,
// for ever, or once through the list in order (then it stands, and is gone 0.1 s later). A
// waypoint is reached when the walker is closer than StoppingDistance to it. A body tagged
// "E_Plane" crashing into the walker knocks it into the air; it is gone 2.5 s later.
// With no waypoints the walker stands where it is (logged once).
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

#include <cstdint>
#include <vector>

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng

namespace game {

class Patrolligpoints : public eng::Behaviour, public eng::PhysicsListener {
public:
    static constexpr float kEndDelay = 0.1f;      // s from the last waypoint to the removal
    static constexpr float kKnockedDelay = 2.5f;  // s from an "E_Plane" hit to the removal

    eng::Ref<eng::GameObject> civilian;      // the walker (its own object, set at start)
    eng::Ref<eng::Animator> civil_animator;  // its animator (set at start)
    std::vector<eng::Ref<eng::GameObject>> waypoints;
    int32_t number = 0;            // index of the waypoint walked to
    float speed = 1;               // m/s, given to the agent
    bool Stop = false;             // stand still
    bool sequenced = false;        // true: once in order; false: at random for ever
    int32_t StoppingDistance = 0;  // arrival radius, whole metres

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    eng::NavMeshAgent* Agent() const;
    void GoTo(int32_t index);
    int32_t RandomIndex() const;
    bool Warned();
    bool warned_ = false;
};

}  // namespace game
