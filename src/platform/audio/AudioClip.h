#pragma once
// A short sound held in memory, and the handle scene fields use to name one.
// Clips are immutable once loaded and shared (voices keep them alive while they play).
#include "platform/scene/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;      // Hz [8000, 48000]
    std::vector<float> samples;  // mono, each in [-1, 1]

    float length() const {  // seconds
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    float Peak() const;  // largest absolute sample
};

// A clip by name ("punch" = content/audio/punch.json or punch.wav), resolved on use, or a clip
// made in code. Empty names no clip. Copies are cheap.
class AudioClipRef {
public:
    AudioClipRef() = default;
    AudioClipRef(std::string name) : name_(std::move(name)) {}
    AudioClipRef(const char* name) : name_(name ? name : "") {}
    AudioClipRef(std::shared_ptr<const AudioClip> clip);

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty() && !clip_; }
    // The clip, loaded on first use; null when empty, missing or malformed (logged once).
    std::shared_ptr<const AudioClip> Get() const;

    bool operator==(const AudioClipRef& o) const { return name_ == o.name_ && clip_ == o.clip_; }

private:
    std::string name_;
    std::shared_ptr<const AudioClip> clip_;  // set only for clips made in code
};

// Scene files write a clip as its name, or null for none.
template <>
struct FieldIO<AudioClipRef> {
    static bool Read(const Json& j, AudioClipRef& v, LoadContext& ctx);
    // A clip made in code has no name to write: it is written as none.
    static Json Write(const AudioClipRef& v, const WriteContext&) { return v.name().empty() ? Json() : Json(v.name()); }
    static void Remap(AudioClipRef&, const RemapTable&) {}
};

}  // namespace eng
