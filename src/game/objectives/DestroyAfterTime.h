#pragma once
// Destroys its object `lifetime` seconds after it starts.
#include "platform/core/Behaviour.h"

namespace game {

class DestroyAfterTime : public eng::Behaviour {
public:
    float lifetime = 0;  // seconds [>= 0]

    void Start() override;
};

}  // namespace game
