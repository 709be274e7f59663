// The house banner asked for by the pause stays on screen (the advert rules want it so), but
// it keeps its own strip: the HUD and every panel lay out beside it, never under it.
#include "TestSupport.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Screen.h"
#include "platform/services/HouseAdverts.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using Kestrova::vGameController;

namespace {

class BannerLayoutTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
        Screen::SetSize(1280, 720);
        HouseAdverts::Settings s;
        s.viewer = AdViewer::Watch;
        AdvertPackage::SetInstance(std::make_unique<HouseAdverts>(s));
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        AdvertPackage::SetInstance(nullptr);
        Audio::ResetForTests();
        Time::SetTimeScale(1);
    }
    const UiNode* Node(const GameObject* go) {
        for (const UiNode& n : world->GetSystem<UiSystem>().Layout())
            if (n.go == go) return &n;
        return nullptr;
    }
    // Every visible text of the play scene's own canvases that the banner strip covers.
    std::vector<std::string> TextsUnder(const UiRect& strip) {
        std::vector<std::string> under;
        for (const UiNode& n : world->GetSystem<UiSystem>().Layout()) {
            auto* t = n.go->GetComponent<Text>();
            if (!t || !t->isActiveAndEnabled() || t->text.empty() || n.go->transform()->IsChildOf(banner->transform()))
                continue;
            if (n.go->transform()->root()->gameObject()->name == "Adverts") continue;
            UiRect o = n.rect.Intersect(strip);
            if (o.w > 0.5f && o.h > 0.5f) under.push_back(t->text);
        }
        return under;
    }
    GameObject* banner = nullptr;
};

TEST_F(BannerLayoutTest, AfterPauseTheBannerCoversNeitherTheHudNorThePausedTitle) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("5. MainScene", &error)) << error;
    testsupport::Step(*world, 2);
    auto* ctl = world->FindObjectOfType<vGameController>();
    ASSERT_NE(ctl, nullptr);
    ctl->Continue();
    testsupport::Step(*world, 2);
    ctl->pause();
    testsupport::Step(*world, 1);
    banner = GameObject::Find("AdBanner");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->activeInHierarchy());
    const UiNode* strip = Node(banner);
    ASSERT_NE(strip, nullptr);
    EXPECT_GT(strip->rect.y, 600.0f) << "a top strip";
    EXPECT_TRUE(TextsUnder(strip->rect).empty()) << "under the banner while paused: " << TextsUnder(strip->rect)[0];
    bool sawPaused = false;
    for (const UiNode& n : world->GetSystem<UiSystem>().Layout())
        if (auto* t = n.go->GetComponent<Text>(); t && t->text == "PAUSED" && n.go->activeInHierarchy()) {
            sawPaused = true;
            EXPECT_LE(n.rect.y + n.rect.h, strip->rect.y + 0.5f) << "the title reaches into the banner";
        }
    EXPECT_TRUE(sawPaused);

    ctl->resume();
    testsupport::Step(*world, 2);
    ASSERT_TRUE(banner->activeInHierarchy()) << "the banner stays after resume";
    auto under = TextsUnder(Node(banner)->rect);
    EXPECT_TRUE(under.empty()) << "under the banner in play: " << under[0];
    // The HUD still reads: its texts are on screen, not pushed off the bottom.
    int hudTexts = 0;
    for (const UiNode& n : world->GetSystem<UiSystem>().Layout())
        if (n.go->transform()->root()->gameObject()->name == "Game UI" && n.go->GetComponent<Text>() &&
            n.go->activeInHierarchy()) {
            ++hudTexts;
            EXPECT_GE(n.rect.y, 0.0f) << n.go->name;
        }
    EXPECT_GT(hudTexts, 0);

    // Without a banner, the game has the whole screen again.
    AdvertPackage::Instance().HideBanner();
    const UiNode* hud = Node(GameObject::Find("Game UI"));
    ASSERT_NE(hud, nullptr);
    EXPECT_FLOAT_EQ(hud->rect.h, 720.0f);
}

}  // namespace
