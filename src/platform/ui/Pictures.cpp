/*
 * Resolves picture names to pixels from two stores: names starting with '@' are looked up among
 * pictures added at run time, all others go to files. Get decodes a file on first use and
 * remembers the outcome, while Check only tests that the file exists. Both share one set of
 * reported names, so a bad picture is logged once between them until ClearCache empties it.
 */
#include "platform/ui/Pictures.h"

#include "platform/core/Log.h"
#include "platform/media/PictureFile.h"
#include "platform/scene/SceneManager.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace eng {

namespace {
std::map<std::string, std::unique_ptr<Picture>>& Cache() {
    static std::map<std::string, std::unique_ptr<Picture>> c;
    return c;
}
std::map<std::string, std::unique_ptr<Picture>>& Made() {
    static std::map<std::string, std::unique_ptr<Picture>> m;
    return m;
}
std::set<std::string>& Reported() {
    static std::set<std::string> r;
    return r;
}
}  // namespace

std::filesystem::path Pictures::PathOf(const std::string& name) {
    std::filesystem::path p = SceneManager::ContentDir() / "ui" / name;
    // A name such as "icon.v2" already counts as having an extension and gets no ".png".
    if (!p.has_extension()) p += ".png";
    return p;
}

bool Pictures::Check(const std::string& name, const std::string& user) {
    if (!name.empty() && name[0] == '@') return Made().count(name) > 0;
    // With an error_code a filesystem error makes the test false instead of throwing.
    std::error_code ec;
    auto path = PathOf(name);
    if (std::filesystem::is_regular_file(path, ec)) return true;
    if (Reported().insert(name).second)
        Log::Error("ui: picture \"{}\" for \"{}\" is missing ({}); drawing its colour instead", name, user,
                   path.string());
    return false;
}

const Picture* Pictures::Get(const std::string& name) {
    if (!name.empty() && name[0] == '@') {
        auto m = Made().find(name);
        return m == Made().end() ? nullptr : m->second.get();
    }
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
    // A failed load is stored as null too, so later calls return it without touching the disk
    // until ClearCache.
    return (cache[name] = std::move(pic)).get();
}

void Pictures::ClearCache() {
    Cache().clear();
    Reported().clear();
}

std::string Pictures::Add(Picture picture) {
    static int next = 0;
    std::string name = "@made/" + std::to_string(next++);
    Made()[name] = std::make_unique<Picture>(std::move(picture));
    return name;
}

const std::string& Pictures::Placeholder() {
    // The static runs this on the first call only, so a single placeholder is ever added.
    static const std::string name = [] {
        Picture p;
        p.width = p.height = 64;
        p.rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Along a row each diagonal is up to five pixels wide; the border is three, x 0 to
                // 2 and 61 to 63.
                bool mark = std::abs(x - y) <= 2 || std::abs(x + y - 63) <= 2 || x < 3 || y < 3 || x > 60 || y > 60;
                uint8_t v = mark ? 150 : 90;
                uint8_t* px = &p.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
                px[0] = px[1] = px[2] = v;
                px[3] = 255;
            }
        return Add(std::move(p));
    }();
    return name;
}

}  // namespace eng
