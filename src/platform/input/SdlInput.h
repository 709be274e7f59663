#pragma once
// The SDL devices: keyboard, mouse (or touch, which SDL reports as the mouse) and game
// controllers through SDL's GameController API, with hot-plug. Each frame, after
// Input::NewFrame: HandleEvent for every polled event, then EndEvents.
// Works on events alone, so tests can feed it made-up events without a window.
#include "platform/input/Controls.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Rebuilds the key and button tables for the player's choices; whatever is held is let go
    // first, so nothing stays pressed under its old name. The constructor uses the defaults.
    void SetControls(const inputs::ControlChoices& choices);

    // Window points to drawable pixels (HiDPI), and the drawable height for the y flip.
    void SetPointerMapping(float pixelsPerPointX, float pixelsPerPointY, int drawableHeight);
    // Asked on a pointer press: true when the press lands on the user interface, which then
    // keeps it from the game's pointer bindings (a click on a menu button is no attack).
    std::function<bool(float x, float y)> pointerOverUi;

    void HandleEvent(const SDL_Event& e);
    // Axes from held keys, pointer motion and sticks, for this frame.
    void EndEvents();
    // Lets go of everything held (focus lost, window closed).
    void ReleaseAll();

    // Opens every controller already attached (needs SDL's game controller subsystem).
    void OpenAttachedControllers();
    int controllerCount() const { return static_cast<int>(pads_.size()); }
    // True when the last button or key came from a controller or keyboard, not the pointer.
    bool lastInputWasNavigation() const { return navigation_; }

private:
    void Key(SDL_Scancode sc, bool down);
    void PadButton(int instance, int button, bool down);
    void OpenController(int deviceIndex);
    void CloseController(int instance);

    std::map<SDL_Scancode, std::vector<const char*>> keyInputs_;
    std::set<SDL_Scancode> heldKeys_;
    std::map<int, std::vector<const char*>> padButtonInputs_;
    std::map<int, SDL_GameController*> pads_;  // by joystick instance id
    std::map<int, std::set<int>> padHeld_;
    std::map<int, std::set<int>> triggerHeld_;
    std::set<int> mouseHeldForGame_;
    float pxX_ = 1, pxY_ = 1;
    int drawableHeight_ = 720;
    float motionX_ = 0, motionY_ = 0;
    bool navigation_ = false;
};

}  // namespace eng
