#pragma once
// One contact of an armed hit box, built by the attack object and handed to the manager and
// to the hit events. Handles read empty if their targets die; the record lives for the call.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {
class Collider;
}

namespace Kestrova {

class vMeleeAttackObject;
class vHitBox;

struct vHitContact {
    eng::Ref<vMeleeAttackObject> attackObject;
    eng::Ref<vHitBox> hitBox;
    eng::Vec3 hitPoint{0};          // the hit box's world position at contact
    eng::Ref<eng::Collider> other;  // the volume that was touched
};

}  // namespace Kestrova
