#pragma once
// One request for a hit particle on a receiver.
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <string>

namespace Kestrova {

struct vHitParticleInfo {
    eng::Ref<eng::Transform> receiver;  // may be empty: then only the default effect shows
    eng::Vec3 position{0};
    eng::Quat rotation{1, 0, 0, 0};
    std::string attackName;
};

}  // namespace Kestrova
