#pragma once
// The eye-laser recharge indicator: fills its image from where it stands up to exactly 1 over
// `seconds`, starting again whenever its object is switched on (the power empties it first).
#include "platform/core/Behaviour.h"

namespace game {

class LazerRecharge : public eng::Behaviour {
public:
    float seconds = 4;  // from empty to full

    void Update() override;
};

}  // namespace game
