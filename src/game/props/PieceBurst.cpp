/*
 * Gives each rigid body found among this object's children one velocity and one spin at start, its
 * direction taken from where the piece stands relative to this object.
 */
#include "game/props/PieceBurst.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <glm/geometric.hpp>

namespace game {

void PieceBurst::Start() {
    const eng::Vec3 centre = transform()->position();
    for (eng::Rigidbody* rb : GetComponentsInChildren<eng::Rigidbody>()) {
        eng::Vec3 out = rb->transform()->position() - centre;
        out.y = 0;
        // A piece straight above or below the centre has no horizontal direction, and normalizing
        // a zero vector gives no usable result. A random direction stands in, or +x if that is
        // also near zero.
        if (glm::length(out) < 1e-3f) out = {eng::Random::Range(-1.0f, 1.0f), 0, eng::Random::Range(-1.0f, 1.0f)};
        if (glm::length(out) < 1e-3f) out = {1, 0, 0};
        // Adding 0.8 to a unit vector tilts it about 39 degrees upward; normalizing again leaves
        // the pace to speed alone, so 3 gives 2.1 to 3.9 m/s.
        const eng::Vec3 dir = glm::normalize(glm::normalize(out) + eng::Vec3{0, 0.8f, 0});
        rb->SetVelocity(dir * speed * eng::Random::Range(0.7f, 1.3f));
        rb->SetAngularVelocity(
            {eng::Random::Range(-spin, spin), eng::Random::Range(-spin, spin), eng::Random::Range(-spin, spin)});
    }
}

STORMCAPE_REGISTER(PieceBurst) {
    r.Field("speed", &PieceBurst::speed);
    r.Field("spin", &PieceBurst::spin);
}

}  // namespace game
