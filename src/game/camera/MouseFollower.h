#pragma once
#include "platform/core/World.h"

#include <vector>

namespace game {

// Follows the pointer while its primary button is pressed, just beyond the main camera's near
// plane, with its trails emitting; trails stop when the button is released. A trail is any
// object whose active flag is its emission.
class MouseFollower : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::GameObject>> Trails;
    void Update() override;
};

}  // namespace game
