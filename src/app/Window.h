#pragma once
// The window front end: an SDL2 window with an OpenGL 3.3 core context, the SDL input devices
// and the GL device. It runs the same world frames as the headless driver, with real frame
// times, at most 60 frames a second.
#include "platform/input/Controls.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace eng {
class World;
class SdlInput;
class GlDevice;
}  // namespace eng

struct SDL_Window;

namespace app {

class ScriptRunner;

// A name "stormcape-<stamp>[-N].png" in `dir` that nothing uses yet; false with a message when
// the folder cannot be looked into.
bool FreeScreenshotPath(const std::filesystem::path& dir, const std::string& stamp, std::filesystem::path& path,
                        std::string& error);

struct WindowOptions {
    int width = 1280, height = 720;  // window points
    bool fullscreen = false;
    long long screenshotAfter = -1;  // > 0: save `screenshotPath` after this many frames, then quit
    std::filesystem::path screenshotPath;
    std::filesystem::path screenshotDir;  // where F12 saves
};

class Window {
public:
    // Opens the window and its context, or returns null with a one-line reason (no display, no
    // OpenGL 3.3) so the caller can run headless.
    static std::unique_ptr<Window> Open(const WindowOptions& o, std::string& why);
    // True when the environment names a display (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER):
    // then a window that cannot open is an error, not a reason to run headless.
    static bool DisplayNamed();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs frames until the world quits, the window closes, the script quits or `frameLimit`
    // frames ran (< 0: no limit). Returns the number of frames run.
    // `beforeFrame` (may be empty) runs once a frame after input and the script, before the step.
    long long Run(eng::World& world, ScriptRunner& script, long long frameLimit,
                  const std::function<void()>& beforeFrame = {});
    // The player's key and button choices, for the devices.
    void SetControls(const eng::inputs::ControlChoices& choices);
    // The sun's shadows on or off (the player's setting).
    void SetShadows(bool on);

private:
    Window() = default;
    void PollEvents();
    void ApplyRequests();
    void UpdateDrawableSize();
    void SaveF12Screenshot();

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<eng::SdlInput> input_;
    std::unique_ptr<eng::GlDevice> device_;
    bool closed_ = false;
    bool fullscreen_ = false;
    bool cursorShown_ = true;
    bool screenshotRequested_ = false;
    bool altHeld_ = false;
};

}  // namespace app
