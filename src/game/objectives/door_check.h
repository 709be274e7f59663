#pragma once
// A prison door with one prisoner behind it. The hero bumping into the door opens it (the door
// is switched off), the prisoner cheers and the level's objective flag is set. No key needed.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class door_check : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<eng::GameObject> prisoner;  // has an Animator ("Victory11")
    eng::Ref<eng::GameObject> Door;

    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
