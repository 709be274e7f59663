#include "game/objectives/DeadTime.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void DeadTime::Awake() {
    eng::Transform* t = transform();
    if (destroyRoot)
        while (t->parent()) t = t->parent();
    eng::Destroy(t->gameObject(), deadTime);
}

STORMCAPE_REGISTER(DeadTime) {
    r.Field("deadTime", &DeadTime::deadTime);
    r.Field("destroyRoot", &DeadTime::destroyRoot);
}

}  // namespace game
