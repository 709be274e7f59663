/*
 * Each late update turns the yaw by the pointer axis, then moves the camera toward a spot worked
 * out from the target and that yaw. The first sight of a target, Snap and the eased step all go
 * through Place and differ only in the fraction of the gap they cover.
 */
#include "game/character/SimpleFollow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void SimpleFollow::LateUpdate() {
    if (!target) {
        eng::GameObject* p = eng::GameObject::FindWithTag("Player");
        if (!p) return;
        target = p->transform();
        Place(1);
        return;
    }
    yaw += eng::Input::GetAxis(eng::inputs::kMouseX) * turnSpeed;
    float dt = eng::Time::deltaTime();
    // The share of the remaining gap covered this frame: damping 8 and a 0.02 s frame give 0.16.
    // The cap at 1 keeps a long frame from overshooting the spot.
    Place(damping <= 0 ? 1.0f : std::min(damping * dt, 1.0f));
}

void SimpleFollow::Snap() { Place(1); }

void SimpleFollow::Place(float fraction) {
    eng::Transform* t = target.Get();
    if (!t) return;
    eng::Vec3 feet = t->position();
    eng::Quat turn = eng::math::Euler(0, yaw, 0);
    eng::Vec3 spot = feet + turn * eng::Vec3(0, 0, -distance) + eng::Vec3(0, height, 0);
    eng::Transform* self = transform();
    self->SetPosition(eng::math::Lerp(self->position(), spot, fraction));
    self->LookAt(feet + eng::Vec3(0, lookHeight, 0));
}

STORMCAPE_REGISTER(SimpleFollow) {
    r.Field("target", &SimpleFollow::target);
    r.Field("distance", &SimpleFollow::distance);
    r.Field("height", &SimpleFollow::height);
    r.Field("lookHeight", &SimpleFollow::lookHeight);
    r.Field("yaw", &SimpleFollow::yaw);
    r.Field("turnSpeed", &SimpleFollow::turnSpeed);
    r.Field("damping", &SimpleFollow::damping);
    r.Op("Snap", &SimpleFollow::Snap);
}

}  // namespace Kestrova
