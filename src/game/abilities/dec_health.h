#pragma once
// A damage zone on an enemy: the hero's laser (tag "Lazer") or a plane (tag "E_Plane")
// entering its trigger takes 50 health straight off the enemy, with no hit reaction. Every
// entry costs 50 again.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace Kestrova {
class v_AIController;
}

namespace game {

class dec_health : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<Kestrova::v_AIController> E_control;  // on this object or its nearest parent with one

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
