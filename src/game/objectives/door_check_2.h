#pragma once
// A prison door with two prisoners behind it: as door_check, both prisoners cheer.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class door_check_2 : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<eng::GameObject> prisoner;    // has an Animator ("Victory11")
    eng::Ref<eng::GameObject> prisoner_2;  // has an Animator ("Victory11")
    eng::Ref<eng::GameObject> Door;

    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
