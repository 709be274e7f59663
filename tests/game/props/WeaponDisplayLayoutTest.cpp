// The held-weapon display as the game ships it: a name stands right beside its icon, and where a
// weapon has no icon its name takes the icon's place instead of leaving a gap before it.
#include "TestSupport.h"
#include "game/props/vControlDisplayWeaponStandalone.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <filesystem>

using namespace eng;
using Kestrova::vControlDisplayWeaponStandalone;

namespace {

class WeaponDisplayLayoutTest : public testsupport::WorldTest {
protected:
    void TearDown() override {
        Templates::Get().Clear();
        Templates::Get().SetDirectory({});
        WorldTest::TearDown();
    }
};

TEST_F(WeaponDisplayLayoutTest, ANameWithoutAnIconTakesTheIconsPlaceAndOneWithAnIconStandsBesideIt) {
    Templates::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "templates");
    GameObject* tmpl = Templates::Get().Find("weaponDisplay");
    ASSERT_NE(tmpl, nullptr);
    auto* display = Instantiate(tmpl, Vec3(0), math::Identity())->GetComponent<vControlDisplayWeaponStandalone>();
    ASSERT_NE(display, nullptr);
    testsupport::Step(*world, 1);
    ASSERT_TRUE(display->rightIcon && display->rightText && display->leftIcon && display->leftText);
    auto rect = [](Component* c) { return c->GetComponent<RectTransform>()->screenRect(); };
    // Where the icons sit (a hidden one is not laid out, so measured while shown).
    display->SetRightWeaponIcon("bat");
    display->SetLeftWeaponIcon("shield");
    world->GetSystem<UiSystem>().Layout();
    const UiRect iconPlace[] = {rect(display->rightIcon), rect(display->leftIcon)};
    ASSERT_GT(iconPlace[0].w, 0);

    struct Case {
        const char* right;  // icons ("" none)
        const char* left;
    };
    // Each row on its own, both, neither; and back again, so a row also moves back out.
    const Case cases[] = {{"", ""}, {"bat", ""}, {"", "shield"}, {"bat", "shield"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("right icon '") + c.right + "', left icon '" + c.left + "'");
        display->SetRightWeaponIcon(c.right);
        display->SetRightWeaponText("Bat");
        display->SetLeftWeaponIcon(c.left);
        display->SetLeftWeaponText("Shield");
        world->GetSystem<UiSystem>().Layout();
        const struct {
            Image* icon;
            Text* text;
            bool hasIcon;
            UiRect place;
        } rows[] = {{display->rightIcon, display->rightText, *c.right != 0, iconPlace[0]},
                    {display->leftIcon, display->leftText, *c.left != 0, iconPlace[1]}};
        for (const auto& row : rows) {
            const UiRect icon = row.place, text = rect(row.text);
            EXPECT_EQ(row.icon->gameObject()->activeSelf(), row.hasIcon);
            if (row.hasIcon) {
                const float gap = text.x - (icon.x + icon.w);
                EXPECT_GE(gap, 0) << "the name runs over its icon";
                EXPECT_LE(gap, 0.25f * icon.w) << "the name stands apart from its icon";
            } else {
                EXPECT_NEAR(text.x, icon.x, 0.5f) << "the name leaves a gap where no icon is";
            }
        }
        // The two rows' names line up whenever both or neither have icons.
        if ((*c.right != 0) == (*c.left != 0)) {
            EXPECT_NEAR(rect(display->rightText).x, rect(display->leftText).x, 0.5f);
        }
    }
}

}  // namespace
