/*
 * Turns clip names into shared, cached clips. Check, Get and CheckAll go through Resolve, which
 * maps a name to a full path, reads its file and stores the outcome, good or bad, in one
 * process-wide table. A recipe stops there as parsed data until Get turns it into samples.
 * LoadFile uses the same readers but hands its clip straight to the caller, so nothing is stored.
 */
#include "platform/audio/AudioClips.h"

#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"
#include "platform/core/FileRead.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <map>

namespace eng {

namespace fs = std::filesystem;

namespace {
// A good recipe is kept read but unrendered until the clip is first asked for: most sounds
// of a scene are not played in its first frames, and rendering them all is most of a start.
struct Entry {
    // At most one of clip and recipe is set; with both null the entry is a remembered failure and
    // `error` says why.
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<const SynthRecipe> recipe;  // until rendered into `clip`
    std::string error;
};
struct Library {
    fs::path dir;                          // empty = follow the scene manager
    // The folder is part of the key, so the same name under another content folder gets its own
    // entry.
    std::map<std::string, Entry> entries;  // by full path without extension
    int renders = 0;
};
Library& L() {
    static Library l;
    return l;
}

// Rejects names that would leave the clip folder: joining a path with an absolute one drops the
// left side, and a ".." part climbs out. "a..b" passes, since only a whole part equal to ".."
// counts.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

std::shared_ptr<const SynthRecipe> ReadRecipe(const fs::path& file, std::string& error) {
    std::string text;
    std::string problem;
    if (files::ReadRegularFile(file, files::kMaxContentBytes, text, problem) != files::ReadResult::Ok) {
        error = file.string() + ": cannot be read" + (problem.empty() ? "" : " (it " + problem + ")");
        return nullptr;
    }
    Json doc;
    if (!json::Parse(text, doc, problem)) {
        error = file.string() + ": " + problem;
        return nullptr;
    }
    return ReadSynthRecipe(doc, file.string(), error);
}

std::shared_ptr<AudioClip> RenderClip(const SynthRecipe& recipe, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    RenderSynthRecipe(recipe, *clip);
    ++L().renders;
    return clip;
}

std::shared_ptr<AudioClip> LoadRecipe(const fs::path& file, const std::string& name, std::string& error) {
    const auto recipe = ReadRecipe(file, error);
    return recipe ? RenderClip(*recipe, name) : nullptr;
}

// The entry for `name`, read (and logged when bad) the first time; recipes stay unrendered.
Entry& Resolve(const std::string& name) {
    const fs::path dir = AudioClips::Directory();
    const std::string key = (dir / name).string();
    auto& entries = L().entries;
    if (auto it = entries.find(key); it != entries.end()) return it->second;

    Entry e;
    if (!SafeName(name)) {
        e.error = "audio clip '" + name + "': not a usable clip name";
    } else {
        // The extension is appended, not replaced, so "hit.v2" looks for hit.v2.json rather than
        // hit.json. A recipe wins over a WAV of the same name, even when the recipe turns out to
        // be broken.
        const fs::path recipe = dir / (name + ".json"), wave = dir / (name + ".wav");
        std::error_code ec;
        if (fs::exists(recipe, ec))
            e.recipe = ReadRecipe(recipe, e.error);
        else if (fs::exists(wave, ec))
            e.clip = AudioClips::LoadFile(wave, name, e.error);
        else
            e.error = "audio clip '" + name + "': no file " + recipe.string() + " or " + wave.filename().string();
    }
    if (!e.clip && !e.recipe) Log::Error("{}", e.error);
    // Map nodes do not move on insertion, so the returned reference holds until Clear or
    // SetDirectory empties the table.
    return entries.emplace(key, std::move(e)).first->second;
}

std::shared_ptr<AudioClip> LoadWave(const fs::path& file, const std::string& name, std::string& error) {
    WavData w;
    if (!ReadWav(file, w, error)) return nullptr;
    if (w.sampleRate < 8000 || w.sampleRate > 48000) {
        error = file.string() + ": sample rate " + std::to_string(w.sampleRate) + " Hz is outside 8000..48000";
        return nullptr;
    }
    if (w.frames() == 0) {
        error = file.string() + ": holds no samples";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = w.sampleRate;
    // Positional sound needs mono: fold the channels together.
    clip->samples.resize(w.frames());
    const size_t ch = static_cast<size_t>(w.channels);
    // Samples are interleaved: in stereo, frame 3 is at indexes 6 and 7. Averaging keeps the
    // result in [-1, 1]: 0.8 and 0.6 give 0.7, where a sum would give 1.4.
    for (size_t f = 0; f < w.frames(); ++f) {
        float sum = 0;
        for (size_t c = 0; c < ch; ++c) sum += w.samples[f * ch + c];
        clip->samples[f] = sum / static_cast<float>(ch);
    }
    return clip;
}
}  // namespace

void AudioClips::SetDirectory(fs::path dir) {
    L().dir = std::move(dir);
    L().entries.clear();
}

// Worked out on each call, so without a set folder the result follows the scene manager's content
// folder. A folder given to SetDirectory is used as it is, with no "audio" added.
fs::path AudioClips::Directory() {
    if (!L().dir.empty()) return L().dir;
    fs::path content = SceneManager::ContentDir();
    if (content.empty()) content = STORMCAPE_CONTENT_DIR;
    return content / "audio";
}

std::shared_ptr<AudioClip> AudioClips::LoadFile(const fs::path& file, const std::string& name, std::string& error) {
    if (file.extension() == ".json") return LoadRecipe(file, name, error);
    if (file.extension() == ".wav") return LoadWave(file, name, error);
    error = file.string() + ": not a clip file (expected .json or .wav)";
    return nullptr;
}

bool AudioClips::Check(const std::string& name, std::string& error) {
    const Entry& e = Resolve(name);
    if (e.clip || e.recipe) return true;
    error = e.error;
    return false;
}

std::shared_ptr<const AudioClip> AudioClips::Get(const std::string& name) {
    Entry& e = Resolve(name);
    // The first call for a recipe renders it and drops the parsed form; later calls return that
    // same clip.
    if (!e.clip && e.recipe) {
        e.clip = RenderClip(*e.recipe, name);
        e.recipe.reset();
    }
    return e.clip;
}

// Looks in the table directly, because Resolve would read the file and could log an error just for
// asking.
bool AudioClips::IsRendered(const std::string& name) {
    auto it = L().entries.find((Directory() / name).string());
    return it != L().entries.end() && it->second.clip;
}

int AudioClips::RenderCount() { return L().renders; }

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    const fs::path dir = Directory();
    std::error_code ec;
    // A missing folder sets ec, which ends the loop before it starts and gives an empty list.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& p = it->path();
        if (p.extension() != ".json" && p.extension() != ".wav") continue;
        std::string name = p.lexically_relative(dir).replace_extension().generic_string();
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool AudioClips::CheckAll(std::vector<std::string>& errors) {
    bool ok = true;
    for (const std::string& name : Names()) {
        const Entry& e = Resolve(name);
        if (e.clip || e.recipe) continue;
        ok = false;
        errors.push_back(e.error);
    }
    return ok;
}

// Voices still playing keep their clips through their own shared pointers; the render count is not
// reset.
void AudioClips::Clear() { L().entries.clear(); }

}  // namespace eng
