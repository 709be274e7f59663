#pragma once
// Damage helpers: receivers on an object, and the horizontal angle of a hit.
#include "game/combat/Damage.h"
#include "platform/core/Math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace Kestrova {

class vDamageUtils {
public:
    // The object itself (not its parents) has a vDamageReceiver.
    static bool CanReceiveDamage(const eng::GameObject* go);
    // TakeDamage(damage, true) on every receiver of the object, in component order.
    static void ApplyDamage(eng::GameObject* go, const Damage& damage);
    // Degrees from the transform's forward to `point` around its up axis, truncated to whole
    // degrees, in [-180, 180]; positive to the right. Snapped: 0, 90, -90 or 180.
    static float HitAngle(const eng::Transform& transform, const eng::Vec3& point, bool snapped);
};

}  // namespace Kestrova
