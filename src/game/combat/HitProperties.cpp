/*
 * Registers by name the damage tags and recoil settings of a hit filter, so scene data can replace
 * the defaults declared in the header.
 */
#include "game/combat/HitProperties.h"

#include "platform/scene/Registry.h"

namespace Kestrova {

void HitProperties::Describe(eng::StructBuilder<HitProperties>& b) {
    b.Field("hitDamageTags", &HitProperties::hitDamageTags);
    b.Field("useRecoil", &HitProperties::useRecoil);
    b.Field("drawRecoilGizmos", &HitProperties::drawRecoilGizmos);
    b.Field("recoilRange", &HitProperties::recoilRange);
    b.Field("hitRecoilLayer", &HitProperties::hitRecoilLayer);
}

}  // namespace Kestrova
