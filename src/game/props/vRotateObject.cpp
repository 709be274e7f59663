/*
 * Turns the object each frame in proportion to the frame time: 90 degrees per second gives 1.5
 * degrees in 1/60 s.
 */
#include "game/props/vRotateObject.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void vRotateObject::Update() { transform()->Rotate(rotationSpeed * eng::Time::deltaTime()); }

STORMCAPE_REGISTER(vRotateObject) { r.Field("rotationSpeed", &vRotateObject::rotationSpeed); }

}  // namespace Kestrova
