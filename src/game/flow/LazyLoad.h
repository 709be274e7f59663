#pragma once
#include "platform/core/World.h"

namespace game {

// Shows GO a moment after this object becomes active; hides it again when switched off.
class LazyLoad : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> GO;
    float TimeDelay = 0.3f;  // seconds of game time

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
