#include "platform/audio/AudioClips.h"

#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

namespace {
struct Entry {
    std::shared_ptr<const AudioClip> clip;
    std::string error;
};
struct Library {
    fs::path dir;                          // empty = follow the scene manager
    std::map<std::string, Entry> entries;  // by full path without extension
};
Library& L() {
    static Library l;
    return l;
}

bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    for (auto& part : fs::path(name))
        if (part == "..")
            return false;
    return true;
}

std::shared_ptr<AudioClip> LoadRecipe(const fs::path& file, const std::string& name, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json doc;
    try {
        doc = Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        error = file.string() + ": not valid JSON (" + e.what() + ")";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    if (!SynthesiseClip(doc, file.string(), *clip, error))
        return nullptr;
    return clip;
}

std::shared_ptr<AudioClip> LoadWave(const fs::path& file, const std::string& name, std::string& error) {
    WavData w;
    if (!ReadWav(file, w, error))
        return nullptr;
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
    for (size_t f = 0; f < w.frames(); ++f) {
        float sum = 0;
        for (size_t c = 0; c < ch; ++c)
            sum += w.samples[f * ch + c];
        clip->samples[f] = sum / static_cast<float>(ch);
    }
    return clip;
}
}  // namespace

void AudioClips::SetDirectory(fs::path dir) {
    L().dir = std::move(dir);
    L().entries.clear();
}

fs::path AudioClips::Directory() {
    if (!L().dir.empty())
        return L().dir;
    fs::path content = SceneManager::ContentDir();
    if (content.empty())
        content = STORMCAPE_CONTENT_DIR;
    return content / "audio";
}

std::shared_ptr<AudioClip> AudioClips::LoadFile(const fs::path& file, const std::string& name, std::string& error) {
    if (file.extension() == ".json")
        return LoadRecipe(file, name, error);
    if (file.extension() == ".wav")
        return LoadWave(file, name, error);
    error = file.string() + ": not a clip file (expected .json or .wav)";
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClips::Get(const std::string& name) {
    const fs::path dir = Directory();
    const std::string key = (dir / name).string();
    auto& entries = L().entries;
    if (auto it = entries.find(key); it != entries.end())
        return it->second.clip;

    Entry e;
    if (!SafeName(name)) {
        e.error = "audio clip '" + name + "': not a usable clip name";
    } else {
        const fs::path recipe = dir / (name + ".json"), wave = dir / (name + ".wav");
        std::error_code ec;
        if (fs::exists(recipe, ec))
            e.clip = LoadFile(recipe, name, e.error);
        else if (fs::exists(wave, ec))
            e.clip = LoadFile(wave, name, e.error);
        else
            e.error = "audio clip '" + name + "': no file " + recipe.string() + " or " + wave.filename().string();
    }
    if (!e.clip)
        Log::Error("{}", e.error);
    return entries.emplace(key, std::move(e)).first->second.clip;
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    const fs::path dir = Directory();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const fs::path& p = it->path();
        if (p.extension() != ".json" && p.extension() != ".wav")
            continue;
        std::string name = p.lexically_relative(dir).replace_extension().generic_string();
        if (std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool AudioClips::CheckAll(std::vector<std::string>& errors) {
    bool ok = true;
    for (const std::string& name : Names()) {
        if (Get(name))
            continue;
        ok = false;
        errors.push_back(L().entries[(Directory() / name).string()].error);
    }
    return ok;
}

void AudioClips::Clear() {
    L().entries.clear();
}

}  // namespace eng
