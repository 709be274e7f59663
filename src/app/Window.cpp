/*
 * Opens the SDL window with its OpenGL context and devices, and drives the world in real time.
 * Each full pass of Run polls events, applies changes of full screen and pointer, runs the due
 * script actions, steps the world and shows the result, then waits out the rest of the frame. The
 * keys for full screen and screenshots only set a flag, which a later step of the loop acts on.
 * Open builds in a fixed order and the destructor takes apart in reverse, because the GL device
 * needs the context and the context needs the window.
 */
#include "app/Window.h"

#include "app/Script.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace app {

namespace {
// An empty variable counts as unset.
bool Unset(const char* v) { return !std::getenv(v) || !*std::getenv(v); }
}  // namespace

bool Window::DisplayNamed() { return !Unset("DISPLAY") || !Unset("WAYLAND_DISPLAY") || !Unset("SDL_VIDEODRIVER"); }

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string& why) {
    auto unset = Unset;
    // Without either display variable SDL would probe Wayland and print its complaints; an
    // explicit SDL_VIDEODRIVER still gets its chance (a console with KMS, say).
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        why = "no display available (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no display available (") + SDL_GetError() + ")";
        // Until `w` exists there is no destructor to call SDL_Quit, so the early returns do it
        // themselves.
        SDL_Quit();
        return nullptr;
    }
    // With the named display unreachable SDL falls back to a driver that shows nothing; a
    // window no one can see is no window (unless that driver was asked for by name).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if ((driverName == "offscreen" || driverName == "dummy" || driverName == "evdev") && unset("SDL_VIDEODRIVER")) {
        // At least one display variable is set here: the check at the top would have returned
        // otherwise, as SDL_VIDEODRIVER is unset. So when DISPLAY is not the one, getenv of
        // WAYLAND_DISPLAY is not null.
        why = "cannot open the display " +
              std::string(!unset("DISPLAY") ? "DISPLAY=" + std::string(std::getenv("DISPLAY"))
                                            : "WAYLAND_DISPLAY=" + std::string(std::getenv("WAYLAND_DISPLAY"))) +
              " (SDL found only its invisible '" + driverName + "' video driver)";
        SDL_Quit();
        return nullptr;
    }
    // Controllers are welcome but not required (containers often have no device access).
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        eng::Log::Debug("window: no game controller support: {}", SDL_GetError());

    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> w(new Window());
    w->options_ = o;
    w->window_ =
        SDL_CreateWindow("Stormcape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w->window_) {
        why = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;  // the destructor shuts SDL down
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        why = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(1);  // vsync where the driver offers it; Run also caps the rate
    w->device_ = std::make_unique<eng::GlDevice>();
    std::string error;
    if (!w->device_->Init(error)) {
        why = "the OpenGL renderer cannot start: " + error;
        return nullptr;
    }
    // Registered only once Init has succeeded, so a failed start leaves no unusable device as the
    // current one.
    eng::GraphicsDevice::SetCurrent(w->device_.get());
    w->fullscreen_ = o.fullscreen;
    eng::Screen::SetFullScreen(o.fullscreen);
    // Input comes before UpdateDrawableSize, which skips the pointer scale while input_ is null.
    w->input_ = std::make_unique<eng::SdlInput>();
    w->input_->OpenAttachedControllers();
    w->UpdateDrawableSize();
    return w;
}

// Also runs on a window that Open gave up on, so members may be null. The current device is
// cleared only if it is this one; a different device stays registered.
Window::~Window() {
    if (eng::GraphicsDevice::current() == device_.get()) eng::GraphicsDevice::SetCurrent(nullptr);
    input_.reset();
    device_.reset();  // needs the context
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// SDL reports the pointer in window points, while the drawable is measured in pixels. On a
// high-density display a window 1280 points wide may have 2560 pixels, a scale of 2.0. A window
// size of 0 gives 1.0 rather than a division by zero.
void Window::UpdateDrawableSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    eng::Screen::SetSize(dw, dh);
    if (input_)
        input_->SetPointerMapping(ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f,
                                  wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f, dh);
}

void Window::SetControls(const eng::inputs::ControlChoices& choices) {
    if (input_) input_->SetControls(choices);
}

