/*
 * Turns SDL events and controller readings into calls on Input. HandleEvent passes on presses as
 * they come and adds up pointer motion, while EndEvents works out the axes and trigger buttons
 * once the frame's events are in. The held sets remember what is down, so that axes can be built
 * from held keys and releases can be sent without an event from the device.
 */
#include "platform/input/SdlInput.h"

#include "platform/core/Log.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

namespace {
std::string KeyName(SDL_Scancode sc) {
    std::string n = SDL_GetScancodeName(sc);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}
const char* kPadSource = "pad";
}  // namespace

SdlInput::SdlInput() { SetControls({}); }

void SdlInput::SetControls(const inputs::ControlChoices& choices) {
    // Runs before the tables are cleared, because Key and PadButton look up the old input names
    // there to release them. A key still physically down counts again only after a fresh press,
    // since repeats are skipped.
    ReleaseAll();
    keyInputs_.clear();
    padButtonInputs_.clear();
    // The input name pointers are kept after this call, while the key names are only read here. A
    // key bound to several inputs gets them in table order.
    for (auto& b : inputs::KeyBindingsFor(choices)) {
        SDL_Scancode sc = SDL_GetScancodeFromName(b.key);
        if (sc == SDL_SCANCODE_UNKNOWN)
            Log::Warning("input: unknown key \"{}\" in the bindings", b.key);
        else
            keyInputs_[sc].push_back(b.input);
    }
    for (auto& b : inputs::PadButtonBindingsFor(choices)) {
        SDL_GameControllerButton gb = SDL_GameControllerGetButtonFromString(b.button);
        if (gb == SDL_CONTROLLER_BUTTON_INVALID)
            Log::Warning("input: unknown controller button \"{}\" in the bindings", b.button);
        else
            padButtonInputs_[gb].push_back(b.input);
    }
}

SdlInput::~SdlInput() {
    ReleaseAll();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::SetPointerMapping(float ppx, float ppy, int drawableHeight) {
    pxX_ = ppx > 0 ? ppx : 1;
    pxY_ = ppy > 0 ? ppy : 1;
    drawableHeight_ = std::max(1, drawableHeight);
}

void SdlInput::Key(SDL_Scancode sc, bool down) {
    if (down)
        heldKeys_.insert(sc);
    else
        heldKeys_.erase(sc);
    Input::SetKey(KeyName(sc), down);
    auto it = keyInputs_.find(sc);
    if (it == keyInputs_.end()) return;
    for (const char* name : it->second) Input::SetButton(name, down, "keyboard");
}

void SdlInput::PadButton(int instance, int button, bool down) {
    auto& held = padHeld_[instance];
    if (down)
        held.insert(button);
    else
        held.erase(button);
    if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button)))
        Input::SetPadButton(n, down);
    auto it = padButtonInputs_.find(button);
    if (it == padButtonInputs_.end()) return;
    // The instance id makes each controller its own holder: with pad0 and pad1 both holding an
    // input, it stays down until both let go.
    std::string source = std::string(kPadSource) + std::to_string(instance);
    for (const char* name : it->second) Input::SetButton(name, down, source);
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press.
            if (e.key.repeat) break;
            navigation_ = true;
            Input::SetLastDevice(InputDevice::Keyboard);
            Key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            // SDL counts y from the top, Input from the bottom: with 2 pixels per point and a
            // drawable height of 1440, a pointer at y = 100 lands at 1440 - 200 = 1240.
            Input::SetMousePosition({static_cast<float>(e.motion.x) * pxX_,
                                     static_cast<float>(drawableHeight_) - static_cast<float>(e.motion.y) * pxY_});
            navigation_ = false;
            // A finger sliding to a pad is no look: touch looks with the on-screen stick.
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                Input::SetLastDevice(InputDevice::Touch);
                break;
            }
            Input::SetLastDevice(InputDevice::Mouse);
            // Several motion events can come in one frame, so they add up here until EndEvents
            // reads and zeroes the sum. The minus below makes upward motion positive.
            motionX_ += static_cast<float>(e.motion.xrel) * pxX_;
            motionY_ -= static_cast<float>(e.motion.yrel) * pxY_;
            break;
        case SDL_FINGERDOWN: Input::SetLastDevice(InputDevice::Touch); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p{static_cast<float>(e.button.x) * pxX_,
                   static_cast<float>(drawableHeight_) - static_cast<float>(e.button.y) * pxY_};
            Input::SetMousePosition(p);
            Input::SetMouseButton(b, down);
            navigation_ = false;
            Input::SetLastDevice(e.button.which == SDL_TOUCH_MOUSEID ? InputDevice::Touch : InputDevice::Mouse);
            // A release reaches the bindings only if its press did: a press on a menu let go over
            // the game sends them nothing, and a press in the game let go over a menu still ends.
            if (down) {
                if (pointerOverUi && pointerOverUi(p.x, p.y)) break;
                mouseHeldForGame_.insert(b);
            } else if (!mouseHeldForGame_.erase(b)) {
                break;
            }
            for (auto& mb : inputs::MouseBindings())
                if (mb.button == b) Input::SetButton(mb.input, down, "mouse");
            break;
        }
        case SDL_MOUSEWHEEL: {
            float y = static_cast<float>(e.wheel.y), x = static_cast<float>(e.wheel.x);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            Input::AddMouseScroll({x, y});
            break;
        }
        // Here `which` is a device index, but in the removed and button events it is the instance
        // id that keys pads_.
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            navigation_ = true;
            Input::SetLastDevice(InputDevice::Gamepad);
            PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            // A pointer outside the window hovers nothing.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) Input::SetMousePosition({-1e6f, -1e6f});
            break;
        default: break;
    }
}

