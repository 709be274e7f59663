#include "app/Paths.h"

#include <cstdlib>

namespace app {

namespace {
std::filesystem::path FromEnv(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    // The XDG rules ignore relative paths.
    if (v && *v && std::filesystem::path(v).is_absolute()) return std::filesystem::path(v) / "stormcape";
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / fallback / "stormcape";
}
}  // namespace

Paths Paths::Resolve(const std::string& override) {
    Paths p;
    if (!override.empty()) {
        std::filesystem::path root = std::filesystem::absolute(override);
        p.data = root;
        p.config = root / "config";
        p.cache = root / "cache";
        return p;
    }
    p.data = FromEnv("XDG_DATA_HOME", ".local/share");
    p.config = FromEnv("XDG_CONFIG_HOME", ".config");
    p.cache = FromEnv("XDG_CACHE_HOME", ".cache");
    return p;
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
