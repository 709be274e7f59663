#pragma once
// The process-wide sound service: which backend plays, the master volume and mute, and the
// music and effects volume groups the settings panel offers.
//
//   Audio::Init(!noSound && !headless);  // at start; falls back to silence when no device opens
//   ...
//   Audio::Shutdown();                   // before exit
//
// Before Init (and after Shutdown) a silent backend is in place, so nothing ever needs a check.
#include "platform/audio/AudioBackend.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class SilentAudioBackend;

// Each source belongs to one group; the group's volume scales it.
enum class AudioGroup { Effects = 0, Music = 1 };

class Audio {
public:
    // wantDevice: try OpenAL on the default device; on failure (or when false) use the silent
    // backend. Returns whether a device opened. Logs one Info line saying which output is used.
    static bool Init(bool wantDevice);
    static void Shutdown();  // closes the device; the silent backend takes over

    static AudioBackend& Backend();
    static const char* BackendName();     // "openal" or "silent"
    static SilentAudioBackend* Silent();  // the recorder while it is the backend, else null
    // Changes whenever the backend is replaced; voice ids of an older generation are void.
    static uint64_t BackendGeneration();

    static void SetMasterVolume(float v);  // clamped to [0, 1]
    static float MasterVolume();
    static void SetMute(bool mute);  // silences everything; sources keep playing by the clock
    static bool IsMuted();
    static void SetGroupVolume(AudioGroup g, float v);  // clamped to [0, 1]
    static float GroupVolume(AudioGroup g);
    static void SetMusicVolume(float v) { SetGroupVolume(AudioGroup::Music, v); }
    static void SetEffectsVolume(float v) { SetGroupVolume(AudioGroup::Effects, v); }
    // master x group, or 0 when muted.
    static float GroupGain(AudioGroup g);

    // Reads and checks every clip in the clip folder (each bad one is logged once as an error
    // naming its file) and appends one message per bad file to `errors`. True when all are
    // good. Recipes are rendered later, when first played.
    static bool CheckClips(std::vector<std::string>& errors);
    static void SetClipDirectory(std::filesystem::path dir);

    // Silent backend, volumes 1, unmuted, clip cache cleared.
    static void ResetForTests();
};

}  // namespace eng