void Window::SetShadows(bool on) {
    if (device_) device_->SetShadows(on);
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateDrawableSize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) eng::Screen::SetFocused(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) eng::Screen::SetFocused(true);
                break;
            case SDL_KEYDOWN:
                // Key repeats are left out, so holding F11 does not flip the mode over and over.
                if (!e.key.repeat) {
                    SDL_Scancode sc = e.key.keysym.scancode;
                    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                    if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
                        // The `continue` acts on the event loop, not the switch, so HandleEvent
                        // does not see this key press.
                        eng::Screen::SetFullScreen(!eng::Screen::fullScreen());
                        continue;  // Alt+Enter is no Submit
                    }
                    if (sc == SDL_SCANCODE_F12) {
                        screenshotRequested_ = true;
                        continue;
                    }
                }
                break;
            default: break;
        }
        input_->HandleEvent(e);
    }
    input_->EndEvents();
}

void Window::ApplyRequests() {
    // fullscreen_ holds the mode last applied, so a change made through eng::Screen, by key or by
    // other code, is carried out once.
    if (eng::Screen::fullScreen() != fullscreen_) {
        fullscreen_ = eng::Screen::fullScreen();
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        UpdateDrawableSize();
    }
    // Captured only while the window has the focus: another window must get its pointer back.
    bool capture = eng::Cursor::captured() && eng::Screen::focused();
    if (capture != (SDL_GetRelativeMouseMode() == SDL_TRUE)) SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
    if (eng::Cursor::visible() != cursorShown_) {
        cursorShown_ = eng::Cursor::visible();
        SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool FreeScreenshotPath(const std::filesystem::path& dir, const std::string& stamp, std::filesystem::path& path,
                        std::string& error) {
    // Two in the same second get a counter rather than overwriting each other.
    for (int i = 1; i < 1000; ++i) {
        path = dir / ("stormcape-" + stamp + (i == 1 ? "" : "-" + std::to_string(i)) + ".png");
        std::error_code ec;
        // symlink_status does not follow links, so even a dangling one counts as taken. A missing
        // file can set `ec` as well, so the type decides: not_found means a free name, and other
        // errors stop the search.
        auto st = std::filesystem::symlink_status(path, ec);
        if (ec && st.type() != std::filesystem::file_type::not_found) {
            error = "cannot look into " + dir.string() + ": " + ec.message();
            return false;
        }
        if (!std::filesystem::exists(st)) return true;
    }
    error = "no free screenshot name in " + dir.string();
    return false;
}

void Window::SaveF12Screenshot() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path;
    std::string error;
    if (!FreeScreenshotPath(options_.screenshotDir, stamp, path, error)) {
        eng::Log::Warning("screenshot: {}; not saved", error);
        return;
    }
    eng::CaptureScreenshot(path);
}

long long Window::Run(eng::World& world, ScriptRunner& script, long long frameLimit,
                      const std::function<void()>& beforeFrame) {
    // Both systems exist before the first frame: none may be added while the world steps.
    world.GetSystem<eng::RenderSystem>();
    auto& ui = world.GetSystem<eng::UiSystem>();
    // The callback refers to a system of this world, so it is cleared before Run returns; the
    // window may outlive the world.
    input_->pointerOverUi = [&ui](float x, float y) { return ui.PointerOverUi({x, y}); };

    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::microseconds(16667);
    const auto start = Clock::now();
    auto last = start;
    long long frame = 0;
    while (!world.quitRequested() && (frameLimit < 0 || frame < frameLimit)) {
        auto frameStart = Clock::now();
        eng::Input::NewFrame();
        PollEvents();
        if (closed_) break;
        ApplyRequests();
        ui.ProcessInput();
        double real = std::chrono::duration<double>(frameStart - start).count();
        // A quit from the script leaves before the step, so this pass is not counted as a frame.
        if (!script.RunDue(real)) break;
        if (beforeFrame) beforeFrame();
        // The first frame has no predecessor and takes 1/60 s. Later ones measure from start to
        // start, so the swap and the sleep are included: starts 20 ms apart give 0.02.
        double dt = frame == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        world.Frame(dt);
        ++frame;
        // The frame is drawn into the back buffer; capture before it is shown.
        if (options_.screenshotAfter > 0 && frame == options_.screenshotAfter) {
            // `frame` was raised just before, so a screenshotAfter of 1 captures the first frame.
            bool ok = eng::CaptureScreenshot(options_.screenshotPath);
            if (!ok) world.Quit(5);
            break;
        }
        if (screenshotRequested_) {
            screenshotRequested_ = false;
            SaveF12Screenshot();
        }
        SDL_GL_SwapWindow(window_);
        // Without vsync (or with a display faster than 60 Hz) hold the pace here.
        auto due = frameStart + frameTime;
        // The due time counts from this frame's own start, so a slow frame is not made up by
        // rushing the next ones. After 10 ms of work the sleep is about 6.7 ms.
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    input_->ReleaseAll();
    input_->pointerOverUi = nullptr;
    return frame;
}

}  // namespace app
