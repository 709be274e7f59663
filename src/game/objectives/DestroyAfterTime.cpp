#include "game/objectives/DestroyAfterTime.h"

#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void DestroyAfterTime::Start() { eng::Destroy(gameObject(), lifetime); }

STORMCAPE_REGISTER(DestroyAfterTime) { r.Field("lifetime", &DestroyAfterTime::lifetime); }

}  // namespace game
