#pragma once
#include "platform/core/World.h"

#include <vector>

namespace game {

// In a play scene: switches on the hero the shop stored.
class Check_Player : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::GameObject>> Players;
    void Start() override;
};

// The main menu's play control: shows the loading overlay and opens the hero shop.
class Handling : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> loading;
    void play();
};

}  // namespace game
