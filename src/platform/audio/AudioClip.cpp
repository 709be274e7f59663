#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioClips.h"
#include "platform/core/JsonLimits.h"

#include <cmath>

namespace eng {

float AudioClip::Peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

AudioClipRef::AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {
    if (clip_) name_ = clip_->name;
}

std::shared_ptr<const AudioClip> AudioClipRef::Get() const {
    if (clip_) return clip_;
    if (name_.empty()) return nullptr;
    return AudioClips::Get(name_);
}

bool FieldIO<AudioClipRef>::Read(const Json& j, AudioClipRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = AudioClipRef();
        return true;
    }
    if (!j.is_string()) {
        ctx.Fail("expected a clip name or null, got " + json::Excerpt(j));
        return false;
    }
    // Read and checked now (rendered on first play): a missing or broken sound is a content
    // error that refuses the scene, as a broken scene file does.
    std::string error;
    if (!AudioClips::Check(j.get<std::string>(), error)) {
        ctx.Fail(error);
        return false;
    }
    v = AudioClipRef(j.get<std::string>());
    return true;
}

}  // namespace eng
