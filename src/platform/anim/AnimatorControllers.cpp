/*
 * Loads animator controllers by name and caches each result, failures included, under the file's
 * normalized path. The first Load of a path reads, parses and logs; later ones answer from the
 * stored entry, so an edited or newly added file is noticed only after Clear. Changing the
 * directory drops nothing, because the directory is part of the key.
 */
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace eng {

AnimatorControllers& AnimatorControllers::Get() {
    static AnimatorControllers c;
    return c;
}

void AnimatorControllers::SetDirectory(std::filesystem::path dir) { dir_ = std::move(dir); }

std::filesystem::path AnimatorControllers::Directory() const {
    if (!dir_.empty()) return dir_;
    std::filesystem::path content = SceneManager::ContentDir();
    if (content.empty()) content = STORMCAPE_CONTENT_DIR;
    return content / "animators";
}

std::shared_ptr<const AnimatorControllerAsset> AnimatorControllers::Load(const std::string& name,
                                                                         std::vector<std::string>* errors) {
    std::string stem = name;
    // "hero.json" and "hero" end up as the same entry; a bare ".json" is exactly 5 characters and
    // is left as it is.
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".json") == 0) stem.resize(stem.size() - 5);
    const std::filesystem::path path = Directory() / (stem + ".json");
    const std::string key = path.lexically_normal().string();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        Json doc;
        std::string readError;
        if (!std::filesystem::exists(path)) {
            e.errors.push_back(key + ": no animation controller named \"" + stem + "\"");
        } else if (!ReadJsonFile(path, doc, readError)) {
            e.errors.push_back(readError);
        } else {
            auto asset = std::make_shared<AnimatorControllerAsset>();
            asset->name = stem;
            // The entry gets its asset only when parsing succeeds, so after a failure callers
            // receive null and the reasons are in the errors.
            if (ParseAnimatorController(doc, key, *asset, e.errors)) e.asset = std::move(asset);
        }
        for (auto& line : e.errors) Log::Error("{}", line);
        it = entries_.emplace(key, std::move(e)).first;
    }
    // Messages are appended on cache hits too, so a later caller still learns why the asset is
    // null, although the log shows them once.
    if (errors) errors->insert(errors->end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.asset;
}

void AnimatorControllers::Clear() { entries_.clear(); }

}  // namespace eng
