#pragma once
// Plays clips from a game object: 2D, or positional (following the object's Transform) when
// spatialBlend > 0. Whether it is still playing is judged by the game clock: a non-looping
// clip is over once clip length / pitch seconds of game time have passed.
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

#include <string>

namespace eng {

class AudioSource : public Behaviour {
public:
    AudioClipRef clip;
    float volume = 1;  // [0, 1]
    float pitch = 1;   // playback rate, clamped to [0.05, 4]; also scales the clock
    bool loop = false;
    bool playOnAwake = true;                 // plays `clip` whenever the source becomes enabled and active
    bool mute = false;                       // keeps playing by the clock, silently
    float spatialBlend = 0;                  // 0 = 2D, 1 = 3D
    float minDistance = 1;                   // metres: full volume inside
    float maxDistance = 500;                 // metres: no further fading beyond
    AudioGroup group = AudioGroup::Effects;  // Music for background tracks

    // Starts `clip` from its beginning (stopping the clip this source was playing).
    void Play();
    // Plays `clip` once on top of whatever plays; volumeScale multiplies `volume`. Stop ends it too.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
    void Stop();  // the main clip and every one-shot of this source
    // True while the main clip or a one-shot of this source is playing.
    bool isPlaying() const;

    // A temporary object at `position` that plays the clip fully positional and removes itself
    // when the clip is over. Returns its source (valid until then), or null when the clip is
    // missing or no world is running.
    static AudioSource* PlayClipAtPoint(const AudioClipRef& clip, const Vec3& position, float volume = 1);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Scene files write the group as "effects" or "music".
template <>
struct FieldIO<AudioGroup> {
    static bool Read(const Json& j, AudioGroup& v, LoadContext& ctx);
    static Json Write(AudioGroup v, const WriteContext&) { return v == AudioGroup::Music ? "music" : "effects"; }
    static void Remap(AudioGroup&, const RemapTable&) {}
};

}  // namespace eng
