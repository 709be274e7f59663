#pragma once
// On the broken version of a prop: when it is shown, its pieces fly apart from its centre
// (each body gets an outward, slightly upward kick with a little seeded spread and spin).
#include "platform/core/Behaviour.h"

namespace game {

class PieceBurst : public eng::Behaviour {
public:
    float speed = 3;  // m/s outward [>= 0]
    float spin = 6;   // rad/s at most, about a random axis

    void Start() override;
};

}  // namespace game
