#pragma once
#include "platform/core/World.h"

namespace game {

// First scene: records advertising consent, starts the advert package, and after 4 seconds
// opens the main menu.
class SplashScreen : public eng::Behaviour {
public:
    void Awake() override;
    void Start() override;

private:
    eng::Routine LoadMenu();
};

}  // namespace game
