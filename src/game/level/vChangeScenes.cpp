#include "game/level/vChangeScenes.h"

#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace Kestrova {

void vChangeScenes::Start() {
    if (auto* w = eng::World::Current()) gameController = w->FindObjectOfType<vGameController>();
}

void vChangeScenes::Leave(const std::string& scene) {
    if (gameController) {
        if (gameController->currentPlayer) eng::Destroy(gameController->currentPlayer.Get());
        eng::Destroy(gameController->gameObject());
    }
    eng::SceneManager::LoadScene(scene);
}

void vChangeScenes::LoadThirdPersonScene() { Leave("3rdPersonController-Demo"); }
void vChangeScenes::LoadPlatformScene() { Leave("2.5DController-Demo"); }
void vChangeScenes::LoadTopDownScene() { Leave("TopDownController-Demo"); }
void vChangeScenes::LoadIsometricScene() { Leave("IsometricController-Demo"); }
void vChangeScenes::LoadVMansion() { Leave("V-Mansion"); }

STORMCAPE_REGISTER(vChangeScenes) {
    r.Op("LoadThirdPersonScene", &vChangeScenes::LoadThirdPersonScene);
    r.Op("LoadPlatformScene", &vChangeScenes::LoadPlatformScene);
    r.Op("LoadTopDownScene", &vChangeScenes::LoadTopDownScene);
    r.Op("LoadIsometricScene", &vChangeScenes::LoadIsometricScene);
    r.Op("LoadVMansion", &vChangeScenes::LoadVMansion);
}

}  // namespace Kestrova
