/*
 * Keeps a button's rectangle matched to the device last used. Awake saves the scene's layout
 * before the first Apply can overwrite it, and Update applies the choice again each frame, so a
 * change of device or of the touch setting shows without any notification.
 */
#include "game/level/DeskPlacement.h"

#include "game/level/DeviceControls.h"
#include "platform/input/Input.h"
#include "platform/prefs/Settings.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

namespace game {

void DeskPlacement::Awake() {
    if (auto* rt = GetComponent<eng::RectTransform>()) {
        touchAnchorMin_ = rt->anchorMin;
        touchAnchorMax_ = rt->anchorMax;
        touchPosition_ = rt->anchoredPosition;
        touchSize_ = rt->sizeDelta;
        known_ = true;
    }
}

void DeskPlacement::Apply() {
    auto* rt = GetComponent<eng::RectTransform>();
    // Without a saved touch layout there would be nothing to go back to, so the rectangle is left
    // alone.
    if (!rt || !known_) return;
    // The same rule that shows or hides the pads, so the button is never left among hidden pads.
    if (DeviceControls::ShowsPads(eng::Input::lastDevice(), eng::Settings::Get().alwaysShowTouch)) {
        rt->anchorMin = touchAnchorMin_;
        rt->anchorMax = touchAnchorMax_;
        rt->anchoredPosition = touchPosition_;
        rt->sizeDelta = touchSize_;
    } else {
        rt->anchorMin = rt->anchorMax = deskAnchor;
        rt->anchoredPosition = deskPosition;
        rt->sizeDelta = deskSize;
    }
}

STORMCAPE_REGISTER(DeskPlacement) {
    r.Field("deskAnchor", &DeskPlacement::deskAnchor);
    r.Field("deskPosition", &DeskPlacement::deskPosition);
    r.Field("deskSize", &DeskPlacement::deskSize);
}

}  // namespace game
