/*
 * Sets which pairs of physics layers ignore each other. Each function reads a pair first and
 * writes only one that differs, so repeated calls come down to a few reads.
 */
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

void KeepPowersOnDamageZones() {
    for (int layer = 0; layer < 32; ++layer) {
        const bool meet = layer == kDamageZoneLayer;
        // The getter says whether the pair is ignored, the opposite of meet, so equal values mean
        // a wrong setting: for layer 14 meet is true, and an ignored pair is made to collide.
        if (eng::Physics::GetIgnoreLayerCollision(kPowerLayer, layer) == meet)
            eng::Physics::IgnoreLayerCollision(kPowerLayer, layer, !meet);
    }
}

}  // namespace game::props
