/*
 * Turns elapsed time into a progress clamped to 0..1 and scales the size recorded in Start by it;
 * growth stops at the end, while the spin goes on.
 */
#include "game/abilities/GrowEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace game {

void GrowEffect::Start() { start_ = transform()->localScale(); }

void GrowEffect::Update() {
    float dt = eng::Time::deltaTime();
    t_ += dt;
    float k = std::clamp(t_ / std::max(seconds, 0.01f), 0.0f, 1.0f);
    // Halfway to endScale 6 this gives 1 + 5 * 0.5 = 3.5.
    float g = 1 + (endScale - 1) * k;
    transform()->SetLocalScale({start_.x * g, flat ? start_.y : start_.y * g, start_.z * g});
    transform()->Rotate({0, spin * dt, 0});
}

STORMCAPE_REGISTER(GrowEffect) {
    r.Field("endScale", &GrowEffect::endScale);
    r.Field("seconds", &GrowEffect::seconds);
    r.Field("spin", &GrowEffect::spin);
    r.Field("flat", &GrowEffect::flat);
}

}  // namespace game
