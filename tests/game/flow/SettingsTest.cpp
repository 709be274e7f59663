/*
 * Exercises the player settings from both ends: by clicking through the settings and controls
 * panels of the main menu, and by writing settings files by hand and opening them. Settings is
 * process-wide, so the fixture closes the file and puts the defaults back after each test. A test
 * usually opens a settings.json in a temporary folder, changes a value, and compares what Settings
 * holds with the label on screen and with the file, either parsed directly or read again through
 * Close and Open. A LogCapture has to exist before the Open whose messages it is to catch.
 */
#include "TestSupport.h"
#include "game/flow/ControlsPanel.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/SettingsPanel.h"
#include "game/promo/CallForData.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

using namespace eng;
using testsupport::Step;

namespace {

// Copies the whole stream buffer, so spaces and line ends come back unchanged. A file that cannot
// be opened gives an empty string, on which the JSON parse in the callers throws and so fails the
// test.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SettingsTest : public testsupport::WorldTest {
protected:
    // Close has to come before Set: with a file open, Set saves at once, so the reset would be
    // written into the test's own file.
    void TearDown() override {
        Settings::Close();
        Settings::Set(SettingsValues{});  // no file open: the next test starts from the defaults
        WorldTest::TearDown();
    }
    // Being a member, the folder outlives TearDown, so Settings has let go of the file before the
    // folder object is destroyed.
    testsupport::TempDir dir;
};

