#pragma once
#include "platform/core/World.h"

#include <vector>

namespace game {

// Keeps its object turned toward another, after all other per-frame work.
class CameraTarget : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> m_TargetOffset;
    void LateUpdate() override;
};

}  // namespace game
