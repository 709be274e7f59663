#pragma once
// The goal line of the play HUD: enemies defeated against the level's target ("3 / 5") and,
// on the levels whose win also waits for the key, whether the key is held. Labels are written
// only when what they show changes; once the mission has ended the line keeps its last figures.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace eng {
class Text;
}

namespace Kestrova {
class vGameController;
}

namespace game {

class mission_goal : public eng::Behaviour {
public:
    eng::Ref<eng::Text> goalText;  // goalPrefix + "defeated / target"
    std::string goalPrefix;
    eng::Ref<eng::GameObject> keyRoot;  // shown on key levels only
    eng::Ref<eng::Text> keyText;        // keyHeld or keyMissing
    std::string keyHeld = "KEY  FOUND";
    std::string keyMissing = "KEY  MISSING";

    void Start() override;
    void Update() override;

    static std::string GoalText(int32_t defeated, int32_t target);

private:
    eng::Ref<Kestrova::vGameController> controller_;
    int64_t shownDefeated_ = -1, shownTarget_ = -1;
    int shownKey_ = -1;  // -1: nothing written yet
};

}  // namespace game
