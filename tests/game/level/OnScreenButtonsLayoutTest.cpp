// The play scene's on-screen pads laid out on the screens players have: with every pad that
// can be up at once shown (the lift, both bottle powers and the flight buttons with the ground
// ones), no two of them share a pixel, and none leaves the screen. With keys in use the pads
// hide, and the buttons that stay up keep out of the middle of the view.
#include "PlaySceneFixture.h"
#include "platform/core/Screen.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace eng;

namespace {

class OnScreenButtonsLayoutTest : public testsupport::PlaySceneFixture {
protected:
    void TearDown() override {
        Screen::SetSize(1280, 720);
        Input::SetLastDevice(InputDevice::Keyboard);
        PlaySceneFixture::TearDown();
    }
    static bool Pressable(GameObject* g) {
        if (auto* b = g->GetComponent<Button>(); b && b->enabled()) return true;
        if (auto* t = g->GetComponent<TouchButton>(); t && t->enabled()) return true;
        auto* j = g->GetComponent<Joystick>();
        return j && j->enabled();
    }
    static bool Visible(GameObject* g) {
        auto* img = g->GetComponent<Image>();
        return g->activeInHierarchy() && (!img || (img->enabled() && img->color.a > 0));
    }
    // Level 1 under way, with everything a mission can show at one time up.
    void ShowEverything(InputDevice device) {
        auto* ctl = Play(1);
        ASSERT_NE(ctl, nullptr);
        ctl->Continue();
        Input::SetLastDevice(device);
        Seconds(0.2);  // the buttons take the places the device gives them
        // The car form's own pads take the hero's places while the car is driven, so they are
        // never up beside them.
        const std::set<std::string> carOnly = {"Hero Button", "Car Controls"};
        std::function<void(GameObject*)> showAll = [&](GameObject* g) {
            if (carOnly.count(g->name)) return;
            g->SetActive(true);
            if (auto* img = g->GetComponent<Image>()) img->SetEnabled(true);
            for (Transform* c : g->transform()->children()) showAll(c->gameObject());
        };
        for (const char* root : {"Touch Controls", "Ability Controls", "Game UI", "Car Form"}) {
            GameObject* g = GameObject::Find(root);
            ASSERT_NE(g, nullptr) << root;
            for (Transform* c : g->transform()->children()) showAll(c->gameObject());
        }
    }
    std::vector<const UiNode*> VisiblePads() {
        std::vector<const UiNode*> pads;
        for (const UiNode& n : world->GetSystem<UiSystem>().Layout())
            if (Pressable(n.go) && Visible(n.go)) pads.push_back(&n);
        return pads;
    }
    static bool Overlap(const UiRect& a, const UiRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
};

TEST_F(OnScreenButtonsLayoutTest, NoTwoVisiblePadsOverlapOnCommonScreenSizes) {
    ShowEverything(InputDevice::Touch);
    ASSERT_TRUE(GameObject::Find("Pick Button") && GameObject::Find("Pick Button")->activeInHierarchy());
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1280, 720}, Size{1920, 1080}, Size{1366, 768}, Size{1280, 800}, Size{1024, 768}, Size{800, 480},
                   Size{2340, 1080}, Size{2560, 1080}, Size{1600, 1200}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        std::vector<const UiNode*> pads = VisiblePads();
        std::set<std::string> names;
        for (const UiNode* n : pads) names.insert(n->go->name);
        for (const char* must : {"Pick Button", "Power 1 Button", "Power 2 Button", "Power 3 Button", "Attack Button",
                                 "Move Stick", "Look Stick", "Fly Button", "PauseButton"})
            EXPECT_TRUE(names.count(must)) << must << " is not laid out";
        for (size_t i = 0; i < pads.size(); ++i) {
            const UiRect& a = pads[i]->rect;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= s.w && a.y + a.h <= s.h)
                << pads[i]->go->name << " leaves the screen";
            for (size_t j = i + 1; j < pads.size(); ++j) {
                EXPECT_FALSE(Overlap(a, pads[j]->rect)) << pads[i]->go->name << " overlaps " << pads[j]->go->name;
            }
        }
    }
}

TEST_F(OnScreenButtonsLayoutTest, WithKeysTheButtonsThatStayUpKeepOutOfTheMiddleOfTheView) {
    ShowEverything(InputDevice::Keyboard);
    for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}, {800, 480}, {2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        std::vector<const UiNode*> pads = VisiblePads();
        std::set<std::string> names;
        for (const UiNode* n : pads) names.insert(n->go->name);
        EXPECT_FALSE(names.count("Attack Button")) << "the fighting pads stay hidden";
        for (const char* must : {"Power 1 Button", "Power 3 Button", "Fly Button", "PauseButton"})
            EXPECT_TRUE(names.count(must)) << must << " is not laid out";
        const UiRect middle{w * 0.2f, h * 0.2f, w * 0.6f, h * 0.6f};
        for (size_t i = 0; i < pads.size(); ++i) {
            const UiRect& a = pads[i]->rect;
            EXPECT_FALSE(Overlap(a, middle)) << pads[i]->go->name << " covers the middle of the view";
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= w && a.y + a.h <= h)
                << pads[i]->go->name << " leaves the screen";
            for (size_t j = i + 1; j < pads.size(); ++j)
                EXPECT_FALSE(Overlap(a, pads[j]->rect)) << pads[i]->go->name << " overlaps " << pads[j]->go->name;
        }
    }
}

}  // namespace
