#pragma once
// A police ambush: when the hero reaches the spot, the waiting group of police enemies comes out.
// Nothing is ever put back.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class police_active : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<eng::GameObject> Police_Man_Enemies;  // inactive until the ambush

    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
