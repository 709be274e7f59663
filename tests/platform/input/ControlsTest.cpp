// Rebindable controls: the defaults, the clash rule (swap or refuse), what a damaged list in
// the settings file leaves, and the device tables that follow the choices.
#include "TestSupport.h"
#include "platform/input/Controls.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

using namespace eng;
using namespace eng::inputs;

namespace {

bool Clashes(const Control& a, const Control& b) {
    return &a != &b &&
           (a.context == ControlContext::Anywhere || b.context == ControlContext::Anywhere || a.context == b.context);
}

// Every pair of controls that may be wanted at once is on different keys and buttons.
void ExpectNoClash(const ControlChoices& c) {
    for (BindDevice d : {BindDevice::Key, BindDevice::Pad})
        for (const Control& a : Controls())
            for (const Control& b : Controls()) {
                std::string x = BoundTo(c, a, d), y = BoundTo(c, b, d);
                if (Clashes(a, b) && !x.empty()) {
                    EXPECT_NE(x, y) << a.name << " and " << b.name;
                }
            }
}

TEST(ControlsTest, TheDefaultsClashNowhereAndUseNamesSdlKnowsAndNoneItKeepsForTheMenus) {
    ExpectNoClash({});
    for (const Control& c : Controls()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanonicalName(BindDevice::Key, c.key), c.key);
        EXPECT_EQ(ReservedReason(BindDevice::Key, c.key), "");
        if (c.altKey) {
            EXPECT_EQ(CanonicalName(BindDevice::Key, c.altKey), c.altKey);
        }
        if (*c.pad) {
            EXPECT_EQ(CanonicalName(BindDevice::Pad, c.pad), c.pad);
        }
        if (*c.pad) {
            EXPECT_EQ(ReservedReason(BindDevice::Pad, c.pad), "");
        }
        EXPECT_EQ(FindControl(c.name), &c);
    }
    // The default tables still carry every binding the game had: two keys for Roll and Climb.
    auto feeds = [](const char* key, const char* input) {
        for (auto& b : KeyBindings())
            if (std::string_view(b.key) == key && std::string_view(b.input) == input) return true;
        return false;
    };
    EXPECT_TRUE(feeds("C", kRoll));
    EXPECT_TRUE(feeds("Left Ctrl", kRoll));
    EXPECT_TRUE(feeds("Space", kFlyUp));
    EXPECT_TRUE(feeds("R", kFlyUp));
    EXPECT_TRUE(feeds("E", kPick));
    EXPECT_TRUE(feeds("E", kAction));
    EXPECT_TRUE(feeds("Space", kSubmit));
}

