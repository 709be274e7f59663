#pragma once
// A custom hit particle for one attack name.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <string>

namespace eng {
template <class S>
class StructBuilder;
}

namespace Kestrova {

struct HitEffect {
    std::string hitName;                  // matched exactly against the hit's attackName
    eng::Ref<eng::GameObject> hitPrefab;  // template; none spawns nothing
    bool attachInReceiver = false;        // parent the spawned copy to the receiver

    static void Describe(eng::StructBuilder<HitEffect>& b);
};

}  // namespace Kestrova
