// The on-screen pads follow the device in use, and the mouse is captured only while the
// mission plays with nothing open over it.
#include "TestSupport.h"
#include "game/level/DeviceControls.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Screen.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiSystem.h"

using namespace eng;
using game::DeviceControls;
using Kestrova::vGameController;

namespace {

// Runs the real mission scene. The last device, window focus, pointer capture, time scale and
// settings are process-wide, so they are put back after each test as well as being prepared before
// it.
class DeviceControlsTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
        Settings::Set(SettingsValues{});
        Screen::SetFocused(true);
    }
    // The world goes first, so anything the scene changes while it is torn down is overwritten by
    // the resets that follow.
    void TearDown() override {
        GameWorldTest::TearDown();
        Settings::Set(SettingsValues{});
        Input::Reset();
        Screen::SetFocused(true);
        Cursor::SetCaptured(false);
        Cursor::SetVisible(true);
        Audio::ResetForTests();
        Time::SetTimeScale(1);
    }
    // The level is stored before the scene loads because the controller reads it at start-up. Two
    // frames let the controller start, Continue closes the instructions so that play begins, and
    // two more let the controls settle. Returns null if the scene fails to load or has no
    // controller, so callers assert on the result.
    vGameController* Start() {
        PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
        std::string error;
        if (!SceneManager::LoadSceneNow("5. MainScene", &error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        testsupport::Step(*world, 2);
        auto* ctl = world->FindObjectOfType<vGameController>();
        if (ctl) ctl->Continue();
        testsupport::Step(*world, 2);
        return ctl;
    }
    // Whether the pads are laid out (drawn and hit) this frame.
    bool PadsShown() {
        // The attack button stands for the whole set of pads: when it is missing from the nodes of
        // a new layout pass, the pads count as hidden.
        for (const UiNode& n : world->GetSystem<UiSystem>().Layout())
            if (n.go->name == "Attack Button") return true;
        return false;
    }
    // Sets the device directly instead of feeding input, then runs one frame for the controls to
    // react.
    void Use(InputDevice d) {
        Input::SetLastDevice(d);
        testsupport::Step(*world, 1);
    }
};

TEST_F(DeviceControlsTest, PadsShowForTouchAndHideForKeysMouseAndGamepadUnlessAlwaysShown) {
    // The bare rule is checked first, without a scene: touch shows the pads, and so does the
    // always setting with another device.
    EXPECT_FALSE(DeviceControls::ShowsPads(InputDevice::Mouse, false));
    EXPECT_TRUE(DeviceControls::ShowsPads(InputDevice::Touch, false));
    EXPECT_TRUE(DeviceControls::ShowsPads(InputDevice::Gamepad, true));
    ASSERT_NE(Start(), nullptr);
    struct Case {
        InputDevice device;
        bool always, shown;
    };
    // Touch comes before the keyboard and gamepad cases that hide the pads, so those start from
    // pads that are showing and prove a real change.
    const Case cases[] = {{InputDevice::Mouse, false, false},    {InputDevice::Touch, false, true},
                          {InputDevice::Keyboard, false, false}, {InputDevice::Touch, false, true},
                          {InputDevice::Gamepad, false, false},  {InputDevice::Keyboard, true, true},
                          {InputDevice::Mouse, true, true}};
    for (const Case& c : cases) {
        SettingsValues v = Settings::Get();
        v.alwaysShowTouch = c.always;
        Settings::Set(v);
        Use(c.device);
        EXPECT_EQ(PadsShown(), c.shown) << "device " << static_cast<int>(c.device) << " always " << c.always;
    }
}

TEST_F(DeviceControlsTest, TheMouseIsCapturedInPlayAndReleasedOnPauseInPanelsAndOnFocusLoss) {
    vGameController* ctl = Start();
    ASSERT_NE(ctl, nullptr);
    Use(InputDevice::Mouse);
    EXPECT_TRUE(Cursor::captured());
    EXPECT_FALSE(world->GetSystem<UiSystem>().PointerOverUi({1220, 680})) << "a captured click is the game's";
    ctl->pause();
    testsupport::Step(*world, 1);
    EXPECT_FALSE(Cursor::captured());
    EXPECT_TRUE(Cursor::visible()) << "keys must reach the pause panel";
    ctl->resume();
    testsupport::Step(*world, 1);
    EXPECT_TRUE(Cursor::captured());
    Use(InputDevice::Touch);  // a finger on the screen: the pointer is a finger, not a look
    EXPECT_FALSE(Cursor::captured());
    Use(InputDevice::Mouse);
    ASSERT_TRUE(Cursor::captured());

    // Another window takes the focus: the mission pauses and the pointer is free.
    Screen::SetFocused(false);
    testsupport::Step(*world, 1);
    EXPECT_FALSE(Cursor::captured());
    ASSERT_TRUE(ctl->canvas_Pause);
    EXPECT_TRUE(ctl->canvas_Pause->activeSelf());
    // A pause slows time to kPausedSpeed, which need not be zero, so the check is for a very small
    // scale.
    EXPECT_LT(Time::timeScale(), 0.01f);
    Screen::SetFocused(true);
    testsupport::Step(*world, 2);
    EXPECT_FALSE(Cursor::captured()) << "still paused until the player resumes";
    EXPECT_TRUE(ctl->canvas_Pause->activeSelf());
}

TEST_F(DeviceControlsTest, LeavingPlayReleasesTheMouse) {
    vGameController* ctl = Start();
    ASSERT_NE(ctl, nullptr);
    Use(InputDevice::Mouse);
    ASSERT_TRUE(Cursor::captured());
    ctl->MissionFailedRoutine(0);  // the failed panel: controls hidden, pointer for the panel
    // Focus and device are left alone here, so the release has to come from the mission's end.
    testsupport::Step(*world, 3);
    EXPECT_FALSE(Cursor::captured());
    EXPECT_TRUE(Cursor::visible());
}

}  // namespace
