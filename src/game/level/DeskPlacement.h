#pragma once
// Moves an on-screen button between two places. On a touch screen it sits where a thumb
// reaches it, among the pads; with keys, the mouse or a gamepad the pads are hidden and the
// buttons that stay up (powers, flight) line up along the bottom edge, out of the view's middle.
// The place in the scene is the touch one; the desk one comes from the fields.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class DeskPlacement final : public eng::Behaviour {
public:
    eng::Vec2 deskAnchor{1, 0};  // anchorMin = anchorMax at the desk place
    eng::Vec2 deskPosition{0, 0};
    eng::Vec2 deskSize{96, 48};

    void Awake() override;
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
    // The touch place, as the scene gave it.
    eng::Vec2 touchAnchorMin_, touchAnchorMax_, touchPosition_, touchSize_;
    bool known_ = false;
};

}  // namespace game
