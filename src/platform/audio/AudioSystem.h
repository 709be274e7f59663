#pragma once
// The per-world side of sound: every voice the world's sources started, timed by the game
// clock. After LateUpdate each frame it moves the listener, pushes changed gains and positions
// to the backend and retires voices whose clip is over.
#include "platform/audio/AudioBackend.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <memory>
#include <vector>

namespace eng {

class AudioSource;
class AudioListener;

class AudioSystem final : public WorldSystem {
public:
    ~AudioSystem() override;
    int Order() const override { return 1000; }  // after everything that moves objects
    void Draw() override;

    // `main` voices are the source's Play(); one-shots stack beside them.
    void Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool main);
    void StopAll(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    size_t voiceCount() const { return voices_.size(); }

    void AddListener(AudioListener& l);
    void RemoveListener(const AudioListener& l);
    AudioListener* listener() const;

private:
    struct Voice {
        Ref<AudioSource> owner;
        const AudioSource* ownerPtr = nullptr;  // for matching once the owner is gone
        std::shared_ptr<const AudioClip> clip;
        bool main = false;
        float volumeScale = 1;
        // Clip position (seconds) was anchorPos at game time anchorTime, moving at `pitch`.
        double anchorTime = 0, anchorPos = 0;
        float pitch = 1;
        bool loop = false;
        VoiceId id = 0;
        uint64_t generation = 0;
        VoiceParams sent;
    };
    double Position(const Voice& v, double now) const;
    bool Finished(const Voice& v, double now) const;
    VoiceParams ParamsFor(const Voice& v) const;
    void Retire(Voice& v);

    std::vector<Voice> voices_;
    std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace eng
