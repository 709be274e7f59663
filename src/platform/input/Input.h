#pragma once
// Named inputs and axes. Devices (keyboard, gamepad, on-screen buttons, the headless script)
// feed the same state; the game reads pressed-this-frame, held and released.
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

    // Write side (devices and the driver). A source names who holds the input, so two
    // devices holding the same name release it only when both let go.
    static void SetButton(const std::string& name, bool down, const std::string& source = "script");
    static void SetAxis(const std::string& name, float value, const std::string& source = "script");
    // Called once at the start of each frame, before devices report.
    static void NewFrame();
    static void Reset();

private:
    static inline std::map<std::string, std::set<std::string>> holders_;
    static inline std::set<std::string> now_, before_;
    static inline std::map<std::string, std::map<std::string, float>> axes_;
    static inline std::set<std::string> pressedThisFrame_, releasedThisFrame_;
};

}  // namespace eng
