#include "game/objectives/AlwaysForward.h"

#include "platform/scene/Registry.h"

namespace game {

void AlwaysForward::Update() {
    eng::Transform* t = transform();
    t->SetPosition(t->position() + Speed * t->forward());
    t->Rotate(eng::Vec3(0, yRotation, 0));
}

STORMCAPE_REGISTER(AlwaysForward) {
    r.Field("Speed", &AlwaysForward::Speed);
    r.Field("yRotation", &AlwaysForward::yRotation);
}

}  // namespace game
