/*
 * Keeps the state of the running scene in one shared SceneState and swaps scenes. LoadScene only
 * notes a name and asks the world for one callback at the end of the frame, which calls
 * LoadSceneNow. That builds the new scene apart through Prepare, and destroys the old one only
 * when the build succeeded. Configure has to come before loading, as it sets the folders for both
 * scenes and templates.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

namespace eng {

namespace {
struct SceneState {
    World* world = nullptr;
    std::filesystem::path content;
    std::vector<std::string> build;
    std::string active;
    Json settings;
    Event<const std::string&> loaded;
    // Counts refused scenes, not single messages.
    int contentErrors = 0;
    bool pending = false;
    std::string pendingName;
};
SceneState& S() {
    static SceneState s;
    return s;
}

// Shared by LoadSceneNow and Validate; it touches neither the world nor the active scene. `errors`
// must come in empty, since any message in it makes the result false.
bool Prepare(const std::string& name, ObjectTree& tree, Json& settings, std::vector<std::string>& errors) {
    auto path = S().content / "scenes" / (name + ".json");
    if (!std::filesystem::exists(path)) {
        errors.push_back("no scene named \"" + name + "\" (" + path.string() + ")");
        return false;
    }
    Json doc;
    std::string error;
    if (!ReadJsonFile(path, doc, error)) {
        errors.push_back(error);
        return false;
    }
    if (!doc.is_object() || !doc.contains("objects")) {
        errors.push_back(path.string() + ": a scene file is an object with \"objects\"");
        return false;
    }
    // Unknown keys don't stop the work, so errors in the objects are reported in the same run.
    for (auto& [k, v] : doc.items())
        if (k != "name" && k != "objects" && k != "settings")
            errors.push_back(path.string() + ": unknown key '" + k + "'");
    settings = doc.contains("settings") ? doc["settings"] : Json();
    // BuildObjects judges only the errors it added itself, so the check for an empty list is what
    // makes an unknown top-level key refuse the scene.
    return BuildObjects(doc["objects"], path.string(), tree, errors) && errors.empty();
}
}  // namespace

void SceneManager::Configure(World* world, std::filesystem::path contentDir, std::vector<std::string> buildList) {
    auto& s = S();
    s.world = world;
    s.content = std::move(contentDir);
    s.build = std::move(buildList);
    Templates::Get().SetDirectory(s.content / "templates");
}

const std::vector<std::string>& SceneManager::BuildList() { return S().build; }
std::filesystem::path SceneManager::ContentDir() { return S().content; }

void SceneManager::LoadScene(const std::string& name) {
    auto& s = S();
    World* w = World::Current();
    if (!w) return;
    s.pendingName = name;  // the last request of a frame wins
    if (s.pending) return;
    // One callback serves the whole frame: requests for A and then B register it once and load
    // only B.
    s.pending = true;
    w->AtEndOfFrame([] {
        // Cleared before the load, so a request made during it registers a callback of its own
        // instead of being swallowed.
        S().pending = false;
        LoadSceneNow(S().pendingName);
    });
}

void SceneManager::LoadScene(int buildIndex) {
    auto& s = S();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(s.build.size())) {
        Log::Error("no scene at build position {}", buildIndex);
        return;
    }
    LoadScene(s.build[static_cast<size_t>(buildIndex)]);
}

// Builds the full object tree and drops it, so components, fields and templates are checked as in
// a real load. Templates it reads stay cached, and the error count isn't raised.
bool SceneManager::Validate(const std::string& name, std::vector<std::string>& errors) {
    ObjectTree tree;
    Json settings;
    return Prepare(name, tree, settings, errors);
}

bool SceneManager::LoadSceneNow(const std::string& name, std::string* error) {
    auto& s = S();
    World* w = World::Current();
    if (!w) return false;
    ObjectTree tree;
    Json settings;
    std::vector<std::string> errors;
    // Nothing has been destroyed at this point, so a refusal leaves the current scene running.
    if (!Prepare(name, tree, settings, errors)) {
        ++s.contentErrors;
        Log::Error("scene \"{}\" refused: {} error(s)", name, errors.size());
        for (auto& e : errors) Log::Error("  {}", e);
        if (error) *error = errors.empty() ? "scene refused" : errors.front();
        return false;
    }
    w->DestroyScene();
    // Name and settings are replaced before any object wakes, so waking code reads those of the
    // new scene.
    s.active = name;
    s.settings = std::move(settings);
    std::vector<GameObject*> roots = tree.roots;
    // All objects join the world before the first one wakes, so code run on waking can find the
    // others.
    for (auto& o : tree.objects) w->Adopt(std::move(o));
    for (GameObject* r : roots) w->Wake(r);
    // Tell systems first (a navmesh bake), then the game's listeners.
    for (auto* sys : w->Systems()) sys->AfterSceneLoad();
    s.loaded.Invoke(name);
    return true;
}

const std::string& SceneManager::ActiveSceneName() { return S().active; }
int SceneManager::ActiveSceneIndex() {
    auto& b = S().build;
    // When a name is listed twice, the first position is returned.
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == S().active) return static_cast<int>(i);
    return -1;
}
const Json& SceneManager::ActiveSceneSettings() { return S().settings; }
Event<const std::string&>& SceneManager::sceneLoaded() { return S().loaded; }

void SceneManager::Quit(int exitCode) {
    World* w = World::Current();
    if (w) w->Quit(exitCode);
}
int SceneManager::ContentErrors() { return S().contentErrors; }
// The content folder, the build list and the cached templates are kept.
void SceneManager::ResetForTests() {
    auto& s = S();
    s.world = nullptr;
    s.active.clear();
    s.settings = Json();
    s.loaded.RemoveAllListeners();
    s.contentErrors = 0;
    s.pending = false;
}

}  // namespace eng
