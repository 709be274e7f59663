#pragma once
#include "platform/core/World.h"

#include <string>

namespace game {

// The short promotion panel: the button tagged "CPButton" shows the promoted games' icons in
// turn, each for 2 seconds (the first 2 seconds after the panel starts); a tap opens the store
// link of the game on show (the first game's before any icon was shown).
class JsonConvert : public eng::Behaviour {
public:
    int NextIcon = 0;

    void Start() override;
    void CrossPromotionClick();
    void NAVIG(const std::string& scene);

    static constexpr float kIconSeconds = 2.0f;

private:
    eng::Routine CycleIcon();
    int shown_ = -1;  // index of the icon on show; -1 before the first
};

// Hands a promoted game's link to the system (http and https only); false when refused.
bool OpenPromoLink(eng::World* world, const std::string* link);

}  // namespace game
