#include "game/props/PropLayers.h"

#include "platform/physics/Physics.h"

namespace game::props {

void KeepDebrisOffCharacters() {
    for (int layer : {kHeroLayer, kEnemyLayer, kSensorLayer, kActionLayer})
        if (!eng::Physics::GetIgnoreLayerCollision(kDebrisLayer, layer))
            eng::Physics::IgnoreLayerCollision(kDebrisLayer, layer, true);
}

}  // namespace game::props
