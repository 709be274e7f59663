#pragma once
#include "platform/core/World.h"

namespace game {

// The immediate loader: goes straight on to the play scene.
class loadingScript : public eng::Behaviour {
public:
    void Start() override;
};

}  // namespace game
