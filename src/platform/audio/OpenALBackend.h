#pragma once
// Sound through OpenAL Soft on the default output device: one AL buffer per clip, one AL
// source per voice (at most kMaxVoices at once; further sounds are dropped).
// OpenAL is right-handed with -z forward; the game is left-handed with +z forward, so every
// position and direction crosses over with z negated.
#include "platform/audio/AudioBackend.h"

#include <memory>

namespace eng {

class OpenALBackend final : public AudioBackend {
public:
    static constexpr int kMaxVoices = 64;

    // Null when no device opens (no sound card, no sound server). Says nothing about why:
    // ALSA's and OpenAL's own complaints are kept off the terminal.
    static std::unique_ptr<OpenALBackend> Open();
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* Name() const override { return "openal"; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& p, float offset = 0) override;
    void Update(VoiceId v, const VoiceParams& p) override;
    void Stop(VoiceId v) override;
    void SetListener(const Vec3& position, const Quat& rotation) override;

    const char* DeviceName() const;
    int liveVoices() const;

    // Game convention -> OpenAL convention (and back: the same flip).
    static Vec3 ToAL(const Vec3& v) { return {v.x, v.y, -v.z}; }

private:
    struct State;
    explicit OpenALBackend(std::unique_ptr<State> s);
    std::unique_ptr<State> s_;
};

}  // namespace eng
