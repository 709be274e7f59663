/*
 * Tells whether an object takes damage, hands a hit to its receivers, and turns a contact point
 * into a horizontal angle. The helpers keep no state and need no call order.
 */
#include "game/combat/vDamageUtils.h"

#include "game/combat/CombatMath.h"
#include "game/combat/vDamageReceiver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <cmath>
#include <cstdlib>

namespace Kestrova {

bool vDamageUtils::CanReceiveDamage(const eng::GameObject* go) {
    return go && go->GetComponent<vDamageReceiver>() != nullptr;
}

void vDamageUtils::ApplyDamage(eng::GameObject* go, const Damage& damage) {
    if (!go) return;
    for (vDamageReceiver* r : go->GetComponents<vDamageReceiver>()) r->TakeDamage(damage, true);
}

float vDamageUtils::HitAngle(const eng::Transform& transform, const eng::Vec3& point, bool snapped) {
    const eng::Vec3 local = transform.InverseTransformPoint(point);
    // Whole degrees, truncated toward zero, in single precision.
    const int a = combat_math::TruncToInt(std::atan2(local.x, local.z) * 57.29578f);
    if (!snapped) return static_cast<float>(a);
    if (a >= -45 && a <= 45) return 0;
    // The angle is whole by now, so the ranges leave no gap: 45.9 was cut to 45 and snaps to 0, 46
    // snaps to 90, and both 135 and -135 fall through to 180.
    if (a >= 46 && a <= 134) return 90;
    if (a >= -134 && a <= -46) return -90;
    return 180;
}

}  // namespace Kestrova
