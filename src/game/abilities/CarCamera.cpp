/*
 * Moves the camera a fraction of the way to a point behind and above the target, then aims it from
 * the place it has reached. OnEnable takes the same step with fraction 1, so it lands there at
 * once.
 */
#include "game/abilities/CarCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace game {

using eng::Vec3;

void CarCamera::OnEnable() { Place(1); }  // switched on behind the car, not swinging in

// The cap stops a long frame overshooting: at follow 5, 0.3 s would give 1.5.
void CarCamera::LateUpdate() { Place(std::min(follow * eng::Time::deltaTime(), 1.0f)); }

void CarCamera::Place(float t) {
    eng::Transform* car = target.Get();
    if (!car) return;
    Vec3 f = car->forward();
    f.y = 0;
    // A car pointing straight up or down has no flat heading, so world +z stands in.
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    Vec3 want = car->position() - f * distance + Vec3(0, height, 0);
    Vec3 at = transform()->position() + (want - transform()->position()) * t;
    transform()->SetPosition(at);
    Vec3 look = car->position() + Vec3(0, lookHeight, 0) - at;
    if (glm::length(look) > 1e-4f) transform()->SetRotation(eng::math::LookRotation(glm::normalize(look)));
}

STORMCAPE_REGISTER(CarCamera) {
    r.Field("target", &CarCamera::target);
    r.Field("distance", &CarCamera::distance);
    r.Field("height", &CarCamera::height);
    r.Field("lookHeight", &CarCamera::lookHeight);
    r.Field("follow", &CarCamera::follow);
}

}  // namespace game
