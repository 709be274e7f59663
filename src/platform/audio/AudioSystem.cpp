/*
 * Keeps a list of voices and works out from game time where each one is in its clip, so whether a
 * voice is over does not depend on the sound backend. Start and StopAll change the list at once;
 * Draw then walks it, ending voices whose owner is gone or disabled, following the source's
 * settings and sending on what differs. A null clip marks a dead voice: Retire sets it, and a
 * later sweep erases the voice.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// NaN and infinity become 1, since clamp alone would let NaN through into the clock.
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.05f, 4.0f) : 1.0f; }
}  // namespace

AudioSystem::~AudioSystem() {
    for (Voice& v : voices_) Retire(v);
}

double AudioSystem::Position(const Voice& v, double now) const {
    return v.anchorPos + (now - v.anchorTime) * static_cast<double>(v.pitch);
}

// The small tolerance keeps rounding in the clock from holding on to a clip that is over.
bool AudioSystem::Finished(const Voice& v, double now) const {
    return !v.loop && Position(v, now) >= static_cast<double>(v.clip->length()) - 1e-6;
}

VoiceParams AudioSystem::ParamsFor(const Voice& v) const {
    VoiceParams p = v.sent;
    const AudioSource* s = v.owner.Get();
    if (!s) return p;
    const float own = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
    // Group 0.5, volume 0.8 and scale 2 give 0.8; scale 3 would give 1.2 and is cut to 1.
    p.gain = std::clamp(Audio::GroupGain(s->group) * own * std::max(v.volumeScale, 0.0f), 0.0f, 1.0f);
    p.pitch = v.pitch;
    p.loop = v.loop;
    p.spatialBlend = std::clamp(s->spatialBlend, 0.0f, 1.0f);
    p.position = s->transform()->position();
    p.minDistance = s->minDistance;
    p.maxDistance = s->maxDistance;
    return p;
}

void AudioSystem::Retire(Voice& v) {
    // An id means something only to the backend that issued it; after a replacement the same
    // number could belong to another voice.
    if (v.id && v.generation == Audio::BackendGeneration()) Audio::Backend().Stop(v.id);
    v.id = 0;
    v.clip.reset();
}

void AudioSystem::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool main) {
    if (!clip || clip->samples.empty()) return;
    if (main)
        for (Voice& v : voices_)
            if (v.main && v.owner.Get() == &source) Retire(v);
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });

    Voice v;
    v.owner = &source;
    v.clip = clip;
    v.main = main;
    v.volumeScale = volumeScale;
    v.anchorTime = Time::time();
    v.pitch = ClampPitch(source.pitch);
    v.loop = main && source.loop;
    // Needs owner, pitch, loop and volumeScale set above, as ParamsFor reads them from the voice.
    v.sent = ParamsFor(v);
    v.generation = Audio::BackendGeneration();
    v.id = Audio::Backend().Start(std::move(clip), v.sent);
    voices_.push_back(std::move(v));
}

void AudioSystem::StopAll(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.owner.Get() == &source) Retire(v);
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    const double now = Time::time();
    for (const Voice& v : voices_)
        if (v.clip && v.owner.Get() == &source && !Finished(v, now)) return true;
    return false;
}

void AudioSystem::AddListener(AudioListener& l) {
    RemoveListener(l);
    listeners_.emplace_back(&l);
}

void AudioSystem::RemoveListener(const AudioListener& l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.Get() == &l; });
}

AudioListener* AudioSystem::listener() const {
    for (const auto& r : listeners_)
        if (r && r->isActiveAndEnabled()) return r.Get();
    return nullptr;
}

void AudioSystem::Draw() {
    AudioBackend& backend = Audio::Backend();
    const uint64_t generation = Audio::BackendGeneration();
    const double now = Time::time();
    if (AudioListener* l = listener())
        backend.SetListener(l->transform()->position(), l->transform()->rotation());
    else
        backend.SetListener(Vec3(0), math::Identity());

    for (Voice& v : voices_) {
        AudioSource* s = v.owner.Get();
        if (!s || !s->isActiveAndEnabled()) {
            Retire(v);
            continue;
        }
        // Pitch and loop may change while playing: re-anchor the clock where the clip is now.
        const float pitch = ClampPitch(s->pitch);
        const bool loop = v.main && s->loop;
        if (pitch != v.pitch || loop != v.loop) {
            // From position 0 at time 10 with pitch 1, a change to 2 at time 12 anchors 2 s at 12,
            // so time 13 gives 4 s; the old anchor would give 6.
            double pos = Position(v, now);
            // A looping position runs on past the clip's end. A 3 s loop at 7.5 is folded to 1.5,
            // so turning loop off lets the current pass finish instead of ending it at once.
            if (v.loop) pos = std::fmod(pos, static_cast<double>(v.clip->length()));
            v.anchorPos = pos;
            v.anchorTime = now;
            v.pitch = pitch;
            v.loop = loop;
        }
        if (Finished(v, now)) {
            Retire(v);
            continue;
        }
        const VoiceParams p = ParamsFor(v);
        if (v.generation != generation) {
            // The backend was replaced (sound switched on or off): carry on where the clip is.
            v.generation = generation;
            v.sent = p;
            const double at = std::fmod(Position(v, now), static_cast<double>(v.clip->length()));
            v.id = backend.Start(v.clip, p, static_cast<float>(at));
        } else if (!(p == v.sent)) {
            v.sent = p;
            // A zero id is a voice the backend did not start; it still runs by the clock.
            if (v.id) backend.Update(v.id, p);
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
}

}  // namespace eng
