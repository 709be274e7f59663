#pragma once
#include "game/level/vGameController.h"

namespace Kestrova {

// Buttons of the character kit's demo scenes: leave for another demo scene, taking the hero
// and the level controller down first so they cannot run on in the next scene.
class vChangeScenes : public eng::Behaviour {
public:
    eng::Ref<vGameController> gameController;

    void Start() override;
    void LoadThirdPersonScene();
    void LoadPlatformScene();
    void LoadTopDownScene();
    void LoadIsometricScene();
    void LoadVMansion();

private:
    void Leave(const std::string& scene);
};

}  // namespace Kestrova
