#pragma once
// A rescue pick-up: the hero bumping into it brings out the one to rescue, its icon and its
// destination marker, and the pick-up is gone at the end of the frame.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class rescue_thing : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<eng::GameObject> rescue_Maal;         // the thing or person to rescue, inactive until touched
    eng::Ref<eng::GameObject> rescue_Destination;  // where to take it, inactive until touched
    eng::Ref<eng::GameObject> rescue_icon;         // inactive until touched

    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
