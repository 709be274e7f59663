#pragma once
// Plays nothing and remembers what would have played: the backend for tests, --no-sound and
// machines without a sound device.
#include "platform/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

struct AudioPlayRecord {
    VoiceId voice = 0;
    std::string clip;
    float volume = 0;  // the final gain when it started
    float pitch = 1;
    bool loop = false;
    float spatialBlend = 0;
    Vec3 position{0};  // world, game convention
    double time = 0;   // game seconds when it started
};

class SilentAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& p, float offset = 0) override;
    void Update(VoiceId v, const VoiceParams& p) override;
    void Stop(VoiceId v) override;
    void SetListener(const Vec3& position, const Quat& rotation) override;

    const std::vector<AudioPlayRecord>& plays() const { return plays_; }
    const std::vector<VoiceId>& stops() const { return stops_; }
    // The voice's latest parameters; null once it stopped.
    const VoiceParams* Voice(VoiceId v) const;
    size_t liveVoices() const { return live_.size(); }
    const Vec3& listenerPosition() const { return listenerPos_; }
    const Quat& listenerRotation() const { return listenerRot_; }
    void Clear();  // forgets the records (live voices stay live)

private:
    std::vector<AudioPlayRecord> plays_;
    std::vector<VoiceId> stops_;
    std::map<VoiceId, VoiceParams> live_;
    VoiceId next_ = 1;
    Vec3 listenerPos_{0};
    Quat listenerRot_{1, 0, 0, 0};
};

}  // namespace eng
