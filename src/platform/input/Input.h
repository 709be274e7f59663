#pragma once
// Named inputs and axes. Devices (keyboard, gamepad, on-screen buttons, the headless script)
// feed the same state; the game reads pressed-this-frame, held and released.
// The names the devices use are listed once, in input/Bindings.h.
#include "platform/core/Math.h"

#include <map>
#include <set>
#include <string>

namespace eng {

class Input {
public:
    // Read side (the game).
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);  // pressed this frame
    static bool GetButtonUp(const std::string& name);    // released this frame
    static float GetAxis(const std::string& name);       // "Horizontal", "Vertical", "Mouse X", ...
    static float GetAxisRaw(const std::string& name) { return GetAxis(name); }

    // Physical keys by name: "a", "space", "escape", "left shift", "return", "up", "f1", ...
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);
    static bool GetKeyUp(const std::string& key);

    // The pointer: position in pixels from the bottom-left corner of the window (z is 0);
    // button 0 primary, 1 secondary, 2 middle. A touch counts as the primary button.
    static Vec3 mousePosition() { return {mouse_.x, mouse_.y, 0}; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mouseScrollDelta() { return scroll_; }  // wheel notches this frame, y up

    // Write side (devices and the driver). A source names who holds the input, so two
    // devices holding the same name release it only when both let go.
    static void SetButton(const std::string& name, bool down, const std::string& source = "script");
    static void SetAxis(const std::string& name, float value, const std::string& source = "script");
    static void SetKey(const std::string& key, bool down);
    static void SetMousePosition(Vec2 pixels) { mouse_ = pixels; }
    static void SetMouseButton(int button, bool down, const std::string& source = "mouse");
    static void AddMouseScroll(Vec2 notches) { scroll_ += notches; }
    // Called once at the start of each frame, before devices report.
    static void NewFrame();
    static void Reset();

private:
    static inline std::map<std::string, std::set<std::string>> holders_;
    static inline std::set<std::string> now_, before_;
    static inline std::map<std::string, std::map<std::string, float>> axes_;
    static inline std::set<std::string> pressedThisFrame_, releasedThisFrame_;
    static inline Vec2 mouse_{0, 0};
    static inline Vec2 scroll_{0, 0};
};

}  // namespace eng
