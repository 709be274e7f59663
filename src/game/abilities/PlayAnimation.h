#pragma once
// Plays one named state of its object's animator when the object starts and again every 5 s.
#include "platform/core/Behaviour.h"

#include <string>

namespace game {

class PlayAnimation : public eng::Behaviour {
public:
    std::string AnimationName;

    void Start() override;

private:
    eng::Routine ReplayAfterDelay();
    void PlayIt();
};

}  // namespace game
