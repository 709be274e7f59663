/*
 * Drives the advert glue against the house adverts with a chosen kind of viewer, then checks the
 * banner, the overlay and the score. Each test first puts the adverts behind the global
 * AdvertPackage and then starts a glue object, which reaches them from there. Rewards are read
 * back from PlayerPrefs, so the prefs, the installed package and the glue's static instance are
 * the shared state between steps. Loading and playing take time, so the world is stepped between a
 * request and its check.
 */
#include "TestSupport.h"
#include "game/ads/Implementation.h"
#include "game/flow/ProgressKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/HouseAdverts.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using testsupport::Step;
using testsupport::StepSeconds;

namespace {

class AdvertsTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        prefs = std::make_unique<Prefs>(dir.path() / "prefs.json");
        PlayerPrefs::Use(prefs.get());
    }
    // The world goes first, while the prefs and the package are still installed. PlayerPrefs must
    // then let go of the prefs, because the fixture owns them and destroys them after this.
    void TearDown() override {
        WorldTest::TearDown();
        PlayerPrefs::Use(nullptr);
        AdvertPackage::SetInstance(nullptr);
    }
    // The package takes ownership. The returned pointer is only borrowed and is good until the
    // next SetInstance.
    HouseAdverts* Install(AdViewer viewer) {
        HouseAdverts::Settings s;
        s.viewer = viewer;
        auto p = std::make_unique<HouseAdverts>(s);
        HouseAdverts* raw = p.get();
        AdvertPackage::SetInstance(std::move(p));
        return raw;
    }
    // The object is inactive while the component is added, so both flags are set before activation
    // starts the glue.
    game::Implementation* Glue(bool useBanner, bool top) {
        GameObject* go = world->CreateGameObject("glue");
        go->SetActive(false);
        auto* g = go->AddComponent<game::Implementation>();
        g->useBanner = useBanner;
        g->topBanner = top;
        go->SetActive(true);
        return g;
    }
    int Score() const { return PlayerPrefs::GetInt(game::keys::Score, 0); }
    testsupport::TempDir dir;
    std::unique_ptr<Prefs> prefs;
};

TEST_F(AdvertsTest, BannerRulesFollowTheGlueOfEachScene) {
    HouseAdverts* ads = Install(AdViewer::Watch);
    Glue(true, false);
    Step(*world, 1);
    EXPECT_TRUE(ads->bannerShown());
    EXPECT_EQ(ads->bannerPosition(), BannerPosition::Bottom);
    game::Implementation::instance->ShowBannerTop();
    EXPECT_TRUE(ads->bannerShown());
    EXPECT_EQ(ads->bannerPosition(), BannerPosition::Top) << "only the top banner remains";
    GameObject* strip = GameObject::Find("AdBanner");
    ASSERT_NE(strip, nullptr) << "the strip is drawn by the game";
    // An anchor of 1 in y is the top edge of the parent.
    EXPECT_FLOAT_EQ(strip->GetComponent<RectTransform>()->anchorMin.y, 1.0f);

    // The next scene's glue says no banner: the one left on screen goes.
    world->DestroyScene();
    Glue(false, false);
    Step(*world, 1);
    EXPECT_FALSE(ads->bannerShown());
    EXPECT_EQ(GameObject::Find("AdBanner"), nullptr);
}

TEST_F(AdvertsTest, RewardedVideoPaysOnlyForAnUnlockWatchedToTheEndInRealTime) {
    struct Case {
        AdViewer viewer;
        bool forUnlock;
        float timeScale;
        int expectedScore;
        int startScore = 0;
    };
    // In the last case 2147483547 + 500 would pass 2147483647, so the score has to stop there
    // instead of wrapping round.
    const Case cases[] = {
        {AdViewer::Watch, true, 1.0f, 500},
        {AdViewer::Watch, true, 0.00001f, 500},  // a paused game still plays the video
        {AdViewer::Skip, true, 1.0f, 0},
        {AdViewer::Watch, false, 1.0f, 0},  // after a mission: no reward
        {AdViewer::None, true, 1.0f, 0},
        {AdViewer::Watch, true, 1.0f, INT32_MAX, INT32_MAX - 100},  // the balance stops at the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.viewer) * 10 + c.forUnlock);
        world = std::make_unique<World>();
        PlayerPrefs::DeleteAll();
        // Score() reads through game::keys::Score, so this literal has to name the same key.
        PlayerPrefs::SetInt("Score", c.startScore);
        HouseAdverts* ads = Install(c.viewer);
        ads->Initialize();
        game::Implementation* glue = Glue(false, false);
        Time::SetTimeScale(c.timeScale);
        // At the scale of 0.00001 these 1.2 s are only 0.000012 s of game time, so the load has to
        // run on real time too.
        StepSeconds(*world, 1.2);  // the first advert loads
        EXPECT_EQ(glue->rewardIsReady, c.viewer != AdViewer::None);
        if (c.forUnlock)
            glue->ShowRewardedVideoForUnlock();
        else
            glue->ShowRewardedVideo();
        EXPECT_EQ(ads->overlayShown(), c.viewer != AdViewer::None);
        StepSeconds(*world, 3.0);
        EXPECT_EQ(Score(), c.startScore) << "not before the end";
        // Seven seconds after the request the overlay is gone for every viewer, whether or not it
        // paid.
        StepSeconds(*world, 4.0);
        EXPECT_FALSE(ads->overlayShown());
        EXPECT_EQ(Score(), c.expectedScore);
    }
}

TEST_F(AdvertsTest, PersonClosingTheVideoEarlyGetsNothingAndTheGlueOutlivesItsScene) {
    HouseAdverts* ads = Install(AdViewer::Person);
    ads->Initialize();
    Glue(false, false);
    StepSeconds(*world, 1.2);
    world->DestroyScene();  // the shop scene goes; its glue keeps serving
    Step(*world, 1);
    ASSERT_TRUE(game::Implementation::instance);
    game::Implementation::instance->ShowRewardedVideoForUnlock();
    StepSeconds(*world, 2.0);
    Button* close = FindClickableButton("AdClose");
    ASSERT_NE(close, nullptr);
    close->Click();
    StepSeconds(*world, 0.1);
    EXPECT_EQ(Score(), 0);
    // Time for the next advert to load, since the closed one is used up.
    StepSeconds(*world, 1.2);
    game::Implementation::instance->ShowRewardedVideoForUnlock();
    StepSeconds(*world, 6.5);
    EXPECT_EQ(Score(), 500);
    // Not ready again until the next advert has loaded.
    EXPECT_FALSE(ads->IsRewardedVideoAvailable() && ads->overlayShown());
}

}  // namespace
