/*
 * Hands its own object to the delayed destroy at start; a negative delay counts as zero.
 */
#include "game/character/vDestroyGameObject.h"

#include "platform/core/World.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

void vDestroyGameObject::Start() { eng::Destroy(gameObject(), std::max(delay, 0.0f)); }

STORMCAPE_REGISTER(vDestroyGameObject) { r.Field("delay", &vDestroyGameObject::delay); }

}  // namespace Kestrova
