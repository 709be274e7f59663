#pragma once
// Keeps the two on-screen button groups (flying, on the ground) where other scripts and the
// scene can reach them; it does nothing with them itself.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace game {

class check_buttons : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> Fly_buttons;
    eng::Ref<eng::GameObject> Ground_buttons;
};

}  // namespace game
