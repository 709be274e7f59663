/*
 * Sets a world up with recorders for the launcher, share sheet and clipboard, and lets the
 * launcher be swapped while the link opener object stays the same.
 */
#include "platform/services/SystemServices.h"

#include "platform/render/Screenshot.h"

#include <SDL.h>

namespace eng {

const char* ShareOutcomeName(ShareOutcome o) {
    switch (o) {
        case ShareOutcome::Shared: return "Shared";
        case ShareOutcome::NotShared: return "NotShared";
        case ShareOutcome::Unknown: break;
    }
    return "Unknown";
}

bool SdlClipboard::SetText(const std::string& text) {
    // SDL's clipboard belongs to its video subsystem, so without video this reports failure.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

SystemServices::SystemServices()
    : capture(CaptureScreenshot),
      cacheDir(std::filesystem::temp_directory_path() / "stormcape-cache"),
      sheet_(std::make_unique<RecordingShareSheet>()),
      clipboard_(std::make_unique<RecordingClipboard>()) {
    UseLauncher(std::make_unique<RecordingLauncher>());
}

SystemServices::~SystemServices() = default;

void SystemServices::UseLauncher(std::unique_ptr<Launcher> l) {
    // This destroys the old launcher, so the opener must be redirected before its next use.
    launcher_ = std::move(l);
    if (opener_)
        opener_->SetLauncher(*launcher_);
    else
        opener_ = std::make_unique<LinkOpener>(*launcher_);
}

}  // namespace eng
