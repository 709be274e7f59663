/*
 * Turns play and stop requests from scene data, code and enable events into voices of the world's
 * AudioSystem. The source itself holds only settings: Play and PlayOneShot resolve a clip and hand
 * it to the system, while Stop and isPlaying go to the system for this source's voices. Disabling
 * the source stops them all, and a disabled source starts nothing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace eng {

namespace {
World* WorldOf(const Component& c) { return c.gameObject() ? c.gameObject()->world() : nullptr; }
}  // namespace

bool FieldIO<AudioGroup>::Read(const Json& j, AudioGroup& v, LoadContext& ctx) {
    // Numbers are accepted as well as names: 0 for effects, 1 for music. `v` is left untouched on
    // failure.
    if (j == "effects" || j == 0) {
        v = AudioGroup::Effects;
        return true;
    }
    if (j == "music" || j == 1) {
        v = AudioGroup::Music;
        return true;
    }
    ctx.Fail("expected \"effects\" or \"music\", got " + json::Excerpt(j));
    return false;
}

void AudioSource::Awake() {
    // Made here rather than at the first Play, which may come from inside another system's step.
    if (World* w = WorldOf(*this)) w->GetSystem<AudioSystem>();
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    World* w = WorldOf(*this);
    if (!w || !isActiveAndEnabled()) {
        Log::Debug("AudioSource on '{}' is disabled and cannot play", gameObject() ? gameObject()->name : "");
        return;
    }
    // Start is what stops the earlier main voice, so a clip that does not resolve leaves that one
    // playing.
    if (auto c = clip.Get()) w->GetSystem<AudioSystem>().Start(*this, std::move(c), 1.0f, true);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    World* w = WorldOf(*this);
    if (!w || !isActiveAndEnabled()) return;
    if (auto c = oneShot.Get()) w->GetSystem<AudioSystem>().Start(*this, std::move(c), volumeScale, false);
}

void AudioSource::Stop() {
    // No system means no voices, so there is nothing to stop.
    if (World* w = WorldOf(*this))
        if (auto* sys = w->FindSystem<AudioSystem>()) sys->StopAll(*this);
}

bool AudioSource::isPlaying() const {
    World* w = WorldOf(*this);
    auto* sys = w ? w->FindSystem<AudioSystem>() : nullptr;
    return sys && sys->IsPlaying(*this);
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipRef& clipRef, const Vec3& position, float volume) {
    World* w = World::Current();
    if (!w) return nullptr;
    // Resolved before the object is made, so a missing clip leaves no empty object behind.
    auto c = clipRef.Get();
    if (!c) return nullptr;
    GameObject* go = w->CreateGameObject("One shot audio");
    go->transform()->SetPosition(position);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = clipRef;
    s->spatialBlend = 1;
    s->volume = volume;
    s->Play();
    // Clip length equals playing time here because pitch is still 1; at pitch 0.5 a 2 s clip would
    // need 4 s.
    w->Destroy(go, c->length());
    return s;
}

STORMCAPE_REGISTER(AudioSource) {
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume);
    r.Field("pitch", &AudioSource::pitch);
    r.Field("loop", &AudioSource::loop);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("mute", &AudioSource::mute);
    r.Field("spatialBlend", &AudioSource::spatialBlend);
    r.Field("minDistance", &AudioSource::minDistance);
    r.Field("maxDistance", &AudioSource::maxDistance);
    r.Field("group", &AudioSource::group);
    r.Op("Play", &AudioSource::Play);
    r.Op("Stop", &AudioSource::Stop);
    // The argument is a clip name; volumeScale stays at 1.
    r.Op("PlayOneShot", [](AudioSource& s, const OpArg& a) { s.PlayOneShot(ArgAs<std::string>(a)); });
}

}  // namespace eng
