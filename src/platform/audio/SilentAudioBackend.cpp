/*
 * Keeps voices as bookkeeping only: Start appends a play record and a live entry under a fresh id,
 * Update overwrites that entry, and Stop removes it and logs the id.
 */
#include "platform/audio/SilentAudioBackend.h"

#include "platform/core/Time.h"

namespace eng {

VoiceId SilentAudioBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& p, float /*offset*/) {
    if (!clip) return 0;
    const VoiceId id = next_++;
    plays_.push_back({id, clip->name, p.gain, p.pitch, p.loop, p.spatialBlend, p.position, Time::time()});
    live_[id] = p;
    return id;
}

void SilentAudioBackend::Update(VoiceId v, const VoiceParams& p) {
    if (auto it = live_.find(v); it != live_.end()) it->second = p;
}

void SilentAudioBackend::Stop(VoiceId v) {
    // Logs only an erase that found the voice, so a repeated Stop, or one with the 0 of a refused
    // Start, adds nothing.
    if (live_.erase(v)) stops_.push_back(v);
}

void SilentAudioBackend::SetListener(const Vec3& position, const Quat& rotation) {
    listenerPos_ = position;
    listenerRot_ = rotation;
}

const VoiceParams* SilentAudioBackend::Voice(VoiceId v) const {
    auto it = live_.find(v);
    return it == live_.end() ? nullptr : &it->second;
}

void SilentAudioBackend::Clear() {
    plays_.clear();
    stops_.clear();
}

}  // namespace eng
