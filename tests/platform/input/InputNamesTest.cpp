// Input names are interned: a name and its id read the same state, a read never makes a
// name, ids outlive Reset, and two sources holding one name release it only together.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

namespace {

// Input is static, so the state is cleared on both sides of each test. Interned names outlive
// Reset, however, and a test that needs an unknown name must use one that no other test writes.
class InputNamesTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    static void NextFrame() { Input::NewFrame(); }
};

TEST_F(InputNamesTest, ANameAndItsIdReadTheSameStateThroughPressHoldAndRelease) {
    // At 40 characters the name is too long for the small-string buffer of the usual standard
    // libraries, so the lookup is tried with a name held on the heap.
    const InputId fire = Input::Id("Test Fire Long Name Beyond Small Strings");
    const std::string name = "Test Fire Long Name Beyond Small Strings";
    struct Step {
        bool set;  // press (true) or release (false) this frame, or nothing
        bool act;
        bool down, held, up;
    };
    // The steps build on one another: each starts from the state the one before it left, so their
    // order is part of the test. `set` counts only where `act` is true.
    const Step steps[] = {
        {true, true, true, true, false},      // pressed this frame
        {false, false, false, true, false},   // held
        {false, true, false, false, true},    // released this frame
        {false, false, false, false, false},  // gone
    };
    for (const Step& s : steps) {
        NextFrame();
        if (s.act) Input::SetButton(name, s.set);
        EXPECT_EQ(Input::GetButtonDown(fire), s.down);
        EXPECT_EQ(Input::GetButton(fire), s.held);
        EXPECT_EQ(Input::GetButtonUp(fire), s.up);
        // The same name as a std::string, a string_view and a C string: every form must reach the
        // entry that the id reads.
        EXPECT_EQ(Input::GetButtonDown(name), s.down);
        EXPECT_EQ(Input::GetButton(std::string_view(name)), s.held);
        EXPECT_EQ(Input::GetButtonUp(name.c_str()), s.up);
    }
}

TEST_F(InputNamesTest, ReadingAnUnknownNameMakesNoEntryAndReadsAsReleased) {
    // Find looks a name up without making it, so it can show before and after the reads that they
    // left nothing behind. Id would intern the name and spoil the check.
    EXPECT_FALSE(Input::Find("Never Set Anywhere").valid());
    EXPECT_FALSE(Input::GetButton("Never Set Anywhere"));
    EXPECT_EQ(Input::GetAxis("Never Set Anywhere"), 0.0f);
    EXPECT_FALSE(Input::GetKey("Never Pressed Key"));
    EXPECT_FALSE(Input::Find("Never Set Anywhere").valid()) << "a read does not intern";
    Input::SetAxis("Now Set", 0.5f);
    EXPECT_TRUE(Input::Find("Now Set").valid());
}

TEST_F(InputNamesTest, IdsSurviveResetAndResetReleasesEverything) {
    const InputId jump = Input::Id("Test Jump");
    Input::SetButton("Test Jump", true);
    Input::SetAxis("Test Axis", 0.7f);
    Input::Reset();
    // Callers may look an id up once and keep it: Reset clears the state behind it but neither
    // drops nor renumbers the name.
    EXPECT_EQ(Input::Id("Test Jump"), jump);
    EXPECT_FALSE(Input::GetButton(jump));
    // No NewFrame has run since the press, so it is Reset itself that must take away the press of
    // this very frame.
    EXPECT_FALSE(Input::GetButtonDown(jump));
    EXPECT_EQ(Input::GetAxis("Test Axis"), 0.0f);
}

