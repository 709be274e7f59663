#pragma once
#include "platform/ui/Widgets.h"

namespace game {

// The level map's highlight animation: while enabled, the icon pulses in size and glow.
// Disabled in the scene; the map enables it on the next level to play.
class IconHighlight : public eng::Behaviour {
public:
    float period = 1.2f;      // seconds per pulse (real time, so a paused game still pulses)
    float amplitude = 0.12f;  // fraction of the size
    eng::Color glow{1.0f, 0.85f, 0.3f, 1.0f};

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    eng::Vec2 baseSize_{0};
    eng::Color baseColor_{};
    bool captured_ = false;
};

}  // namespace game