TEST(ControlsTest, ANewKeyBindsSwapsWithItsHolderOrIsRefused) {
    struct Case {
        const char* control;
        BindDevice device;
        const char* pressed;  // as the keyboard reports it (lower case)
        RebindResult result;
        const char* now;    // the control's binding afterwards
        const char* other;  // a control whose binding changed too, or null
        const char* otherNow;
        const char* says;  // a part of the status line
    };
    const Case cases[] = {
        {"Jump", BindDevice::Key, "f5", RebindResult::Bound, "F5", nullptr, nullptr, "Jump: F5"},
        {"Jump", BindDevice::Key, "j", RebindResult::Swapped, "J", "Attack", "Space", "Attack now on Space"},
        {"Jump", BindDevice::Key, "space", RebindResult::Unchanged, "Space", nullptr, nullptr, "stays"},
        // On foot and in flight never clash: Jump may share Q with Descend.
        {"Jump", BindDevice::Key, "q", RebindResult::Bound, "Q", nullptr, nullptr, "Jump: Q"},
        {"Jump", BindDevice::Key, "return", RebindResult::Refused, "Space", nullptr, nullptr, "menus"},
        {"Jump", BindDevice::Key, "w", RebindResult::Refused, "Space", nullptr, nullptr, "moves the hero"},
        {"Jump", BindDevice::Key, "up", RebindResult::Refused, "Space", nullptr, nullptr, "moves the hero"},
        {"Jump", BindDevice::Key, "escape", RebindResult::Refused, "Space", nullptr, nullptr, "pauses"},
        {"Jump", BindDevice::Key, "no such key", RebindResult::Refused, "Space", nullptr, nullptr, "cannot"},
        // Space is both Jump's and Climb's: an action for anywhere cannot take it from both.
        {"Pick", BindDevice::Key, "space", RebindResult::Refused, "E", nullptr, nullptr, "Jump's and Climb"},
        {"Pick", BindDevice::Key, "j", RebindResult::Swapped, "J", "Attack", "E", "Attack now on E"},
        {"Attack", BindDevice::Pad, "a", RebindResult::Swapped, "a", "Jump", "x", "Jump now on x"},
        // Pick has no pad button: the holder of the one it takes is left with none.
        {"Pick", BindDevice::Pad, "y", RebindResult::Swapped, "y", "StrongAttack", "", "now on nothing"},
        {"Jump", BindDevice::Pad, "start", RebindResult::Refused, "a", nullptr, nullptr, "menus"},
        {"Jump", BindDevice::Pad, "guide", RebindResult::Refused, "a", nullptr, nullptr, "system"},
        {"Nobody", BindDevice::Key, "f5", RebindResult::Refused, nullptr, nullptr, nullptr, "no control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " <- " + c.pressed);
        ControlChoices choices;
        RebindOutcome out = Rebind(choices, c.control, c.device, c.pressed);
        EXPECT_EQ(out.result, c.result);
        EXPECT_NE(out.message.find(c.says), std::string::npos) << out.message;
        if (c.now) {
            EXPECT_EQ(BoundTo(choices, *FindControl(c.control), c.device), c.now);
        }
        if (c.other) {
            EXPECT_EQ(BoundTo(choices, *FindControl(c.other), c.device), c.otherNow);
        }
        if (c.result == RebindResult::Refused || c.result == RebindResult::Unchanged) {
            EXPECT_EQ(choices, ControlChoices{}) << "nothing changed";
        }
        ExpectNoClash(choices);
    }
}

TEST(ControlsTest, BindingBackToTheDefaultLeavesNoEntryAndASecondKeyGoesToWhoeverTakesIt) {
    ControlChoices c;
    Rebind(c, "Jump", BindDevice::Key, "f5");
    Rebind(c, "Jump", BindDevice::Key, "space");
    EXPECT_EQ(c, ControlChoices{});
    // C is Roll's second key; once Crouch takes it, C crouches and no longer rolls.
    ASSERT_EQ(Rebind(c, "Crouch", BindDevice::Key, "c").result, RebindResult::Bound);
    std::vector<std::string> onC;
    for (auto& b : KeyBindingsFor(c))
        if (std::string_view(b.key) == "C") onC.push_back(b.input);
    EXPECT_EQ(onC, std::vector<std::string>{kCrouch});
    EXPECT_EQ(BoundTo(c, *FindControl("Roll"), BindDevice::Key), "Left Ctrl");
}

TEST(ControlsTest, DamagedOrClashingEntriesFromAFileAreDroppedOneLineEachAndTheRestKept) {
    ControlChoices c;
    c.keys = {{"Jump", "j"},       {"Attack", "Space"},    // a swap the panel made: kept
              {"Block", "Return"}, {"Sprint", "no such"},  // reserved, unknown key
              {"Teleport", "T"},   {"Crouch", "K"},        // no such control; K is Strong attack's
              {"Fly", "F9"}};
    c.pads = {{"Roll", "leftshoulder"}, {"Pick", "back"}, {"Block", ""}};  // clash with Block, reserved, none
    LogCapture log;
    Sanitize(c, "settings.json");
    EXPECT_EQ(c.keys,
              (std::map<std::string, std::string, std::less<>>{{"Attack", "Space"}, {"Fly", "F9"}, {"Jump", "J"}}));
    // Block left without a button frees LB, so Roll may keep it.
    EXPECT_EQ(c.pads, (std::map<std::string, std::string, std::less<>>{{"Block", ""}, {"Roll", "leftshoulder"}}));
    EXPECT_EQ(log.Count("ignored"), 5) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    EXPECT_TRUE(log.Contains("\"Teleport\""));
    EXPECT_TRUE(log.Contains("works the menus"));
    ExpectNoClash(c);

    // A clash the file alone makes: the later control goes back to its default.
    ControlChoices twice;
    twice.keys = {{"Jump", "F5"}, {"Attack", "F5"}};
    Sanitize(twice, "settings.json");
    EXPECT_EQ(twice.keys.size(), 1u);
    ExpectNoClash(twice);
}

TEST(ControlsTest, TheKeyboardDeviceFollowsTheChoicesAndReportsThePressedKey) {
    Input::Reset();
    SdlInput dev;
    auto press = [&](SDL_Scancode sc) {
        Input::NewFrame();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        dev.HandleEvent(e);
        dev.EndEvents();
        const bool jump = Input::GetButtonDown(kJump);
        Input::NewFrame();
        e.type = SDL_KEYUP;
        dev.HandleEvent(e);
        dev.EndEvents();
        return jump;
    };
    EXPECT_TRUE(press(SDL_SCANCODE_SPACE));
    ControlChoices c;
    Rebind(c, "Jump", BindDevice::Key, "f5");
    dev.SetControls(c);
    EXPECT_FALSE(press(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(press(SDL_SCANCODE_F5));
    Input::NewFrame();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F5;
    dev.HandleEvent(e);
    EXPECT_EQ(Input::keyPressedThisFrame(), "f5");
    // Rebinding while a key is held lets go of it under its old name.
    dev.SetControls({});
    EXPECT_TRUE(Input::GetButtonUp(kJump));
    Input::NewFrame();
    EXPECT_EQ(Input::keyPressedThisFrame(), "");
    Input::Reset();
}

}  // namespace
