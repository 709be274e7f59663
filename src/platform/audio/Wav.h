#pragma once
// RIFF WAVE files: PCM 8/16/24/32-bit integer or 32-bit float, any channel count.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct WavData {
    int sampleRate = 0;          // Hz
    int channels = 0;            // >= 1
    std::vector<float> samples;  // interleaved frames, each sample in [-1, 1]
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// False with `error` (naming the file) when the file cannot be read or is not a WAV we know.
bool ReadWav(const std::filesystem::path& file, WavData& out, std::string& error);
// Writes 16-bit mono PCM.
bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string& error);
// A sample in [-1, 1] as 16-bit PCM (the inverse of how ReadWav reads one).
int16_t ToPcm16(float v);

}  // namespace eng