void SdlInput::EndEvents() {
    // Held keys to axes: opposite keys cancel.
    std::map<std::string, float> keyAxes;
    // Several key pairs may feed one axis, and the strongest wins; between -1 and +1 the earlier
    // pair does. An axis with no key down still gets a 0 entry, since Input keeps the last value
    // written.
    for (auto& b : inputs::KeyAxisBindings()) {
        float v = 0;
        if (heldKeys_.count(SDL_GetScancodeFromName(b.negative))) v -= 1;
        if (heldKeys_.count(SDL_GetScancodeFromName(b.positive))) v += 1;
        float& a = keyAxes[b.axis];
        if (std::abs(v) > std::abs(a)) a = v;
    }
    for (auto& [axis, v] : keyAxes) Input::SetAxis(axis, v, "keyboard");

    Input::SetAxis(inputs::kMouseX, motionX_ * inputs::kMousePerPixel, "mouse");
    Input::SetAxis(inputs::kMouseY, motionY_ * inputs::kMousePerPixel, "mouse");
    Input::SetAxis(inputs::kScrollWheel, Input::mouseScrollDelta().y * inputs::kWheelPerNotch, "mouse");
    motionX_ = motionY_ = 0;

    // Sticks: the strongest controller wins; a radial dead zone keeps a resting stick at 0.
    std::map<std::string, float> padAxes;
    // Starting from 0 brings these axes to rest even when the last controller has been unplugged.
    for (auto& b : inputs::PadAxisBindings()) padAxes[b.input] = 0;
    for (auto& entry : pads_) {
        // A plain local: clang 14 cannot capture a structured binding.
        const int id = entry.first;
        SDL_GameController* pad = entry.second;
        auto read = [pad](const char* name) {
            SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name);
            return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f, -1.0f, 1.0f);
        };
        auto stick = [&](const char* xName, const char* yName, float& x, float& y) {
            x = read(xName);
            y = -read(yName);  // SDL's y grows downward
            float m = std::sqrt(x * x + y * y);
            if (m < inputs::kStickDeadZone) {
                x = y = 0;
            } else {
                // Rescales the length so it grows from 0 at the edge of the dead zone instead of
                // jumping, and keeps the direction. With a dead zone of 0.2, say, a length of 0.6
                // becomes (0.6 - 0.2) / 0.8 = 0.5; the min holds diagonals longer than 1 to length
                // 1.
                float k = std::min(1.0f, (m - inputs::kStickDeadZone) / (1 - inputs::kStickDeadZone)) / m;
                x *= k;
                y *= k;
            }
        };
        float lx, ly, rx, ry;
        stick("leftx", "lefty", lx, ly);
        stick("rightx", "righty", rx, ry);
        for (auto& b : inputs::PadAxisBindings()) {
            std::string_view n = b.axis;
            float v = (n == "leftx" ? lx : n == "lefty" ? ly : n == "rightx" ? rx : ry) * b.scale;
            // The dead zone gives exactly 0 at rest, so an idle controller does not take over as
            // the last device.
            if (v != 0) Input::SetLastDevice(InputDevice::Gamepad);
            float& a = padAxes[b.input];
            if (std::abs(v) > std::abs(a)) a = v;
        }
        std::string source = std::string(kPadSource) + std::to_string(id);
        auto& held = triggerHeld_[id];
        for (size_t i = 0; i < inputs::PadTriggerBindings().size(); ++i) {
            auto& t = inputs::PadTriggerBindings()[i];
            float v = read(t.axis);
            bool was = held.count(static_cast<int>(i)) > 0;
            // Down above 0.5, up again at 0.35 or below: readings of 0.45, 0.55, 0.4, 0.3 give up,
            // down, down, up. `held` stores indexes into PadTriggerBindings, which CloseController
            // uses again, so the table's order must not change during a run.
            bool is = was ? v > 0.35f : v > 0.5f;  // a little hysteresis
            if (is == was) continue;
            if (is)
                held.insert(static_cast<int>(i));
            else
                held.erase(static_cast<int>(i));
            Input::SetButton(t.input, is, source);
        }
    }
    for (auto& [axis, v] : padAxes) Input::SetAxis(axis, v, kPadSource);
}

