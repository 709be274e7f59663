#pragma once
// A group of developer-only controls (the level map's progress tools): its children show
// only while the settings file turns "developerTools" on, so a player never meets them.
#include "platform/core/Behaviour.h"

namespace game {

class DeveloperTools final : public eng::Behaviour {
public:
    void Awake() override;
};

}  // namespace game
