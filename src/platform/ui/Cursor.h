#pragma once
// The pointer's visibility. The window shows or hides the system cursor to match at the start
// of each frame; keyboard and gamepad menu navigation is active only while it is visible.
namespace eng {

class Cursor {
public:
    static bool visible() { return visible_; }
    static void SetVisible(bool v) { visible_ = v; }
    // Captured for looking (relative motion, pointer held in the window); the window applies
    // it at the start of each frame.
    static bool captured() { return captured_; }
    static void SetCaptured(bool c) { captured_ = c; }

private:
    static inline bool visible_ = true;
    static inline bool captured_ = false;
};

}  // namespace eng