TEST_F(SettingsTest, PanelChangesApplyAtOnceClampAndPersist) {
    auto file = dir.path() / "settings.json";
    Settings::Open(file);
    std::vector<SettingsValues> seen;
    // The listener holds a reference to the local vector, so it is removed by this id before the
    // test ends. Left in place, it could be called by the Set in TearDown when the vector is gone.
    int id = Settings::onChanged().AddListener([&seen](const SettingsValues& v) { seen.push_back(v); });
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    Step(*world, 1);
    FindClickableButton("SETTINGS")->Click();
    ASSERT_NE(GameObject::Find("SettingsPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("masterValue")->GetComponent<Text>()->text, "100%");
    FindClickableButton("MasterDown")->Click();
    FindClickableButton("MasterDown")->Click();
    // Two clicks take 1.0 to 0.8, so one step is 0.1. The comparison has a tolerance because
    // repeated float steps need not land exactly on 0.8f.
    EXPECT_NEAR(Settings::Get().masterVolume, 0.8f, 1e-6);
    EXPECT_EQ(GameObject::Find("masterValue")->GetComponent<Text>()->text, "80%");
    // Five steps from 0.8 would give 1.3: the first two reach 1.0 and the other three must leave
    // it there.
    for (int i = 0; i < 5; ++i) FindClickableButton("MasterUp")->Click();
    EXPECT_FLOAT_EQ(Settings::Get().masterVolume, 1.0f) << "clamped";
    FindClickableButton("ToggleMute")->Click();
    EXPECT_TRUE(Settings::Get().mute);
    // Without a sound device the row says so instead of a switch that does nothing.
    const bool noDevice = std::string(Audio::BackendName()) == "silent";
    EXPECT_EQ(GameObject::Find("muteValue")->GetComponent<Text>()->text, noDevice ? "NO DEVICE" : "OFF");
    // Reads the rectangle worked out by the last layout pass, so Layout has to run between a
    // change of scale and a call of this.
    auto panelWidth = [&] { return GameObject::Find("SettingsPanel")->GetComponent<RectTransform>()->screenRect().w; };
    world->GetSystem<UiSystem>().Layout();
    // The width at the default scale. The checks below multiply it by the expected factor, which
    // holds because that default is a scale of 1.
    const float before = panelWidth();
    // Twenty clicks are meant to overrun the range. The stored scale and the drawn width have
    // separate limits, so each is checked against its own.
    for (int i = 0; i < 20; ++i) FindClickableButton("UiScaleUp")->Click();
    EXPECT_FLOAT_EQ(Settings::Get().uiScale, Settings::kMaxUiScale);
    world->GetSystem<UiSystem>().Layout();
    // At 1280 x 720 the growth stops where the tallest panel still fits the screen.
    EXPECT_NEAR(panelWidth(), before * 720.0f / UiSystem::kTallestPanel, 1.0f) << "the interface size shows";
    FindClickableButton("UiScaleDown")->Click();
    for (int i = 0; i < 20; ++i) FindClickableButton("UiScaleDown")->Click();
    world->GetSystem<UiSystem>().Layout();
    EXPECT_NEAR(panelWidth(), before * Settings::kMinUiScale, 1.0f);
    // Brings the scale back up to the maximum, the value the fresh read at the end of the test
    // expects to find in the file.
    for (int i = 0; i < 20; ++i) FindClickableButton("UiScaleUp")->Click();
    EXPECT_EQ(GameObject::Find("touchValue")->GetComponent<Text>()->text, "AUTO");
    FindClickableButton("ToggleTouchControls")->Click();
    EXPECT_TRUE(Settings::Get().alwaysShowTouch);
    EXPECT_EQ(GameObject::Find("touchValue")->GetComponent<Text>()->text, "ALWAYS");
    EXPECT_FALSE(seen.empty());
    // The last notification came from the touch row, yet it carries the mute set earlier:
    // listeners get the complete values, not just the field that changed.
    EXPECT_TRUE(seen.back().mute);
    Settings::onChanged().RemoveListener(id);
    FindClickableButton("DONE")->Click();
    // No frame is stepped after the click, so the panel must be out of reach of Find as soon as
    // DONE returns.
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
    // The JSON itself is well formed. What makes it damaged is a text where the volume needs a
    // number, so one wrong type here costs the whole file.
    const std::string bad = "{\"masterVolume\": \"loud\"}";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Open reads it. The other hand-written files here depend on the same thing.
    std::ofstream(file) << bad;
    LogCapture log;
    Settings::Open(file);
    EXPECT_EQ(Settings::Get(), SettingsValues{});
    EXPECT_TRUE(log.Contains("damaged"));
    int kept = 0;
    // The copy is looked for by the start of its name, so anything may follow "damaged". The plain
    // settings.json is too short to match and is not counted.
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

TEST_F(SettingsTest, ThePromotionAddressHasADefaultIsKeptAndMustBeAShortText) {
    auto file = dir.path() / "settings.json";
    Settings::Open(file);
    EXPECT_EQ(Settings::Get().promoUrl, SettingsValues::kDefaultPromoUrl);
    // CatalogueUrl() gives the stored default as long as the run's own catalogueUrl has not been
    // set; once that is set, further down, it wins.
    EXPECT_EQ(game::CallForData::CatalogueUrl(), SettingsValues::kDefaultPromoUrl);
    SettingsValues v = Settings::Get();
    v.promoUrl = "http://127.0.0.1:9/c.json";
    Settings::Set(v);
    Settings::Close();
    Settings::Open(file);
    EXPECT_EQ(Settings::Get().promoUrl, "http://127.0.0.1:9/c.json");
    game::CallForData::catalogueUrl = "http://127.0.0.1:10/run.json";  // --promo-url, this run only
    EXPECT_EQ(game::CallForData::CatalogueUrl(), "http://127.0.0.1:10/run.json");
    // The override is a process-wide static that TearDown does not touch, so it has to be cleared
    // here or later tests would get this address.
    game::CallForData::catalogueUrl.clear();
    // One value has the wrong type and the other is a text of 3000 characters. Either is refused
    // with the same message, and the default address is used instead.
    for (std::string bad :
         {std::string(R"({"promoUrl": 12})"), R"({"promoUrl": ")" + std::string(3000, 'a') + R"("})"}) {
        Settings::Close();
        std::ofstream(file) << bad;
        LogCapture log;
        Settings::Open(file);
        EXPECT_TRUE(log.Contains("\"promoUrl\" is not an address"));
        EXPECT_EQ(Settings::Get().promoUrl, SettingsValues::kDefaultPromoUrl);
    }
}

TEST_F(SettingsTest, NumbersBeyondFloatRangeClampToTheNearEndAndUnknownKeysSurviveASave) {
    auto file = dir.path() / "settings.json";
    // 1e300 is a valid double but far beyond the largest float, about 3.4e38, so the value has to
    // be limited before it is narrowed and its sign decides which end it gets. The -0.0 checks the
    // lower edge; EXPECT_FLOAT_EQ takes it as equal to 0.
    std::ofstream(file) << R"({"masterVolume": -1e300, "musicVolume": 1e300, "effectsVolume": -0.0,
                               "uiScale": -1e300, "fromANewerVersion": {"keep": [1, 2]}, "zz": "x"})";
    Settings::Open(file);
    EXPECT_FLOAT_EQ(Settings::Get().masterVolume, 0.0f) << "a huge negative volume is silence, not full volume";
    EXPECT_FLOAT_EQ(Settings::Get().musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(Settings::Get().effectsVolume, 0.0f);
    EXPECT_FLOAT_EQ(Settings::Get().uiScale, Settings::kMinUiScale);
    SettingsValues v = Settings::Get();
    v.mute = true;
    // Set writes the file before it returns, so it can be parsed without a Close. The unknown keys
    // have no field in SettingsValues; a save built from that struct alone would lose them.
    Settings::Set(v);
    auto saved = nlohmann::json::parse(ReadAll(file));
    EXPECT_EQ(saved["fromANewerVersion"], nlohmann::json::parse(R"({"keep": [1, 2]})"));
    EXPECT_EQ(saved["zz"], "x");
    EXPECT_EQ(saved["mute"], true);
}

TEST_F(SettingsTest, TheShadowsRowSwitchesTheSunsShadowsAndTheFileKeepsItBesideUnknownKeys) {
    auto file = dir.path() / "settings.json";
    // There is no "shadows" key, so the default is what gets read. The other two entries are there
    // to show that switching the shadows leaves them as they were.
    std::ofstream(file) << R"({"fromANewerVersion": {"keep": true}, "musicVolume": 0.4})";
    Settings::Open(file);
    EXPECT_TRUE(Settings::Get().shadows) << "on unless the player switched them off";
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    Step(*world, 1);
    FindClickableButton("SETTINGS")->Click();
    auto shown = [] { return GameObject::Find("shadowsValue")->GetComponent<Text>()->text; };
    EXPECT_EQ(shown(), "ON");
    std::vector<bool> told;
    int id = Settings::onChanged().AddListener([&told](const SettingsValues& v) { told.push_back(v.shadows); });
    // From ON, three clicks give off, on, off. Ending on off matters: it is not the default, so
    // the read after reopening can only pass if the value came from the file.
    for (bool want : {false, true, false}) {
        SCOPED_TRACE(want);
        FindClickableButton("ToggleShadows")->Click();
        EXPECT_EQ(Settings::Get().shadows, want);
        EXPECT_EQ(shown(), want ? "ON" : "OFF");
        auto saved = nlohmann::json::parse(ReadAll(file));
        EXPECT_EQ(saved["shadows"], want) << "saved at once";
        EXPECT_EQ(saved["fromANewerVersion"], nlohmann::json::parse(R"({"keep": true})"));
        EXPECT_FLOAT_EQ(saved["musicVolume"].get<float>(), 0.4f);
    }
    Settings::onChanged().RemoveListener(id);
    // Comparing the complete list also shows that a click causes exactly one notification, with
    // none doubled or missing.
    EXPECT_EQ(told, (std::vector<bool>{false, true, false})) << "the renderer hears every change";
    Settings::Close();
    Settings::Open(file);
    EXPECT_FALSE(Settings::Get().shadows) << "read back as saved";

    // Written by hand: only true or false will do, as for the other switches.
    Settings::Close();
    // The text "off" is not interpreted: it is reported and the default, true, applies, although
    // the writer plainly wanted the opposite.
    std::ofstream(file) << R"({"shadows": "off"})";
    LogCapture log;
    Settings::Open(file);
    EXPECT_TRUE(log.Contains("\"shadows\" is not true or false"));
    EXPECT_TRUE(Settings::Get().shadows);
}

// Clicks the button, failing the test when it is not there to click.
void Tap(const std::string& nameOrLabel) {
    Button* b = FindClickableButton(nameOrLabel);
    GameObject* top = World::Current() ? TopPanel(*World::Current()) : nullptr;
    ASSERT_NE(b, nullptr) << nameOrLabel << " under " << (top ? top->name : "no panel");
    b->Click();
}

// One frame in which `key` goes down (as the keyboard reports it) or a controller button does,
// with the UI's own pass first, as the window runs it.
void Press(World& w, const std::string& key, const std::string& pad = "", const char* input = nullptr) {
    for (bool down : {true, false}) {
        Input::NewFrame();
        if (!key.empty()) Input::SetKey(key, down);
        if (!pad.empty()) Input::SetPadButton(pad, down);
        if (input) Input::SetButton(input, down);
        w.GetSystem<UiSystem>().ProcessInput();
        w.Frame(1.0 / 60.0);
    }
}

TEST_F(SettingsTest, TheControlsListRebindsSwapsRefusesCancelsAndKeepsTheChoicesInTheFile) {
    auto file = dir.path() / "settings.json";
    game::CallForData::ResetForTests();  // no promotion box over the menu from an earlier test
    std::ofstream(file) << R"({"fromANewerVersion": 1, "controls": {"Jump": {"key": "Return"}}})";
    LogCapture log;
    Settings::Open(file);
    EXPECT_EQ(log.Count("ignored"), 1) << "Return works the menus: the one damaged binding is dropped";
    // The choices hold what the player changed, not the defaults, so with its one binding dropped
    // the set equals a fresh one while the row still shows Space.
    EXPECT_EQ(Settings::Get().controls, inputs::ControlChoices{});
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    Step(*world, 1);
    Tap("SETTINGS");
    Tap("CONTROLS");
    auto* panel = world->FindObjectOfType<game::ControlsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TopPanel(*world), panel->gameObject()) << "the list is the top panel";
    EXPECT_EQ(FindClickableButton("DONE"), nullptr) << "the settings behind it take nothing";
    // A row object is named "Bind " plus the action's name, the same name Tap is given below;
    // "Key" and "Pad" are the texts of its two columns.
    auto row = [](const char* name, const char* part) {
        return GameObject::Find(std::string("Bind ") + name)
            ->transform()
            ->Find(part)
            ->gameObject()
            ->GetComponent<Text>()
            ->text;
    };
    EXPECT_EQ(row("Jump", "Key"), "Space");
    EXPECT_EQ(row("Jump", "Pad"), "A");
    EXPECT_EQ(row("Roll", "Key"), "Left Ctrl / C");

    // Keyboard only: the first Submit shows the focus on the first row, the second chooses it;
    // that Return is not taken as the new key, and while waiting the arrows move nothing.
    Press(*world, "return", "", inputs::kSubmit);
    Press(*world, "return", "", inputs::kSubmit);
    // capturing() is the index of the row waiting for a key, with Jump as row 0, and -1 when none
    // waits. It is an ASSERT because the presses that follow would otherwise work the menu.
    ASSERT_EQ(panel->capturing(), 0);
    EXPECT_EQ(row("Jump", "Key"), "...");
    Selectable* focused = Selectable::current();
    Press(*world, "", "", inputs::kUiDown);
    EXPECT_EQ(Selectable::current(), focused);
    EXPECT_EQ(panel->capturing(), 0) << "a fixed menu input alone is no key";
    Press(*world, "f5");
    EXPECT_EQ(panel->capturing(), -1);
    EXPECT_EQ(Settings::Get().controls.keys.at("Jump"), "F5");
    EXPECT_EQ(row("Jump", "Key"), "F5");

    // A key another action uses: swapped, and the status says so.
    Tap("Bind Attack");
    Press(*world, "k");
    EXPECT_EQ(row("Attack", "Key"), "K");
    EXPECT_EQ(row("StrongAttack", "Key"), "J");
    EXPECT_NE(panel->status().find("Strong attack now on J"), std::string::npos) << panel->status();
    // A key the menus keep: refused, nothing changes.
    Tap("Bind Block");
    Press(*world, "backspace");
    // rfind with position 0 can match only at the very start, so this asks whether the status
    // begins with "Refused".
    EXPECT_EQ(panel->status().rfind("Refused", 0), 0u) << panel->status();
    EXPECT_EQ(row("Block", "Key"), "L");
    // Escape cancels.
    Tap("Bind Block");
    Press(*world, "escape");
    EXPECT_EQ(panel->capturing(), -1);
    EXPECT_EQ(row("Block", "Key"), "L");
    // A controller button binds the pad column.
    Tap("Bind Jump");
    Press(*world, "", "y");
    EXPECT_EQ(row("Jump", "Pad"), "Y");
    EXPECT_EQ(row("StrongAttack", "Pad"), "A");

    // A copy, not a reference, because Settings is closed and read again before the comparison.
    const inputs::ControlChoices chosen = Settings::Get().controls;
    auto saved = nlohmann::json::parse(ReadAll(file));
    // The key is saved under the name the row shows, F5, while the pad button is saved under its
    // input name, y, which the row shows as Y.
    EXPECT_EQ(saved["controls"]["Jump"]["key"], "F5");
    EXPECT_EQ(saved["controls"]["Jump"]["pad"], "y");
    EXPECT_EQ(saved["fromANewerVersion"], 1);
    Settings::Close();
    Settings::Open(file);
    EXPECT_EQ(Settings::Get().controls, chosen) << "read back as saved";

    Tap("RESET TO DEFAULTS");
    EXPECT_EQ(Settings::Get().controls, inputs::ControlChoices{});
    EXPECT_EQ(row("Jump", "Key"), "Space");
    EXPECT_EQ(row("Attack", "Key"), "J");
    Tap("BACK");
    EXPECT_EQ(TopPanel(*world), GameObject::Find("SettingsPanel"));

    // Text speed: normal, fast, instant, slow, and round again; saved by name.
    EXPECT_EQ(GameObject::Find("speedValue")->GetComponent<Text>()->text, "NORMAL");
    Tap("CycleTextSpeed");
    EXPECT_EQ(Settings::Get().textSpeed, TextSpeed::Fast);
    EXPECT_EQ(GameObject::Find("speedValue")->GetComponent<Text>()->text, "FAST");
    EXPECT_EQ(nlohmann::json::parse(ReadAll(file))["textSpeed"], "fast");
}

TEST_F(SettingsTest, ADamagedControlsEntryOrTextSpeedCostsNoOtherSetting) {
    auto file = dir.path() / "settings.json";
    struct Case {
        const char* file;
        int lines;  // log lines about it
    };
    // masterVolume is 0.3 in each file, not the default, which proves that the rest was read. Two
    // actions claiming F6 cost one line; the entry with a list for a key and an unknown speed has
    // two separate mistakes and costs two.
    const Case cases[] = {
        {R"({"masterVolume": 0.3, "controls": 7})", 1},
        {R"({"masterVolume": 0.3, "controls": {"Jump": 5, "Attack": {"key": "F6"}}})", 1},
        {R"({"masterVolume": 0.3, "controls": {"Jump": {"key": "F6"}, "Attack": {"key": "F6"}}})", 1},
        {R"({"masterVolume": 0.3, "controls": {"Jump": {"key": ["F6"]}}, "textSpeed": "warp"})", 2},
        {R"({"masterVolume": 0.3, "textSpeed": 3})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Settings::Close();
        std::ofstream(file) << c.file;
        // Created after Close and the write, so the count below covers the lines of this Open
        // alone. Any extra message during the load would break that count.
        LogCapture log;
        Settings::Open(file);
        EXPECT_FLOAT_EQ(Settings::Get().masterVolume, 0.3f);
        EXPECT_EQ(Settings::Get().textSpeed, TextSpeed::Normal);
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.lines);
        EXPECT_FALSE(log.Contains("damaged")) << "the file itself is fine";
        // Whatever binding survives must be F6. The loop also passes with no bindings at all, as
        // when "controls" is a number or absent.
        for (auto& [name, key] : Settings::Get().controls.keys) EXPECT_EQ(key, "F6") << name;
    }
}

TEST_F(SettingsTest, WhatIsNotARegularFileIsNotReadNorReplaced) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything; they get the
        // path as an argument and return void, which the ASSERT in the first one needs.
        void (*make)(const std::filesystem::path& file);
    };
    // Opening a fifo with no writer blocks, and /dev/zero never ends. The last case is valid JSON,
    // 2 << 20 = 2097152 spaces and then {}, so its size is the one reason to refuse it.
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"endless device", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        {"over the cap",
         [](const std::filesystem::path& f) { std::ofstream(f) << std::string(2u << 20, ' ') << "{}"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir here;
        auto file = here.path() / "settings.json";
        c.make(file);
        // symlink_status does not follow links, so in the device case this is the link's own type,
        // and replacing the link by a regular file would show.
        auto type = std::filesystem::symlink_status(file).type();
        LogCapture log;
        auto start = std::chrono::steady_clock::now();
        Settings::Open(file);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // The case before ended with mute switched on, so this also shows that nothing carries
        // over from one file to the next.
        EXPECT_EQ(Settings::Get(), SettingsValues{});
        EXPECT_TRUE(log.Contains(file.string())) << "one line names the file";
        SettingsValues v;
        v.mute = true;
        Settings::Set(v);
        EXPECT_TRUE(Settings::Get().mute) << "the change applies for the run";
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type) << "and is not saved over it";
        Settings::Close();
    }
}

}  // namespace
