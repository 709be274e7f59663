// While a panel is open, only it takes focus, clicks, pointer presses and script clicks.
#include "UiTestSupport.h"
#include "app/Script.h"
#include "platform/input/Bindings.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/TouchButton.h"

using namespace eng;

namespace {

// The main menu's layout: three menu buttons, a SHARE button off to the side, and a settings
// box over the middle with rows of - / + buttons and DONE.
class ModalScopeTest : public uitest::UiWorldTest {
protected:
    void SetUp() override {
        UiWorldTest::SetUp();
        Panel("Background", {0, 0}, {1280, 720}, {0.1f, 0.15f, 0.2f, 1});  // a backdrop: no buttons, no panel
        AddButton("PLAY", {0, -10}, {340, 96});
        AddButton("SETTINGS", {0, -125}, {300, 76});
        AddButton("QUIT", {0, -220}, {220, 66});
        AddButton("SHARE", {-520, 250}, {200, 64});
        GameObject* pad = Panel("Pad", {520, -250}, {120, 120})->gameObject();
        touch = pad->AddComponent<TouchButton>();
        touch->input = inputs::kJump;
        settings = Panel("SettingsPanel", {0, 0}, {760, 560}, {0.05f, 0.1f, 0.16f, 0.95f})->gameObject();
        for (int row = 0; row < 4; ++row) {
            float y = 150.0f - row * 62.0f;
            InPanel("Down" + std::to_string(row), {20, y}, {56, 50});
            InPanel("Up" + std::to_string(row), {210, y}, {56, 50});
        }
        InPanel("DONE", {0, -235}, {220, 70});
        settings->SetActive(false);
    }
    void InPanel(const std::string& name, Vec2 pos, Vec2 size) {
        GameObject* go = Panel(name, pos, size, {1, 1, 1, 1}, settings)->gameObject();
        go->AddComponent<Button>()->onClick.AddListener([this, name] { clicks[name]++; });
    }
    int ClicksOutsidePanel() { return clicks["PLAY"] + clicks["SETTINGS"] + clicks["QUIT"] + clicks["SHARE"]; }

