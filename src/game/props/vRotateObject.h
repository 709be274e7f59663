#pragma once
// Spins its object at a constant rate about its own axes (blades, fans, pick-up decoration).
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace Kestrova {

class vRotateObject : public eng::Behaviour {
public:
    eng::Vec3 rotationSpeed{0};  // degrees per second about local x, y, z

    void Update() override;
};

}  // namespace Kestrova
