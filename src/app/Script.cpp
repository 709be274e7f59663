/*
 * Plays a parsed script against the running game: a call to RunDue works through the actions that
 * have come due and turns them into button clicks and input values.
 */
#include "app/Script.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

namespace app {

bool ScriptRunner::RunDue(double realTime) {
    // Stopping at the first action not yet due relies on ParseScript's sort by time. The 1e-9
    // absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which must still run an
    // action at 1.
    while (next_ < actions_.size() && actions_[next_].at <= realTime + 1e-9) {
        const ScriptAction& a = actions_[next_++];
        if (a.verb == "click") {
            if (eng::Button* b = eng::FindClickableButton(a.arg)) {
                eng::Log::Info("script: click {}", a.arg);
                b->Click();
            } else if (eng::FindClickableButton(a.arg, false)) {
                // A missed click is counted and the script goes on.
                ++failures_;
                eng::Log::Error("script line {}: button \"{}\" is behind an open panel", a.line, a.arg);
            } else {
                ++failures_;
                eng::Log::Error("script line {}: no active, interactable button named or labelled \"{}\"", a.line,
                                a.arg);
            }
        } else if (a.verb == "press") {
            eng::Input::SetButton(a.arg, true, "script");
        } else if (a.verb == "release") {
            eng::Input::SetButton(a.arg, false, "script");
        } else if (a.verb == "axis") {
            eng::Input::SetAxis(a.arg, a.value, "script");
        } else if (a.verb == "quit") {
            eng::Log::Info("script: quit");
            return false;
        }
    }
    return true;
}

}  // namespace app
