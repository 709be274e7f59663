#include "game/props/PropLayers.h"

#include "platform/physics/Physics.h"

namespace game::props {

void KeepDebrisOffCharacters() {
    for (int layer : {kHeroLayer, kEnemyLayer, kSensorLayer, kActionLayer})
        if (!eng::Physics::GetIgnoreLayerCollision(kDebrisLayer, layer))
            eng::Physics::IgnoreLayerCollision(kDebrisLayer, layer, true);
}

void KeepFallenOffCharacters() {
    for (int layer : {kHeroLayer, kEnemyLayer, kSensorLayer, kActionLayer})
        if (!eng::Physics::GetIgnoreLayerCollision(kFallenLayer, layer))
            eng::Physics::IgnoreLayerCollision(kFallenLayer, layer, true);
}

}  // namespace game::props
