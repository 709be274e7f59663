#pragma once
// Removes a defeated enemy: 5 s after the first frame its health is at 0 or below, the object
// carrying this script is destroyed.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace Kestrova {
class v_AIController;
}

namespace game {

class destroy_enemy : public eng::Behaviour {
public:
    static constexpr float kDelay = 5;  // seconds from the defeat to the removal

    eng::Ref<Kestrova::v_AIController> E_control;  // found on the object or a parent at start

    void Start() override;
    void LateUpdate() override;

private:
    bool scheduled_ = false;
};

}  // namespace game
