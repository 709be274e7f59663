/*
 * Forwards a limb's damage-window switch to its attack object and registers the limb's four fields
 * by name.
 */
#include "game/combat/BodyMember.h"

#include "game/combat/vMeleeAttackObject.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void BodyMember::SetActiveDamage(bool active) {
    // A limb whose attackObject is empty ignores the call.
    if (attackObject) attackObject->SetActiveDamage(active);
}

void BodyMember::Describe(eng::StructBuilder<BodyMember>& b) {
    b.Field("transform", &BodyMember::transform);
    b.Field("bodyPart", &BodyMember::bodyPart);
    b.Field("attackObject", &BodyMember::attackObject);
    b.Field("isHuman", &BodyMember::isHuman);
}

}  // namespace Kestrova
