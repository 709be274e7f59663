/*
 * Drives the game's screens from splash to play by loading scenes, stepping time and clicking
 * buttons, then reads the active scene and the stored keys. Timed steps are bracketed, with one
 * check shortly before the moment is due and one shortly after. Progress is kept in PlayerPrefs,
 * so a scene can behave differently on its second load, and erasing the store brings the first
 * behaviour back.
 */
#include "TestSupport.h"
#include "game/flow/LazyLoad.h"
#include "game/flow/ProgressKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Advertising.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using testsupport::Step;
using testsupport::StepSeconds;

namespace {

class FlowTest : public testsupport::GameWorldTest {
protected:
    // The advert instance is global and would carry a recorder over into the next test. It is
    // cleared after the base tear-down, so that nothing torn down there finds it already gone.
    void TearDown() override {
        GameWorldTest::TearDown();
        AdvertPackage::SetInstance(nullptr);
    }
};

TEST_F(FlowTest, LazyLoadShowsAfterTheDelayAndNeverWhenSwitchedOffInTime) {
    GameObject* shown = world->CreateGameObject("shown");
    GameObject* holder = world->CreateGameObject("holder");
    // Kept inactive while the component is added, so that GO is set before the component wakes and
    // hides it.
    holder->SetActive(false);
    auto* lazy = holder->AddComponent<game::LazyLoad>();
    lazy->GO = shown;
    holder->SetActive(true);  // wakes: hides GO, then schedules the show
    EXPECT_FALSE(shown->activeSelf());
    StepSeconds(*world, 0.2);
    holder->SetActive(false);
    StepSeconds(*world, 1.0);
    EXPECT_FALSE(shown->activeSelf()) << "switched off within the delay: never shown";

    // The delay starts again from zero: GO is still hidden 0.25 s after this call and visible by
    // 0.35 s. The time counted before the switch-off does not carry over.
    holder->SetActive(true);
    StepSeconds(*world, 0.25);
    EXPECT_FALSE(shown->activeSelf());
    StepSeconds(*world, 0.1);
    EXPECT_TRUE(shown->activeSelf());
    holder->SetActive(false);
    EXPECT_FALSE(shown->activeSelf()) << "hidden again when switched off";
}

TEST_F(FlowTest, SplashRecordsConsentThenInitializesAndOpensTheMenuAfterFourSeconds) {
    auto recorder = std::make_unique<RecordingAdvertPackage>();
    // SetInstance takes ownership of the recorder, so a raw pointer is kept for reading its calls.
    // It must not be used once the instance has been replaced.
    auto* rec = recorder.get();
    AdvertPackage::SetInstance(std::move(recorder));
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::Splash));
    // Both calls are recorded by the load itself, before any step, and the order matters: consent
    // has to be known when the service initializes.
    EXPECT_EQ(rec->calls(), (std::vector<std::string>{"consent true", "initialize"}));
    StepSeconds(*world, 3.9);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::Splash);
    StepSeconds(*world, 0.2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::MainMenu);
}

TEST_F(FlowTest, LoadingShowsInstructionsOnceThenGoesStraightThrough) {
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::Loading));
    StepSeconds(*world, 1.4);
    EXPECT_EQ(GameObject::Find("Instructions"), nullptr);
    StepSeconds(*world, 0.2);
    ASSERT_NE(GameObject::Find("Instructions"), nullptr);
    StepSeconds(*world, 5.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::Loading) << "waits for the player";
    Button* ok = FindClickableButton("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(FindClickableButton("OK"), ok) << "found by its label too";
    ok->Click();
    Step(*world, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::MainScene);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Show, 0), 1);

    // The click stored the Show flag, so this time the wait of about 1.5 s ends in the main scene
    // instead of the panel.
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::Loading));
    StepSeconds(*world, 1.4);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::Loading);
    StepSeconds(*world, 0.2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::MainScene);

    // An erase-all brings the panel back.
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::Loading));
    // Well past the 1.6 s by which the previous load had moved on, so still being here means the
    // panel is holding the scene.
    StepSeconds(*world, 3.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::Loading);
    EXPECT_NE(GameObject::Find("Instructions"), nullptr);
}

TEST_F(FlowTest, EveryBuildSceneLoadsWithoutContentErrors) {
    for (const std::string& name : game::scenes::BuildList()) {
        std::vector<std::string> errors;
        // Only the first problem is printed. The empty check is needed because front() on an empty
        // vector is undefined.
        EXPECT_TRUE(SceneManager::Validate(name, errors)) << name << ": " << (errors.empty() ? "" : errors.front());
    }
}

// A default belongs to the reader, not to the store: the same unset CurrentLevel reads as 1 in
// play and as 0 on the map. The table is read twice, on a fresh store and after an erase, and must
// give the same answers.
TEST_F(FlowTest, FreshStoreAndEraseAllGiveEachReadersDefault) {
    struct Read {
        std::string key;
        int def;
        int expected;
    };
    const std::vector<Read> reads = {
        {game::keys::CurrentLevel, game::keys::kCurrentLevelInPlay, 1},
        {game::keys::CurrentLevel, game::keys::kCurrentLevelOnMap, 0},
        {game::keys::Level(3), game::keys::kLevelDefault, 0},
        {game::keys::Score, game::keys::kScoreDefault, 0},
        {game::keys::CurrentItemInPlay, game::keys::kCurrentItemDefault, 0},
        {game::keys::Item("Hero1"), game::keys::kItemDefault, 0},
        {game::keys::Show, game::keys::kShowDefault, 0},
        {game::keys::TimeToShowPromotion, game::keys::kPromotionDefault, 0},
    };
    for (auto& r : reads) EXPECT_EQ(PlayerPrefs::GetInt(r.key, r.def), r.expected) << r.key;
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 7);
    PlayerPrefs::SetInt(game::keys::Score, 900);
    PlayerPrefs::SetInt(game::keys::Level(3), 1);
    // A key outside the game's own set, to show that the erase covers the whole store and not just
    // a list of known names.
    PlayerPrefs::SetInt("some.package.key", 5);
    EXPECT_EQ(game::keys::Level(12), "Level12");
    EXPECT_EQ(game::keys::Item("Storm"), "itemStorm");
    PlayerPrefs::DeleteAll();
    for (auto& r : reads) EXPECT_EQ(PlayerPrefs::GetInt(r.key, r.def), r.expected) << r.key;
    EXPECT_FALSE(PlayerPrefs::HasKey("some.package.key"));
}

}  // namespace
