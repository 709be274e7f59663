#pragma once
// One fighting limb of a melee manager: a humanoid bone name and the attack object on it.
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <string>

namespace eng {
template <class S>
class StructBuilder;
}

namespace Kestrova {

class vMeleeAttackObject;

struct BodyMember {
    eng::Ref<eng::Transform> transform;
    std::string bodyPart;  // "LeftLowerArm", "RightLowerArm", a hand or foot bone name, ...
    eng::Ref<vMeleeAttackObject> attackObject;
    bool isHuman = false;  // not read by the combat code

    // Opens or closes the attack object's damage window; nothing without an attack object.
    void SetActiveDamage(bool active);

    static void Describe(eng::StructBuilder<BodyMember>& b);
};

}  // namespace Kestrova
