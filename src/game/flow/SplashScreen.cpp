#include "game/flow/SplashScreen.h"

#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Advertising.h"

namespace game {

void SplashScreen::Awake() {
    // The player is not asked; consent comes before the package starts.
    eng::AdvertPackage::Instance().SetConsent(true);
    eng::AdvertPackage::Instance().Initialize();
}

void SplashScreen::Start() { StartCoroutine(LoadMenu()); }

eng::Routine SplashScreen::LoadMenu() {
    co_await eng::Seconds(4);
    eng::SceneManager::LoadScene(1);
}

STORMCAPE_REGISTER(SplashScreen) {}

}  // namespace game
