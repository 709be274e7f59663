#include "game/level/vGameController.h"

#include "platform/scene/Registry.h"

namespace Kestrova {

STORMCAPE_REGISTER(vGameController) { r.Field("currentPlayer", &vGameController::currentPlayer); }

}  // namespace Kestrova
