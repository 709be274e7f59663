/*
 * Hands its own object to the engine's keep-alive call on waking.
 */
#include "game/flow/DontDestroyOnload.h"

#include "platform/scene/Registry.h"

namespace game {

void DontDestroyOnload::Awake() { eng::DontDestroyOnLoad(gameObject()); }

STORMCAPE_REGISTER(DontDestroyOnload) {}

}  // namespace game