void SdlInput::ReleaseAll() {
    // A copy, because Key erases from heldKeys_ while the loop runs. The pad sets below are copied
    // for the same reason.
    auto keys = heldKeys_;
    for (SDL_Scancode sc : keys) Key(sc, false);
    for (auto& [id, held] : padHeld_) {
        auto copy = held;
        for (int b : copy) PadButton(id, b, false);
    }
    for (int b : mouseHeldForGame_)
        for (auto& mb : inputs::MouseBindings())
            if (mb.button == b) Input::SetButton(mb.input, false, "mouse");
    // Emptied so that the real button-up arriving later is not passed to the bindings again.
    mouseHeldForGame_.clear();
    for (int b = 0; b < 3; ++b) Input::SetMouseButton(b, false);
}

void SdlInput::OpenAttachedControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

void SdlInput::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A controller can be reported both by OpenAttachedControllers and by an added event; the
    // second open is skipped.
    if (pads_.count(id)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning("input: cannot open controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    pads_[id] = pad;
    Log::Info("input: controller \"{}\" connected", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
}

void SdlInput::CloseController(int instance) {
    auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    auto held = padHeld_[instance];
    for (int b : held) PadButton(instance, b, false);
    // Erased only after the releases, because PadButton looks the instance up with [] and would
    // create the entry again.
    padHeld_.erase(instance);
    std::string source = std::string(kPadSource) + std::to_string(instance);
    // Triggers are not in padHeld_, so they are released here, under the same source name
    // EndEvents gave them.
    for (int i : triggerHeld_[instance])
        Input::SetButton(inputs::PadTriggerBindings()[static_cast<size_t>(i)].input, false, source);
    triggerHeld_.erase(instance);
    Log::Info("input: controller \"{}\" disconnected",
              SDL_GameControllerName(it->second) ? SDL_GameControllerName(it->second) : "?");
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
}

}  // namespace eng
