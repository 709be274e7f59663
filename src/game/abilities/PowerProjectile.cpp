#include "game/abilities/PowerProjectile.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace game {

void PowerProjectile::Start() {
    if (eng::GameObject* hero = eng::GameObject::FindWithTag("Player")) {
        eng::Vec3 f = hero->transform()->forward();
        f.y = 0;
        if (glm::length(f) > 1e-4f) direction_ = glm::normalize(f);
    }
    transform()->SetRotation(eng::math::LookRotation(direction_));
}

// Moved in the fixed step, so every physics step sees it at most speed × 0.02 s on: at any frame
// rate a fast shot cannot jump over a damage zone between two steps.
void PowerProjectile::FixedUpdate() {
    if (gameObject()->DestroyRequested()) return;
    float step = speed * eng::Time::fixedDeltaTime();
    if (range > 0) step = std::min(step, range - flown_);
    const eng::Vec3 at = transform()->position();
    if (wallLayers != 0 && eng::Physics::Raycast(at, direction_, step, wallLayers)) {
        eng::Destroy(gameObject());
        return;
    }
    transform()->SetPosition(at + direction_ * step);
    flown_ += step;
    if (range > 0 && flown_ >= range) eng::Destroy(gameObject());
}

STORMCAPE_REGISTER(PowerProjectile) {
    r.Field("speed", &PowerProjectile::speed);
    r.Field("range", &PowerProjectile::range);
    r.Field("wallLayers", &PowerProjectile::wallLayers);
}

}  // namespace game
