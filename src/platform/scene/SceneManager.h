#pragma once
// Loads scenes by name or build position, replacing every object not kept across loads.
// Requested loads happen at the end of the frame; a scene whose file has any error is
// refused whole (logged, counted) and the current scene stays.
#include "platform/core/Event.h"
#include "platform/scene/Registry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class World;

class SceneManager {
public:
    // Scene files are <contentDir>/scenes/<name>.json; templates <contentDir>/templates/.
    static void Configure(World* world, std::filesystem::path contentDir, std::vector<std::string> buildList);
    static const std::vector<std::string>& BuildList();
    static std::filesystem::path ContentDir();

    static void LoadScene(const std::string& name);  // at the end of this frame
    static void LoadScene(int buildIndex);
    // Loads at once; false (with the reasons logged and in `error`) when the scene is refused.
    static bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
    // Checks a scene file without loading it.
    static bool Validate(const std::string& name, std::vector<std::string>& errors);

    static const std::string& ActiveSceneName();
    static int ActiveSceneIndex();  // -1 when the scene is not in the build list
    // Scene-wide settings from the file's "settings" object (null when absent).
    static const Json& ActiveSceneSettings();
    static Event<const std::string&>& sceneLoaded();

    static void Quit(int exitCode = 0);
    static int ContentErrors();
    static void ResetForTests();
};

}  // namespace eng
