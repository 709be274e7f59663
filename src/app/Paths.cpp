#include "app/Paths.h"

#include <cstdlib>

namespace app {

namespace {
bool Absolute(const char* v) { return v && *v && std::filesystem::path(v).is_absolute(); }

// Without HOME there is no per-user place to fall back on; the shared temporary folder is
// open to every user (planted symlinks, other people's files), so the game asks instead.
bool FromEnv(const char* var, const char* fallback, std::filesystem::path& out, std::string& error) {
    const char* v = std::getenv(var);
    // The XDG rules ignore relative paths.
    if (Absolute(v)) {
        out = std::filesystem::path(v) / "stormcape";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (!Absolute(home)) {
        error = std::string("HOME is not set (nor is ") + var + "), so there is no folder of yours to keep " +
                "the game's files in; set HOME or " + var + ", or give --data-dir DIR";
        return false;
    }
    out = std::filesystem::path(home) / fallback / "stormcape";
    return true;
}
}  // namespace

bool Paths::Resolve(const std::string* override, Paths& p, std::string& error) {
    if (override) {
        if (override->empty()) {
            error = "--data-dir needs a folder name (it was given an empty one)";
            return false;
        }
        std::error_code ec;
        std::filesystem::path root = std::filesystem::absolute(*override, ec);
        if (ec) {
            error = "--data-dir " + *override + ": " + ec.message();
            return false;
        }
        p.data = root;
        p.config = root / "config";
        p.cache = root / "cache";
        return true;
    }
    return FromEnv("XDG_DATA_HOME", ".local/share", p.data, error) &&
           FromEnv("XDG_CONFIG_HOME", ".config", p.config, error) &&
           FromEnv("XDG_CACHE_HOME", ".cache", p.cache, error);
}

bool Paths::Create(std::string& error) const {
    for (auto& d : {data, config, cache}) {
        std::error_code ec;
        std::filesystem::create_directories(d, ec);
        if (ec) {
            error = "cannot create " + d.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace app
