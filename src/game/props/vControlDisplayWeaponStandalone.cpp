#include "game/props/vControlDisplayWeaponStandalone.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

namespace Kestrova {

namespace {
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

void vControlDisplayWeaponStandalone::Start() {
    // Nothing is held when the display appears.
    RemoveRightWeaponIcon();
    RemoveRightWeaponText();
    RemoveLeftWeaponIcon();
    RemoveLeftWeaponText();
}

void vControlDisplayWeaponStandalone::SetRightWeaponIcon(const std::string& s) { SetIcon(rightIcon, s); }
void vControlDisplayWeaponStandalone::SetRightWeaponText(const std::string& t) { SetLabel(rightText, t); }
void vControlDisplayWeaponStandalone::SetLeftWeaponIcon(const std::string& s) { SetIcon(leftIcon, s); }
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