TEST_F(InputNamesTest, TwoSourcesReleaseANameOnlyWhenBothLetGoAndTheStrongestAxisWins) {
    const InputId block = Input::Id("Test Block");
    // A source is named by an id from the same table as the inputs, so passing the text "keyboard"
    // further down means the same source as `keys`.
    const InputId pad = Input::Id("pad0"), keys = Input::Id("keyboard");
    Input::SetButton(block, true, pad);
    Input::SetButton(block, true, keys);
    Input::SetButton(block, true, keys);  // held twice by one source is held once
    NextFrame();
    Input::SetButton(block, false, keys);
    EXPECT_TRUE(Input::GetButton(block));
    EXPECT_FALSE(Input::GetButtonUp(block));
    // Three presses were made and this is the second release. If presses were counted rather than
    // sources, one would be left over and the button would stay down.
    Input::SetButton(block, false, pad);
    EXPECT_FALSE(Input::GetButton(block));
    EXPECT_TRUE(Input::GetButtonUp(block));

    Input::SetAxis("Test Move", 0.3f, "keyboard");
    Input::SetAxis("Test Move", -0.8f, "pad0");
    // The value furthest from zero wins, sign and all. The sources are not added up, which would
    // give -0.5.
    EXPECT_FLOAT_EQ(Input::GetAxis("Test Move"), -0.8f);
    Input::SetAxis("Test Move", 0.0f, "pad0");  // a resting stick does not mask the keys
    EXPECT_FLOAT_EQ(Input::GetAxis("Test Move"), 0.3f);
}

TEST_F(InputNamesTest, KeysAndPointerButtonsOfAnyNameLengthAreTheirOwnInputs) {
    const std::string longKey(100, 'k');
    // One character and a hundred: key names have no length limit that would cut them short or
    // make two of them meet.
    for (const std::string& key : {std::string("J"), longKey}) {
        SCOPED_TRACE(key.size());
        NextFrame();
        Input::SetKey(key, true);
        EXPECT_TRUE(Input::GetKeyDown(key));
        EXPECT_TRUE(Input::GetKey(key));
        EXPECT_FALSE(Input::GetButton(key)) << "a key is not the input of the same name";
        NextFrame();
        Input::SetKey(key, false);
        EXPECT_TRUE(Input::GetKeyUp(key));
    }
    Input::SetMouseButton(1, true);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
}

// A frame with no press or release answers the pressed and released reads without looking
// anything up; every writer that presses or releases must still be read in the same frame,
// through every reader.
TEST_F(InputNamesTest, APressOrReleaseAfterAQuietReadIsSeenByEveryReader) {
    // Each case pairs a writer with the two readers of the same input. The lambdas capture
    // nothing, so they fit plain function pointers.
    struct Case {
        const char* what;
        void (*set)(bool down);
        bool (*down)();
        bool (*up)();
    };
    const Case cases[] = {
        {"a named button", [](bool d) { Input::SetButton("Quiet Jump", d, "pad0"); },
         [] { return Input::GetButtonDown("Quiet Jump"); }, [] { return Input::GetButtonUp("Quiet Jump"); }},
        {"a named button by id", [](bool d) { Input::SetButton(Input::Id("Quiet Fire"), d, Input::Id("touch")); },
         [] { return Input::GetButtonDown(Input::Id("Quiet Fire")); },
         [] { return Input::GetButtonUp(Input::Id("Quiet Fire")); }},
        {"a key", [](bool d) { Input::SetKey("q", d); }, [] { return Input::GetKeyDown("q"); },
         [] { return Input::GetKeyUp("q"); }},
        {"a pointer button", [](bool d) { Input::SetMouseButton(2, d); }, [] { return Input::GetMouseButtonDown(2); },
         [] { return Input::GetMouseButtonUp(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left held. The new frame then starts without a press or
        // release, as the anyEdges check needs.
        Input::Reset();
        NextFrame();
        EXPECT_FALSE(Input::anyEdges());
        // These reads come before the write on purpose: an answer of "nothing happened" that was
        // kept for the rest of the frame would hide the press that follows.
        EXPECT_FALSE(c.down());
        EXPECT_FALSE(c.up());
        c.set(true);
        EXPECT_TRUE(c.down());
        EXPECT_FALSE(c.up());
        NextFrame();
        EXPECT_FALSE(c.down()) << "held, not pressed again";
        c.set(false);
        EXPECT_TRUE(c.up());
        NextFrame();
        EXPECT_FALSE(c.up());
    }
}

}  // namespace
