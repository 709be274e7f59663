/*
 * Requests the play scene from Start, with no delay and no instructions check.
 */
#include "game/flow/loadingScript.h"

#include "game/flow/ProgressKeys.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

void loadingScript::Start() { eng::SceneManager::LoadScene(scenes::MainScene); }

STORMCAPE_REGISTER(loadingScript) {}

}  // namespace game
