#pragma once
// The play scene's level controller. This first cut carries what the scene switcher needs;
// the mission clock, win check and end sequences build on it.
#include "platform/core/World.h"

namespace Kestrova {

class vGameController : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> currentPlayer;  // the hero in play (may be empty)
};

}  // namespace Kestrova
