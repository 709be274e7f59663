#include "game/abilities/PowerProjectile.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

namespace game {

void PowerProjectile::Start() {
    if (eng::GameObject* hero = eng::GameObject::FindWithTag("Player")) {
        eng::Vec3 f = hero->transform()->forward();
        f.y = 0;
        if (glm::length(f) > 1e-4f) direction_ = glm::normalize(f);
    }
    transform()->SetRotation(eng::math::LookRotation(direction_));
}

void PowerProjectile::Update() {
    transform()->SetPosition(transform()->position() + direction_ * (speed * eng::Time::deltaTime()));
}

STORMCAPE_REGISTER(PowerProjectile) { r.Field("speed", &PowerProjectile::speed); }

}  // namespace game
