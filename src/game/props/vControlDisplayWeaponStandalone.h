#pragma once
// The on-screen weapon display: an icon and a name for the right hand and for the left.
// An empty icon or text hides that element.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace Kestrova {

class vControlDisplayWeaponStandalone : public eng::Behaviour {
public:
    eng::Ref<eng::Image> rightIcon, leftIcon;
    eng::Ref<eng::Text> rightText, leftText;

    void Start() override;

    void SetRightWeaponIcon(const std::string& sprite);
    void SetRightWeaponText(const std::string& text);
    void RemoveRightWeaponIcon() { SetRightWeaponIcon(""); }
    void RemoveRightWeaponText() { SetRightWeaponText(""); }
    void SetLeftWeaponIcon(const std::string& sprite);
    void SetLeftWeaponText(const std::string& text);
    void RemoveLeftWeaponIcon() { SetLeftWeaponIcon(""); }
    void RemoveLeftWeaponText() { SetLeftWeaponText(""); }
};

}  // namespace Kestrova
