/*
 * Turns its object to face the referenced transform in LateUpdate, leaving the rotation alone
 * while none is set.
 */
#include "game/camera/CameraTarget.h"

#include "platform/scene/Registry.h"

namespace game {

void CameraTarget::LateUpdate() {
    if (m_TargetOffset) transform()->LookAt(m_TargetOffset->position());
}

STORMCAPE_REGISTER(CameraTarget) { r.Field("m_TargetOffset", &CameraTarget::m_TargetOffset); }

}  // namespace game
