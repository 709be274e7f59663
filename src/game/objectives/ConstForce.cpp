#include "game/objectives/ConstForce.h"

#include "platform/core/GameObject.h"
#include "platform/render/SmokePlume.h"
#include "platform/scene/Registry.h"

namespace game {

void ConstForce::Update() {
    const eng::Vec3 f = transform()->forward() * speed;
    for (const auto& c : gameObject()->components())
        if (auto* plume = c->Type().Cast<eng::SmokePlume>(c.get())) plume->constantForce = f;
}

STORMCAPE_REGISTER(ConstForce) { r.Field("speed", &ConstForce::speed); }

}  // namespace game
