// Named controls: device names stand for the platform's inputs, so the keyboard, pad, on-screen
// buttons and the headless script all reach the hero's controls.
#include "TestSupport.h"

#include "game/character/GenericInput.h"
#include "game/character/vMeleeCombatInput.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"

#include <algorithm>

using namespace eng;
using Kestrova::GenericInput;

namespace {

TEST(GenericInputTest, EachDeviceNameReadsThePlatformInputItStandsFor) {
    struct Case {
        GenericInput control;
        const char* pressed;  // platform input the device reports
        bool reads;
    };
    const std::vector<Case> cases = {
        {{"Mouse0", "RB", "RB"}, "Fire1", true},
        {{"Mouse0", "RB", "RB"}, "Fire2", false},
        {{"Alpha1", "RT", "RT"}, "Fire2", true},
        {{"Mouse1", "LB", "LB"}, "Block", true},
        {{"Mouse1", "", ""}, "Block", true},       // one device name is enough
        {{"", "", ""}, "Block", false},            // no names: never pressed
        {{"Dash", "Dash", "Dash"}, "Dash", true},  // unknown names are read as they are
        {{"Tab", "RightStickClick", "RightStickClick"}, "LockOn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control.keyboard << " / " << c.pressed);
        Input::Reset();
        Input::NewFrame();
        Input::SetButton(c.pressed, true, "pad");
        EXPECT_EQ(c.control.GetButtonDown(), c.reads);
        EXPECT_EQ(c.control.GetButton(), c.reads);
        Input::NewFrame();
        EXPECT_FALSE(c.control.GetButtonDown()) << "pressed only in its first frame";
        EXPECT_EQ(c.control.GetButton(), c.reads) << "held while down";
        Input::SetButton(c.pressed, false, "pad");
        EXPECT_EQ(c.control.GetButtonUp(), c.reads);
        EXPECT_FALSE(c.control.GetButton());
    }
}

// A control looks its names up once; a name changed after a read, or a copy given other names,
// must read the input it now names, not the one first looked up.
TEST(GenericInputTest, ANameChangedAfterAReadReadsItsNewInput) {
    Input::Reset();
    Input::NewFrame();
    Input::SetButton("Fire1", true, "pad");
    GenericInput c{"Mouse0", "", ""};
    EXPECT_TRUE(c.GetButton());
    c.keyboard = "Mouse1";  // Block
    EXPECT_FALSE(c.GetButton());
    Input::SetButton("Block", true, "pad");
    EXPECT_TRUE(c.GetButton());
    GenericInput copy = c;
    copy.keyboard.clear();
    EXPECT_FALSE(copy.GetButton()) << "a cleared name reads nothing";
    copy.mobile = "RB";  // Fire1
    EXPECT_TRUE(copy.GetButton());
    Input::NewFrame();
    Input::SetButton("Fire1", false, "pad");
    EXPECT_FALSE(copy.GetButton());
    EXPECT_TRUE(c.GetButton()) << "the original keeps its own names";
    Input::SetAxis("Vertical", 0.5f, "pad");
    GenericInput axis{"Horizontal", "", ""};
    EXPECT_FLOAT_EQ(axis.GetAxis(), 0);
    axis.joystick = "LeftAnalogVertical";
    EXPECT_FLOAT_EQ(axis.GetAxis(), 0.5f);
}

// A frame in which nothing was pressed or released reads no press and no release without
// looking at the devices; whatever presses or releases later in the frame must still be read,
// by every device name and whichever source sets it.
TEST(GenericInputTest, APressOrReleaseAfterAQuietReadIsReadAtOnce) {
    struct Case {
        GenericInput control;
        const char* input;   // platform input set
        const char* source;  // who sets it
    };
    const Case cases[] = {
        {{"Space", "A", "Jump"}, "Jump", "keyboard"},
        {{"Mouse0", "RB", "RB"}, "Fire1", "pad0"},
        {{"", "", "FlyUp"}, "FlyUp", "touch"},
        {{"Tab", "", ""}, "LockOn", "script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Input::Reset();
        Input::NewFrame();
        EXPECT_FALSE(Input::anyEdges());
        EXPECT_FALSE(c.control.GetButtonDown());
        EXPECT_FALSE(c.control.GetButtonUp());
        Input::SetButton(c.input, true, c.source);  // later in the same frame
        EXPECT_TRUE(Input::anyEdges());
        EXPECT_TRUE(c.control.GetButtonDown());
        EXPECT_FALSE(c.control.GetButtonUp());
        Input::NewFrame();
        EXPECT_FALSE(Input::anyEdges()) << "held: no edge in the next frame";
        EXPECT_FALSE(c.control.GetButtonDown());
        EXPECT_TRUE(c.control.GetButton());
        Input::SetButton(c.input, false, c.source);
        EXPECT_TRUE(c.control.GetButtonUp());
        EXPECT_FALSE(c.control.GetButtonDown());
        // A second holder letting go of a button still held is no release.
        Input::NewFrame();
        Input::SetButton(c.input, true, c.source);
        Input::SetButton(c.input, true, "other");
        Input::NewFrame();
        Input::SetButton(c.input, false, "other");
        EXPECT_FALSE(Input::anyEdges());
        EXPECT_FALSE(c.control.GetButtonUp());
        // An edge of another input wakes the read, which still finds nothing of its own.
        Input::SetButton("Some Other Button", true, c.source);
        EXPECT_TRUE(Input::anyEdges());
        EXPECT_FALSE(c.control.GetButtonDown());
        EXPECT_FALSE(c.control.GetButtonUp());
    }
    Input::Reset();
    EXPECT_FALSE(Input::anyEdges()) << "a reset leaves no edge behind";
}

TEST(GenericInputTest, AnAxisReadsTheStrongestDevice) {
    Input::Reset();
    GenericInput h{"Horizontal", "LeftAnalogHorizontal", "Horizontal"};
    Input::SetAxis("Horizontal", 0.3f, "pad");
    Input::SetAxis("Horizontal", -0.8f, "keyboard");
    EXPECT_FLOAT_EQ(h.GetAxis(), -0.8f);
    GenericInput none;
    EXPECT_FLOAT_EQ(none.GetAxis(), 0);
}

TEST(GenericInputTest, TheHerosControlsAreFedByTheBindingsExceptStrafingWhichHasNoKey) {
    Kestrova::vMeleeCombatInput hero;
    std::vector<std::string_view> bound = inputs::BoundInputNames();
    auto isBound = [&](const GenericInput& g) {
        for (const std::string* n : {&g.keyboard, &g.joystick, &g.mobile})
            if (std::find(bound.begin(), bound.end(), GenericInput::PlatformName(*n)) == bound.end()) return false;
        return true;
    };
    for (const GenericInput* g :
         {&hero.horizontalInput, &hero.verticalInput, &hero.jumpInput, &hero.rollInput, &hero.sprintInput,
          &hero.crouchInput, &hero.weakAttackInput, &hero.strongAttackInput, &hero.blockInput, &hero.lockOnInput})
        EXPECT_TRUE(isBound(*g)) << g->keyboard;
    // Strafing has no key in the bindings yet; scripts press it by name.
    EXPECT_FALSE(isBound(hero.strafeInput));
    EXPECT_EQ(GenericInput::PlatformName(hero.weakAttackInput.keyboard), "Fire1");
    EXPECT_EQ(GenericInput::PlatformName(hero.blockInput.joystick), "Block");
}

}  // namespace
