#pragma once
// A map pick-up: the hero walking into it brings out a waiting group of enemies, and the map is
// gone at the end of the frame.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class map_get : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<eng::GameObject> New_Enemies;  // inactive until the map is taken

    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
