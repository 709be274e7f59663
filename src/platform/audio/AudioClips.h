#pragma once
// Finds clips by name under the clip folder, builds them once (recipe or WAV) and keeps them.
// A recipe is read and checked when its name is first looked up, and rendered only when the
// clip itself is first asked for (played, or its length wanted).
// A clip that is missing or malformed is logged as an error naming the file the first time it
// is asked for; afterwards it reads as null without further noise.
#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClips {
public:
    // The folder holding <name>.json recipes and <name>.wav files. When never set: the scene
    // manager's content folder + "/audio", else the game's built-in content/audio.
    static void SetDirectory(std::filesystem::path dir);
    static std::filesystem::path Directory();

    // Cached; null when the name has no file or the file is bad. Names may hold folders
    // ("music/theme") but never "..".
    static std::shared_ptr<const AudioClip> Get(const std::string& name);
    // Looks the clip up (reading, not rendering, a recipe); false with the message when it is
    // missing or bad.
    static bool Check(const std::string& name, std::string& error);
    // Whether the clip's samples exist yet (a WAV once looked up, a recipe once rendered).
    static bool IsRendered(const std::string& name);
    // Recipes rendered in this process (LoadFile's included).
    static int RenderCount();

    // Builds a clip from one file without touching the cache or the log.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, const std::string& name,
                                               std::string& error);

    // Every clip name in the folder (recipes and WAV files), sorted.
    static std::vector<std::string> Names();
    // Reads and checks every clip in the folder without rendering recipes; appends one
    // message per bad file. True when all are good.
    static bool CheckAll(std::vector<std::string>& errors);

    static void Clear();  // forgets every loaded clip and every reported failure
};

}  // namespace eng
