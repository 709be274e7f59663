/*
 * Works out each frame, from the last device used, whether the pads' canvas is enabled and whether
 * the pointer is captured. Playing limits the capture by time scale, mission state and open
 * panels. The previous frame's focus is kept so that a loss of focus is seen as a single event.
 */
#include "game/level/DeviceControls.h"

#include "game/level/vGameController.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/prefs/Settings.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiSystem.h"

namespace game {

using Kestrova::vGameController;

void DeviceControls::Start() {
    if (eng::World* w = gameObject()->world()) controller_ = w->FindObjectOfType<vGameController>();
}

bool DeviceControls::Playing() {
    // A threshold, not a test for zero: slow motion at 0.4 would also count as paused and free the
    // pointer.
    if (eng::Time::timeScale() < 0.5f) return false;  // paused
    // In a mission, only while its clock runs and no end sequence is under way.
    if (controller_ && !(vGameController::time_run && !vGameController::Mission)) return false;
    eng::World* w = gameObject()->world();
    return w && !w->GetSystem<eng::UiSystem>().FrameTopPanel();  // a panel is open: the pointer is for it
}

void DeviceControls::Update() {
    const eng::InputDevice last = eng::Input::lastDevice();
    if (auto* canvas = GetComponent<eng::Canvas>())
        canvas->SetEnabled(ShowsPads(last, eng::Settings::Get().alwaysShowTouch));

    bool playing = Playing();
    bool focused = eng::Screen::focused();
    // Passes only on the frame the focus goes, and only during play, so a paused mission is not
    // paused again.
    if (wasFocused_ && !focused && playing) {
        if (vGameController* ctl = controller_.Get()) {
            ctl->pause();
            playing = false;
        }
    }
    wasFocused_ = focused;
    bool capture = Captures(playing && focused, last);
    eng::Cursor::SetCaptured(capture);
    eng::Cursor::SetVisible(!capture);
}

void DeviceControls::OnDisable() {
    // Update may not run again after this, so a captured pointer has to be released here.
    eng::Cursor::SetCaptured(false);
    eng::Cursor::SetVisible(true);
}

STORMCAPE_REGISTER(DeviceControls) {}

}  // namespace game
