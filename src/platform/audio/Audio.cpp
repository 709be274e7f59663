/*
 * Holds the process-wide sound state: one backend, the master volume, mute and two group volumes.
 * The backend is made on first use, silent unless Init opens a device, and each replacement raises
 * the generation so that holders of voice ids can tell theirs are void. Volumes live apart from
 * the backend and therefore survive Init and Shutdown.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <memory>

namespace eng {

namespace {
struct State {
    std::unique_ptr<AudioBackend> backend;
    // Non-owning view of backend while that is the silent one; null while a device plays.
    SilentAudioBackend* silent = nullptr;
    uint64_t generation = 1;
    float master = 1;
    bool mute = false;
    float groups[2] = {1, 1};
};
State& S() {
    static State s;
    return s;
}
void UseSilent() {
    auto b = std::make_unique<SilentAudioBackend>();
    S().silent = b.get();
    S().backend = std::move(b);
    ++S().generation;
}
size_t GroupIndex(AudioGroup g) { return g == AudioGroup::Music ? 1 : 0; }
}  // namespace

// Starts from silence, so a failed open needs no cleanup. From a fresh state the generation goes
// from 1 to 2 for the silent backend, then to 3 if a device opens.
bool Audio::Init(bool wantDevice) {
    Shutdown();
    if (!wantDevice) return false;
    auto al = OpenALBackend::Open();
    if (!al) {
        Log::Info("No sound device; sound is off");
        return false;
    }
    Log::Info("Sound on {}", al->DeviceName());
    // Cleared first, because the assignment below destroys the silent backend it points to.
    S().silent = nullptr;
    S().backend = std::move(al);
    ++S().generation;
    return true;
}

void Audio::Shutdown() {
    // The silent backend replaces the old one at once, so live voices elsewhere simply go quiet.
    S().backend.reset();
    UseSilent();
}

AudioBackend& Audio::Backend() {
    if (!S().backend) UseSilent();
    return *S().backend;
}
const char* Audio::BackendName() { return Backend().Name(); }
SilentAudioBackend* Audio::Silent() {
    // Creates the backend if there is none yet; otherwise the first call would return null
    // although silence is the default.
    Backend();
    return S().silent;
}
uint64_t Audio::BackendGeneration() {
    // Settles the backend before reading, so the number returned does not go stale merely because
    // the first Backend call comes later.
    Backend();
    return S().generation;
}

void Audio::SetMasterVolume(float v) { S().master = std::clamp(v, 0.0f, 1.0f); }
float Audio::MasterVolume() { return S().master; }
void Audio::SetMute(bool mute) { S().mute = mute; }
bool Audio::IsMuted() { return S().mute; }
void Audio::SetGroupVolume(AudioGroup g, float v) { S().groups[GroupIndex(g)] = std::clamp(v, 0.0f, 1.0f); }
float Audio::GroupVolume(AudioGroup g) { return S().groups[GroupIndex(g)]; }
// Master 0.5 with a group at 0.4 gives 0.2; mute gives 0 but leaves the stored volumes alone, so
// unmuting restores them.
float Audio::GroupGain(AudioGroup g) { return S().mute ? 0.0f : S().master * GroupVolume(g); }

bool Audio::CheckClips(std::vector<std::string>& errors) { return AudioClips::CheckAll(errors); }
void Audio::SetClipDirectory(std::filesystem::path dir) { AudioClips::SetDirectory(std::move(dir)); }

void Audio::ResetForTests() {
    Shutdown();
    S().master = 1;
    S().mute = false;
    S().groups[0] = S().groups[1] = 1;
    AudioClips::SetDirectory({});
}

}  // namespace eng
