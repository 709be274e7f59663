/*
 * Shows or hides the icon and name of each hand and closes the gap a hidden icon leaves. Start
 * measures both rows as the scene laid them out and then clears them. After that, each icon change
 * runs Layout against the stored Row, while a text change touches only the label.
 */
#include "game/props/vControlDisplayWeaponStandalone.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace Kestrova {

namespace {
// A missing image is ignored, so a display may leave out elements. An empty sprite name is stored
// as well and switches the image's object off.
void SetIcon(eng::Image* image, const std::string& sprite) {
    if (!image) return;
    image->sprite = sprite;
    image->gameObject()->SetActive(!sprite.empty());
}
void SetLabel(eng::Text* label, const std::string& text) {
    if (!label) return;
    label->text = text;
    label->gameObject()->SetActive(!text.empty());
}
}  // namespace

// A row that cannot be measured comes back with known false, and Layout then leaves its label
// alone.
vControlDisplayWeaponStandalone::Row vControlDisplayWeaponStandalone::RowOf(eng::Image* icon, eng::Text* label) {
    Row row;
    auto* ir = icon ? icon->GetComponent<eng::RectTransform>() : nullptr;
    auto* tr = label ? label->GetComponent<eng::RectTransform>() : nullptr;
    // Only a row whose icon and name hang from the same anchors can be laid out this way.
    if (!ir || !tr || ir->anchorMin != tr->anchorMin || ir->anchorMax != tr->anchorMax) return row;
    // The pivot is the fraction of the width lying left of the anchored position. An icon at x 40
    // with pivot 0.5 and width 60 starts at 10; a label at x 80 with pivot 0 starts at 80, so the
    // shift is 70.
    auto leftEdge = [](const eng::RectTransform& r) { return r.anchoredPosition.x - r.pivot.x * r.sizeDelta.x; };
    row.known = true;
    row.textX = tr->anchoredPosition.x;
    // Clamped at zero, so a name that starts left of its icon never moves to the right when the
    // icon is hidden.
    row.shift = std::max(0.0f, leftEdge(*tr) - leftEdge(*ir));
    return row;
}

void vControlDisplayWeaponStandalone::Layout(const Row& row, eng::Image* icon, eng::Text* label) {
    if (!row.known || !icon || !label) return;
    auto* tr = label->GetComponent<eng::RectTransform>();
    if (!tr) return;
    // Computed from the stored textX and not from the current position, so repeated calls do not
    // add up. With textX 80 and shift 70 the label sits at 80 beside an icon and at 10 without
    // one.
    tr->anchoredPosition.x = icon->gameObject()->activeSelf() ? row.textX : row.textX - row.shift;
}

void vControlDisplayWeaponStandalone::Start() {
    // Both rows must be measured before the clearing below, because hiding an icon moves its label
    // and the shifted position would be stored as the original.
    right_ = RowOf(rightIcon, rightText);
    left_ = RowOf(leftIcon, leftText);
    // Nothing is held when the display appears.
    RemoveRightWeaponIcon();
    RemoveRightWeaponText();
    RemoveLeftWeaponIcon();
    RemoveLeftWeaponText();
}

void vControlDisplayWeaponStandalone::SetRightWeaponIcon(const std::string& s) {
    // The icon's visibility is set first because Layout reads it to place the label.
    SetIcon(rightIcon, s);
    Layout(right_, rightIcon, rightText);
}
void vControlDisplayWeaponStandalone::SetRightWeaponText(const std::string& t) { SetLabel(rightText, t); }
void vControlDisplayWeaponStandalone::SetLeftWeaponIcon(const std::string& s) {
    SetIcon(leftIcon, s);
    Layout(left_, leftIcon, leftText);
}
void vControlDisplayWeaponStandalone::SetLeftWeaponText(const std::string& t) { SetLabel(leftText, t); }

STORMCAPE_REGISTER(vControlDisplayWeaponStandalone) {
    r.Field("rightIcon", &vControlDisplayWeaponStandalone::rightIcon);
    r.Field("leftIcon", &vControlDisplayWeaponStandalone::leftIcon);
    r.Field("rightText", &vControlDisplayWeaponStandalone::rightText);
    r.Field("leftText", &vControlDisplayWeaponStandalone::leftText);
    r.Op("RemoveRightWeaponIcon", &vControlDisplayWeaponStandalone::RemoveRightWeaponIcon);
    r.Op("RemoveRightWeaponText", &vControlDisplayWeaponStandalone::RemoveRightWeaponText);
    r.Op("RemoveLeftWeaponIcon", &vControlDisplayWeaponStandalone::RemoveLeftWeaponIcon);
    r.Op("RemoveLeftWeaponText", &vControlDisplayWeaponStandalone::RemoveLeftWeaponText);
}

}  // namespace Kestrova
