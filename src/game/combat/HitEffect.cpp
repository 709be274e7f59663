/*
 * Registers by name the fields that tie an attack name to its hit particle.
 */
#include "game/combat/HitEffect.h"

#include "platform/scene/Registry.h"

namespace Kestrova {

void HitEffect::Describe(eng::StructBuilder<HitEffect>& b) {
    b.Field("hitName", &HitEffect::hitName);
    b.Field("hitPrefab", &HitEffect::hitPrefab);
    b.Field("attachInReceiver", &HitEffect::attachInReceiver);
}

}  // namespace Kestrova
