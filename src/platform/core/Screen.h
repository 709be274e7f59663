#pragma once
// The drawable area in pixels. The window front end keeps it current; headless it stays at the
// size it was given (1280 x 720 by default) so layout and camera maths behave the same.
namespace eng {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h);  // each clamped to >= 1
    static bool fullScreen() { return fullScreen_; }
    // A request the window carries out at the start of the next frame.
    static void SetFullScreen(bool on) { fullScreen_ = on; }
    // Whether the window has the keyboard focus (always true headless).
    static bool focused() { return focused_; }
    static void SetFocused(bool f) { focused_ = f; }

private:
    static inline int width_ = 1280, height_ = 720;
    static inline bool fullScreen_ = false;
    static inline bool focused_ = true;
};

}  // namespace eng
