#pragma once
// A key pick-up: the hero walking into its trigger sets the level's objective flag and the key
// is gone at the end of the frame.
#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class key_check : public eng::Behaviour, public eng::PhysicsListener {
public:
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
