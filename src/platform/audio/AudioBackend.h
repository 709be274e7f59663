#pragma once
// Where sound goes: OpenAL on a real device, or the silent recorder. The engine side
// (AudioSystem) keeps the game clock, volumes and positions; a backend only renders voices.
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>

namespace eng {

using VoiceId = uint32_t;  // 0 = no voice

struct VoiceParams {
    float gain = 1;   // final gain [0, 1]: master x group x source (0 when muted)
    float pitch = 1;  // playback rate [0.05, 4]
    bool loop = false;
    float spatialBlend = 0;   // 0 = plain 2D, 1 = fully positional
    Vec3 position{0};         // world metres, game convention (left-handed, y up, +z forward)
    float minDistance = 1;    // metres; full volume inside
    float maxDistance = 500;  // metres; no further fading beyond
    bool operator==(const VoiceParams&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Starts `clip` `offset` seconds in; 0 when no voice could be had (the sound is dropped).
    // The backend keeps the clip alive until the voice stops.
    virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& p, float offset = 0) = 0;
    virtual void Update(VoiceId v, const VoiceParams& p) = 0;
    virtual void Stop(VoiceId v) = 0;  // unknown or finished ids are ignored
    virtual void SetListener(const Vec3& position, const Quat& rotation) = 0;
};

}  // namespace eng
