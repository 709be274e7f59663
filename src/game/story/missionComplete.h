#pragma once
// A button script: records the level in play as completed and goes back to the first scene of
// the app (build position 0).
#include "platform/core/Behaviour.h"

namespace game {

class missionComplete : public eng::Behaviour {
public:
    void LevelComplete();
};

}  // namespace game
