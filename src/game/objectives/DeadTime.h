#pragma once
// Destroys its object (or the top of its hierarchy) deadTime seconds after it is created.
#include "platform/core/Behaviour.h"

namespace game {

class DeadTime : public eng::Behaviour {
public:
    float deadTime = 1.5f;     // seconds [>= 0]
    bool destroyRoot = false;  // remove the topmost object of the hierarchy instead

    void Awake() override;
};

}  // namespace game
