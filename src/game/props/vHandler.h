#pragma once
// The equip points of one hand: a default point and named alternatives (a weapon pick-up asks
// for one by name).
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <vector>

namespace eng {
template <class S>
class StructBuilder;
}

namespace Kestrova {

struct vHandler {
    eng::Ref<eng::Transform> defaultHandler;               // may be empty: no default point
    std::vector<eng::Ref<eng::Transform>> customHandlers;  // matched by object name

    static void Describe(eng::StructBuilder<vHandler>& b);
};

}  // namespace Kestrova
