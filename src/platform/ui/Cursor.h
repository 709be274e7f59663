#pragma once
// The pointer's visibility. The window shows or hides the system cursor to match at the start
// of each frame; keyboard and gamepad menu navigation is active only while it is visible.
namespace eng {

class Cursor {
public:
    static bool visible() { return visible_; }
    static void SetVisible(bool v) { visible_ = v; }

private:
    static inline bool visible_ = true;
};

}  // namespace eng
