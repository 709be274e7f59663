#include "platform/ui/Pictures.h"

#include "platform/core/Log.h"
#include "platform/media/PictureFile.h"
#include "platform/scene/SceneManager.h"

#include <map>
#include <memory>
#include <set>

namespace eng {

namespace {
std::map<std::string, std::unique_ptr<Picture>>& Cache() {
    static std::map<std::string, std::unique_ptr<Picture>> c;
    return c;
}
std::set<std::string>& Reported() {
    static std::set<std::string> r;
    return r;
}
}  // namespace

std::filesystem::path Pictures::PathOf(const std::string& name) {
    std::filesystem::path p = SceneManager::ContentDir() / "ui" / name;
    if (!p.has_extension()) p += ".png";
    return p;
}

bool Pictures::Check(const std::string& name, const std::string& user) {
    std::error_code ec;
    auto path = PathOf(name);
    if (std::filesystem::is_regular_file(path, ec)) return true;
    if (Reported().insert(name).second)
        Log::Error("ui: picture \"{}\" for \"{}\" is missing ({}); drawing its colour instead", name, user,
                   path.string());
    return false;
}

const Picture* Pictures::Get(const std::string& name) {
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    auto pic = std::make_unique<Picture>();
    std::string error;
    auto path = PathOf(name);
    if (!PictureFile::Load(path, pic->width, pic->height, pic->rgba, error)) {
        if (Reported().insert(name).second)
            Log::Error("ui: picture \"{}\" cannot be read ({}): {}", name, path.string(), error);
        pic.reset();
    }
    return (cache[name] = std::move(pic)).get();
}

void Pictures::ClearCache() {
    Cache().clear();
    Reported().clear();
}

}  // namespace eng
