#include "platform/audio/OpenALBackend.h"

#include "platform/audio/Wav.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// With no sound card ALSA prints a screenful while OpenAL probes it, and OpenAL Soft adds its
// own error lines. Neither helps a player, so both are switched off before the first probe.
// libasound is loaded here only to install its error handler; without it there is nothing to quiet.
void KeepOutputQuiet() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // a value the user set wins
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    // The handle stays open: OpenAL uses the same library later and the handler must stay put.
}

}  // namespace

struct OpenALBackend::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Buffer {
        ALuint id = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps the key's address unique
    };
    struct Voice {
        ALuint source = 0;
        VoiceParams params;
        std::shared_ptr<const AudioClip> clip;
    };
    // Clips are small and few; their buffers live as long as the device.
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::unordered_map<VoiceId, Voice> voices;
    std::vector<ALuint> freeSources;
    int sourceCount = 0;
    VoiceId next = 1;
    Vec3 listener{0};

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.id;
        std::vector<int16_t> pcm(clip->samples.size());
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = ToPcm16(clip->samples[i]);
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            if (alIsBuffer(id)) alDeleteBuffers(1, &id);
            return 0;
        }
        buffers[clip.get()] = {id, clip};
        return id;
    }

    ALuint TakeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (sourceCount >= kMaxVoices) return 0;
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        ++sourceCount;
        return s;
    }

    void Apply(ALuint s, const VoiceParams& p) {
        alSourcef(s, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.05f, 4.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatialBlend <= 0) {
            // 2D: glued to the listener, no fading with distance.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0);
            return;
        }
        // Part-3D sounds sit part of the way from the listener to the source: less panning and
        // less fading than the full distance would give.
        const float blend = std::min(p.spatialBlend, 1.0f);
        const Vec3 at = ToAL(listener + (p.position - listener) * blend);
        const float minD = std::max(p.minDistance, 0.01f);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(s, AL_POSITION, at.x, at.y, at.z);
        alSourcef(s, AL_REFERENCE_DISTANCE, minD);
        alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, minD));
        alSourcef(s, AL_ROLLOFF_FACTOR, 1);
    }
};

std::unique_ptr<OpenALBackend> OpenALBackend::Open() {
    KeepOutputQuiet();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Full volume within minDistance, then falling as minDistance / distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    auto s = std::make_unique<State>();
    s->device = device;
    s->context = context;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(s)));
}

OpenALBackend::OpenALBackend(std::unique_ptr<State> s) : s_(std::move(s)) { SetListener(Vec3(0), Quat(1, 0, 0, 0)); }

OpenALBackend::~OpenALBackend() {
    for (auto& [id, v] : s_->voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        s_->freeSources.push_back(v.source);
    }
    s_->voices.clear();
    if (!s_->freeSources.empty()) alDeleteSources(static_cast<ALsizei>(s_->freeSources.size()), s_->freeSources.data());
    for (auto& [clip, b] : s_->buffers) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s_->context);
    alcCloseDevice(s_->device);
}

const char* OpenALBackend::DeviceName() const {
    const ALCchar* n = alcGetString(s_->device, ALC_DEVICE_SPECIFIER);
    return n ? n : "OpenAL";
}

int OpenALBackend::liveVoices() const { return static_cast<int>(s_->voices.size()); }

VoiceId OpenALBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& p, float offset) {
    if (!clip || clip->samples.empty()) return 0;
    const ALuint buffer = s_->BufferFor(clip);
    if (!buffer) return 0;
    const ALuint source = s_->TakeSource();
    if (!source) return 0;  // every voice busy: this sound is dropped
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    s_->Apply(source, p);
    if (offset > 0) alSourcef(source, AL_SEC_OFFSET, std::min(offset, clip->length()));
    alSourcePlay(source);
    const VoiceId id = s_->next++;
    s_->voices[id] = {source, p, std::move(clip)};
    return id;
}

void OpenALBackend::Update(VoiceId v, const VoiceParams& p) {
    auto it = s_->voices.find(v);
    if (it == s_->voices.end()) return;
    it->second.params = p;
    s_->Apply(it->second.source, p);
}

void OpenALBackend::Stop(VoiceId v) {
    auto it = s_->voices.find(v);
    if (it == s_->voices.end()) return;
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    s_->freeSources.push_back(it->second.source);
    s_->voices.erase(it);
}

void OpenALBackend::SetListener(const Vec3& position, const Quat& rotation) {
    s_->listener = position;
    const Vec3 p = ToAL(position);
    const Vec3 f = ToAL(rotation * math::Forward());
    const Vec3 u = ToAL(rotation * math::Up());
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    // Part-3D voices are placed relative to the listener, so they follow it.
    for (auto& [id, voice] : s_->voices)
        if (voice.params.spatialBlend > 0 && voice.params.spatialBlend < 1) s_->Apply(voice.source, voice.params);
}

}  // namespace eng
