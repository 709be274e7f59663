#pragma once
// A bottle that gives power 1 back: the hero touching it shows power button 1 again and the
// bottle is gone 0.2 s later. Touches in between show the button again, which changes nothing.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class bottle_1 : public eng::Behaviour, public eng::PhysicsListener {
public:
    static constexpr float kLinger = 0.2f;  // seconds from the touch to the bottle's removal

    eng::Ref<eng::GameObject> power1;  // power button 1

    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
