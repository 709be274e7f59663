/*
 * Forwards a behaviour's calls to SceneManager and registers them by name as operations; both
 * loads therefore wait for the end of the frame.
 */
#include "platform/scene/SceneSwitch.h"

#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace eng {

void SceneSwitch::LoadScene(const std::string& name) { SceneManager::LoadScene(name); }
void SceneSwitch::LoadSceneAt(int buildIndex) { SceneManager::LoadScene(buildIndex); }
void SceneSwitch::Quit() { SceneManager::Quit(0); }

STORMCAPE_REGISTER(SceneSwitch) {
    r.Op("LoadScene", &SceneSwitch::LoadScene);
    r.Op("LoadSceneAt", &SceneSwitch::LoadSceneAt);
    r.Op("Quit", &SceneSwitch::Quit);
}

}  // namespace eng
