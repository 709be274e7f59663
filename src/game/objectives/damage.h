#pragma once
// Shows a damage part (a dent, smoke, a crack) when a body tagged "planee" crashes into it.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class damage : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<eng::GameObject> dmg_part;  // inactive until hit

    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
