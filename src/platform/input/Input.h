#pragma once
// Named inputs and axes. Devices (keyboard, gamepad, on-screen buttons, the headless script)
// feed the same state; the game reads pressed-this-frame, held and released.
// The names the devices use are listed once, in input/Bindings.h.
//
// Names are interned: each name seen gets a small id for the run (InputId), and the state is
// kept per id. Reading by name looks the name up without copying it (no allocation); a name
// never set reads as released / 0. Code that reads a name every frame may keep its id.
#include "platform/core/Math.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// A name's slot in the input tables; valid for the whole run (Reset keeps ids).
struct InputId {
    int index = -1;
    bool valid() const { return index >= 0; }
    bool operator==(const InputId&) const = default;
};

// The kind of device the player last used; the on-screen controls and pointer capture follow it.
enum class InputDevice { Keyboard, Mouse, Touch, Gamepad };

class Input {
public:
    static InputDevice lastDevice() { return device_; }
    static void SetLastDevice(InputDevice d) { device_ = d; }

    // The id of a name, made the first time the name is seen (the only call that allocates).
    static InputId Id(std::string_view name);
    // The id of a name already seen; invalid otherwise. Never allocates.
    static InputId Find(std::string_view name);

    // Read side (the game).
    static bool GetButton(InputId id);
    static bool GetButtonDown(InputId id);  // pressed this frame
    static bool GetButtonUp(InputId id);    // released this frame
    static float GetAxis(InputId id);
    static bool GetButton(std::string_view name) { return GetButton(Find(name)); }
    // By name, a frame without presses or releases answers without looking the name up.
    static bool GetButtonDown(std::string_view name) { return anyEdges() && GetButtonDown(Find(name)); }
    static bool GetButtonUp(std::string_view name) { return anyEdges() && GetButtonUp(Find(name)); }
    static float GetAxis(std::string_view name) { return GetAxis(Find(name)); }  // "Horizontal", "Mouse X", ...
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    // Whether any button, key or pointer button went down or up this frame. False means every
    // GetButtonDown, GetButtonUp, GetKeyDown/Up and GetMouseButtonDown/Up reads false until a
    // device or script sets a button (a slot reads pressed or released only while it is listed
    // as an edge of this frame), so a reader of many controls may skip them.
    static bool anyEdges() { return !edges_.empty(); }

    // Physical keys by name: "a", "space", "escape", "left shift", "return", "up", "f1", ...
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);

    // The key (lower-case name, as GetKey takes) and the controller button (SDL's name: "a",
    // "dpup", ...) that went down last this frame; "" when none did. For a screen that waits for
    // "press a key". Valid until the next NewFrame.
    static std::string_view keyPressedThisFrame() { return keyPressed_; }
    static std::string_view padButtonPressedThisFrame() { return padPressed_; }

    // The pointer: position in pixels from the bottom-left corner of the window (z is 0);
    // button 0 primary, 1 secondary, 2 middle. A touch counts as the primary button.
    static Vec3 mousePosition() { return {mouse_.x, mouse_.y, 0}; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mouseScrollDelta() { return scroll_; }  // wheel notches this frame, y up

    // Write side (devices and the driver). A source names who holds the input, so two
    // devices holding the same name release it only when both let go. Sources are interned
    // in the same table as the names.
    static void SetButton(InputId name, bool down, InputId source);
    static void SetAxis(InputId name, float value, InputId source);
    static void SetButton(std::string_view name, bool down, std::string_view source = "script") {
        SetButton(Id(name), down, Id(source));
    }
    static void SetAxis(std::string_view name, float value, std::string_view source = "script") {
        SetAxis(Id(name), value, Id(source));
    }
    static void SetKey(std::string_view key, bool down);
    // A controller button by SDL's name; only recorded for padButtonPressedThisFrame.
    static void SetPadButton(std::string_view button, bool down);
    static void SetMousePosition(Vec2 pixels) { mouse_ = pixels; }
    static void SetMouseButton(int button, bool down, std::string_view source = "mouse");
    static void AddMouseScroll(Vec2 notches) { scroll_ += notches; }
    // Called once at the start of each frame, before devices report.
    static void NewFrame();
    // Releases everything and clears the axes; ids stay valid.
    static void Reset();

private:
    struct Slot {
        bool now = false, pressed = false, released = false;
        std::vector<int> holders;                 // source ids holding the button
        std::vector<std::pair<int, float>> axis;  // (source id, value)
    };
    static Slot* At(InputId id) {
        return id.index >= 0 && id.index < static_cast<int>(slots_.size()) ? &slots_[static_cast<size_t>(id.index)]
                                                                           : nullptr;
    }
    static inline std::map<std::string, int, std::less<>> ids_;
    static inline std::vector<Slot> slots_;
    static inline std::vector<int> edges_;  // ids pressed or released this frame
    static inline std::string keyPressed_, padPressed_;
    static inline Vec2 mouse_{0, 0};
    static inline Vec2 scroll_{0, 0};
    static inline InputDevice device_ = InputDevice::Mouse;
};

}  // namespace eng
