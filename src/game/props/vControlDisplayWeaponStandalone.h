#pragma once
// The on-screen weapon display: an icon and a name for the right hand and for the left.
// An empty icon or text hides that element; a name without its icon moves over to where the
// icon starts, so the row shows no gap.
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

private:
    // Where a row's name sits beside its icon, as the scene placed it, and how far it moves
    // left to the icon's place when the icon is hidden.
    struct Row {
        bool known = false;
        float textX = 0;
        float shift = 0;
    };
    static Row RowOf(eng::Image* icon, eng::Text* label);
    static void Layout(const Row& row, eng::Image* icon, eng::Text* label);
    Row right_, left_;
};

}  // namespace Kestrova
