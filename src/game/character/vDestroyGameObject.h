#pragma once
// Removes its object a while after it starts: the end of a short-lived effect (a hit spark,
// a one-shot sound).
#include "platform/core/Behaviour.h"

namespace Kestrova {

class vDestroyGameObject : public eng::Behaviour {
public:
    float delay = 1;  // seconds of game time after start [>= 0]

    void Start() override;
};

}  // namespace Kestrova
