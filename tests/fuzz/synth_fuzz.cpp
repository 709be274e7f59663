// Sound recipes from arbitrary bytes: read and checked, and when accepted, rendered; never a
// crash, never a huge clip, never a sample that is not a finite number.
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/core/JsonLimits.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!eng::json::Parse(std::string(reinterpret_cast<const char*>(data), size), doc, error)) return 0;
    auto recipe = eng::ReadSynthRecipe(doc, "fuzz.json", error);
    if (!recipe) {
        if (error.empty()) std::abort();
        return 0;
    }
    eng::AudioClip clip;
    eng::RenderSynthRecipe(*recipe, clip);
    for (float s : clip.samples)
        if (!std::isfinite(s)) std::abort();
    return 0;
}