    GameObject* settings = nullptr;
    TouchButton* touch = nullptr;
};

TEST_F(ModalScopeTest, ThePanelIsTheTopmostBoxWithButtonsAndNotTheBackdrop) {
    EXPECT_EQ(TopPanel(*world), nullptr);
    EXPECT_FALSE(IsPanel(GameObject::Find("Background")));
    settings->SetActive(true);
    EXPECT_EQ(TopPanel(*world), settings);
    ui().Layout();
    EXPECT_EQ(ui().topPanel(), settings);
    // A second box opened over it (a confirmation) takes the scope; closing it gives it back.
    GameObject* confirm = Panel("Confirm", {0, 0}, {300, 200}, {0, 0, 0, 1}, settings)->gameObject();
    confirm->AddComponent<Button>();  // a button itself is never a panel ...
    EXPECT_EQ(TopPanel(*world), settings);
    GameObject* box = Panel("Box", {0, 0}, {300, 200}, {0, 0, 0, 1})->gameObject();
    Panel("Yes", {0, 0}, {100, 50}, {1, 1, 1, 1}, box)->gameObject()->AddComponent<Button>();
    EXPECT_EQ(TopPanel(*world), box);  // ... a later box holding one is
    box->SetActive(false);
    EXPECT_EQ(TopPanel(*world), settings);
}

// The scope comes from the canvases that woke, not a walk of the scene: a canvas made later,
// switched off or destroyed, and two canvases of one sortingOrder (the later in scene order
// wins) all answer as the draw order says; the per-frame read holds for the frame.
TEST_F(ModalScopeTest, TheTopPanelFollowsCanvasesAsTheyComeAndGoAndIsReadOncePerFrame) {
    settings->SetActive(true);
    GameObject* other = world->CreateGameObject("Other");  // made after the first canvas
    Canvas* otherCanvas = other->AddComponent<Canvas>();
    GameObject* dialog = Panel("Dialog", {0, 0}, {300, 200}, {0, 0, 0, 1}, other)->gameObject();
    Panel("Ok", {0, 0}, {100, 50}, {1, 1, 1, 1}, dialog)->gameObject()->AddComponent<Button>();
    EXPECT_EQ(TopPanel(*world), dialog) << "same sortingOrder: the later canvas draws on top";
    otherCanvas->sortingOrder = -1;
    EXPECT_EQ(TopPanel(*world), settings);
    otherCanvas->sortingOrder = 5;
    EXPECT_EQ(ui().FrameTopPanel(), dialog);
    other->SetActive(false);
    EXPECT_EQ(TopPanel(*world), settings);
    EXPECT_EQ(ui().FrameTopPanel(), dialog) << "read once per frame";
    world->Frame(1.0 / 60.0);
    EXPECT_EQ(ui().FrameTopPanel(), settings);
    other->SetActive(true);
    Destroy(other);
    world->Frame(1.0 / 60.0);
    EXPECT_EQ(TopPanel(*world), settings) << "a destroyed canvas is gone from the scope";
    EXPECT_EQ(ui().FrameTopPanel(), settings);
    // A canvas nested in another is part of its root, not a root of its own.
    GameObject* nested = Rect("Nested", {0, 0}, {10, 10}, settings);
    nested->AddComponent<Canvas>()->sortingOrder = 99;
    GameObject* inner = Panel("Inner", {0, 0}, {300, 200}, {0, 0, 0, 1}, nested)->gameObject();
    Panel("Go", {0, 0}, {100, 50}, {1, 1, 1, 1}, inner)->gameObject()->AddComponent<Button>();
    EXPECT_EQ(TopPanel(*world), inner) << "the last panel under the root canvas";
    GameObject* later = Panel("Later", {0, 0}, {300, 200}, {0, 0, 0, 1})->gameObject();
    Panel("No", {0, 0}, {100, 50}, {1, 1, 1, 1}, later)->gameObject()->AddComponent<Button>();
    EXPECT_EQ(TopPanel(*world), later) << "the nested canvas's order does not lift it";
}

TEST_F(ModalScopeTest, KeysAndDpadNeverReachAButtonBehindTheOpenPanel) {
    // Every path of three moves followed by Submit stays inside the panel, from a focus that
    // was on SETTINGS when the panel opened (the press that opened it).
    const char* moves[] = {inputs::kUiLeft, inputs::kUiRight, inputs::kUiUp, inputs::kUiDown};
    int submittedInPanel = 0;
    for (int path = 0; path < 64; ++path) {
        settings->SetActive(false);
        Selectable::SetCurrent(GameObject::Find("SETTINGS")->GetComponent<Button>());
        settings->SetActive(true);
        for (int step = 0, p = path; step < 3; ++step, p /= 4) Tap(moves[p % 4]);
        ASSERT_TRUE(Selectable::current());
        EXPECT_TRUE(Selectable::current()->transform()->IsChildOf(settings->transform()))
            << "path " << path << " focused " << Selectable::current()->gameObject()->name;
        Tap(inputs::kSubmit);
        ++submittedInPanel;
    }
    EXPECT_EQ(ClicksOutsidePanel(), 0);
    int inPanel = 0;
    for (auto& [name, n] : clicks) inPanel += n;
    EXPECT_EQ(inPanel, submittedInPanel);
}

TEST_F(ModalScopeTest, TheFirstSubmitOverAPanelFocusesItsButtonAndNoFrameIsDrawnBehindIt) {
    Button* opener = GameObject::Find("SETTINGS")->GetComponent<Button>();
    Tap(inputs::kUiDown);  // PLAY, then SETTINGS with a visible frame
    Tap(inputs::kUiDown);
    ASSERT_EQ(Selectable::current(), opener);
    settings->SetActive(true);
    UiDrawList list;
    ui().BuildDrawList(list);
    EXPECT_EQ(Cmd(list, opener->gameObject(), UiDrawCmd::Kind::Outline), nullptr) << "frame drawn over the panel";
    Tap(inputs::kSubmit);
    EXPECT_EQ(ClicksOutsidePanel(), 0);
    ASSERT_TRUE(Selectable::current());
    EXPECT_TRUE(Selectable::current()->transform()->IsChildOf(settings->transform()));
    list.clear();
    ui().BuildDrawList(list);
    EXPECT_NE(Cmd(list, Selectable::current()->gameObject(), UiDrawCmd::Kind::Outline), nullptr);
}

TEST_F(ModalScopeTest, PointerAndTouchOutsideThePanelReachNothingBehindIt) {
    settings->SetActive(true);
    Click(At({-520, 250}));          // SHARE, uncovered by the box
    Pointer(At({520, -250}), true);  // the on-screen pad, uncovered too
    EXPECT_FALSE(touch->held());
    EXPECT_FALSE(Input::GetButton(inputs::kJump));
    Pointer(At({520, -250}), false);
    EXPECT_TRUE(ui().PointerOverUi(At({-600, 340}))) << "the game must not take a click meant for the menu";
    Click(At({0, -235}));  // DONE, inside the box
    EXPECT_EQ(clicks["DONE"], 1);
    EXPECT_EQ(ClicksOutsidePanel(), 0);
    // Closed again: everything answers as before.
    settings->SetActive(false);
    Click(At({-520, 250}));
    EXPECT_EQ(clicks["SHARE"], 1);
    Pointer(At({520, -250}), true);
    EXPECT_TRUE(touch->held());
    Pointer(At({520, -250}), false);
}

TEST_F(ModalScopeTest, AScriptClickOnAButtonBehindThePanelFailsAndSaysWhy) {
    settings->SetActive(true);
    EXPECT_EQ(FindClickableButton("QUIT"), nullptr);
    EXPECT_NE(FindClickableButton("QUIT", false), nullptr);
    EXPECT_NE(FindClickableButton("DONE"), nullptr);
    std::vector<app::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(app::ParseScript("0 click QUIT\n0 click DONE\n", actions, error)) << error;
    app::ScriptRunner script(std::move(actions));
    LogCapture log;
    script.RunDue(0);
    EXPECT_EQ(clicks["QUIT"], 0);
    EXPECT_EQ(clicks["DONE"], 1);
    EXPECT_EQ(script.failures(), 1);
    EXPECT_TRUE(log.Contains("button \"QUIT\" is behind an open panel"));
}

}  // namespace
