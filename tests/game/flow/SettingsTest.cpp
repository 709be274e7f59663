#include "TestSupport.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/SettingsPanel.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <fstream>
#include <sstream>

using namespace eng;
using testsupport::Step;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SettingsTest : public testsupport::WorldTest {
protected:
    void TearDown() override {
        Settings::Close();
        Settings::Set(SettingsValues{});  // no file open: the next test starts from the defaults
        WorldTest::TearDown();
    }
    testsupport::TempDir dir;
};

TEST_F(SettingsTest, PanelChangesApplyAtOnceClampAndPersist) {
    auto file = dir.path() / "settings.json";
    Settings::Open(file);
    std::vector<SettingsValues> seen;
    int id = Settings::onChanged().AddListener([&seen](const SettingsValues& v) { seen.push_back(v); });
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    Step(*world, 1);
    FindClickableButton("SETTINGS")->Click();
    ASSERT_NE(GameObject::Find("SettingsPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("masterValue")->GetComponent<Text>()->text, "100%");
    FindClickableButton("MasterDown")->Click();
    FindClickableButton("MasterDown")->Click();
    EXPECT_NEAR(Settings::Get().masterVolume, 0.8f, 1e-6);
    EXPECT_EQ(GameObject::Find("masterValue")->GetComponent<Text>()->text, "80%");
    for (int i = 0; i < 5; ++i) FindClickableButton("MasterUp")->Click();
    EXPECT_FLOAT_EQ(Settings::Get().masterVolume, 1.0f) << "clamped";
    FindClickableButton("ToggleMute")->Click();
    EXPECT_TRUE(Settings::Get().mute);
    // Without a sound device the row says so instead of a switch that does nothing.
    const bool noDevice = std::string(Audio::BackendName()) == "silent";
    EXPECT_EQ(GameObject::Find("muteValue")->GetComponent<Text>()->text, noDevice ? "NO DEVICE" : "OFF");
    auto panelWidth = [&] { return GameObject::Find("SettingsPanel")->GetComponent<RectTransform>()->screenRect().w; };
    world->GetSystem<UiSystem>().Layout();
    const float before = panelWidth();
    for (int i = 0; i < 20; ++i) FindClickableButton("UiScaleUp")->Click();
    EXPECT_FLOAT_EQ(Settings::Get().uiScale, Settings::kMaxUiScale);
    world->GetSystem<UiSystem>().Layout();
    // At 1280 x 720 the growth stops where the tallest panel still fits the screen.
    EXPECT_NEAR(panelWidth(), before * 720.0f / UiSystem::kTallestPanel, 1.0f) << "the interface size shows";
    FindClickableButton("UiScaleDown")->Click();
    for (int i = 0; i < 20; ++i) FindClickableButton("UiScaleDown")->Click();
    world->GetSystem<UiSystem>().Layout();
    EXPECT_NEAR(panelWidth(), before * Settings::kMinUiScale, 1.0f);
    for (int i = 0; i < 20; ++i) FindClickableButton("UiScaleUp")->Click();
    EXPECT_EQ(GameObject::Find("touchValue")->GetComponent<Text>()->text, "AUTO");
    FindClickableButton("ToggleTouchControls")->Click();
    EXPECT_TRUE(Settings::Get().alwaysShowTouch);
    EXPECT_EQ(GameObject::Find("touchValue")->GetComponent<Text>()->text, "ALWAYS");
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().mute);
    Settings::onChanged().RemoveListener(id);
    FindClickableButton("DONE")->Click();
    EXPECT_EQ(GameObject::Find("SettingsPanel"), nullptr);

    // Written at once: a fresh read sees the changes.
    Settings::Close();
    Settings::Open(file);
    EXPECT_TRUE(Settings::Get().mute);
    EXPECT_FLOAT_EQ(Settings::Get().uiScale, Settings::kMaxUiScale);
    EXPECT_TRUE(Settings::Get().alwaysShowTouch);
}

TEST_F(SettingsTest, DamagedFileIsKeptAsideAndDefaultsUsed) {
    auto file = dir.path() / "settings.json";
    const std::string bad = "{\"masterVolume\": \"loud\"}";
    std::ofstream(file) << bad;
    LogCapture log;
    Settings::Open(file);
    EXPECT_EQ(Settings::Get(), SettingsValues{});
    EXPECT_TRUE(log.Contains("damaged"));
    int kept = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find("settings.json.damaged") == 0) {
            ++kept;
            EXPECT_EQ(ReadAll(e.path()), bad);
        }
    EXPECT_EQ(kept, 1);
    // Out-of-range values in a well-formed file are clamped, not refused.
    std::ofstream(file) << "{\"effectsVolume\": 7, \"uiScale\": 0.1}";
    Settings::Open(file);
    EXPECT_FLOAT_EQ(Settings::Get().effectsVolume, 1.0f);
    EXPECT_FLOAT_EQ(Settings::Get().uiScale, Settings::kMinUiScale);
}

}  // namespace
