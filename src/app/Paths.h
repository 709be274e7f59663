#pragma once
// Where the game keeps things: progress in the data folder, settings in the config folder,
// the screenshot cache and baked navmeshes in the cache folder. --data-dir moves all three
// under one folder.
#include <filesystem>
#include <string>

namespace app {

struct Paths {
    std::filesystem::path data, config, cache;
    // From the XDG variables (falling back to ~/.local/share, ~/.config, ~/.cache), or all
    // under `override` when it is given. False with a message when a folder has no home: an
    // empty override, or neither its XDG variable nor HOME set.
    static bool Resolve(const std::string* override, Paths& out, std::string& error);
    // Creates the folders; false with a message when one cannot be made.
    bool Create(std::string& error) const;
};

}  // namespace app
