#pragma once
// Moves its object forward and turns it about its own up axis every frame. The amounts are per
// frame, not per second: the motion follows the frame rate.
#include "platform/core/Behaviour.h"

namespace game {

class AlwaysForward : public eng::Behaviour {
public:
    float Speed = 0;      // metres per frame along the facing
    float yRotation = 0;  // degrees per frame

    void Update() override;
};

}  // namespace game
