#pragma once
#include "platform/core/World.h"

namespace game {

// Progress actions for buttons on the level map.
class LevelManagerFunctions : public eng::Behaviour {
public:
    void ResetLevel();     // erases the whole store, then reloads the map
    void NextLevelOpen();  // opens one more level after "CurrentLevel", then reloads the map
};

}  // namespace game
