#pragma once
// The world's ways out of the game: the link opener, the share sheet, the clipboard, the screen
// capture and the cache folder. A new world has recorders (nothing leaves the machine) and the
// real screen capture; the game installs the real backends at start.
#include "platform/core/World.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/ShareSheet.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace eng {

class SystemServices final : public WorldSystem {
public:
    SystemServices();
    ~SystemServices() override;

    static SystemServices& Of(World& w) { return w.GetSystem<SystemServices>(); }

    LinkOpener& opener() { return *opener_; }
    Launcher& launcher() { return *launcher_; }
    ShareSheet& shareSheet() { return *sheet_; }
    Clipboard& clipboard() { return *clipboard_; }

    void UseLauncher(std::unique_ptr<Launcher> l);
    void UseShareSheet(std::unique_ptr<ShareSheet> s) { sheet_ = std::move(s); }
    // A share sheet that copies to the clipboard holds the one it was given: install this first.
    void UseClipboard(std::unique_ptr<Clipboard> c) { clipboard_ = std::move(c); }

    // Saves the frame drawn so far as a PNG; false when it could not be written.
    std::function<bool(const std::filesystem::path&)> capture;
    // The game's cache folder (screenshots); a folder under the system's temporary one by default.
    std::filesystem::path cacheDir;

private:
    std::unique_ptr<Launcher> launcher_;
    std::unique_ptr<LinkOpener> opener_;
    std::unique_ptr<ShareSheet> sheet_;
    std::unique_ptr<Clipboard> clipboard_;
};

}  // namespace eng
