// Animator controller files from arbitrary bytes: parsed through the content reader and the
// controller checks; never a crash, and a refusal always says why.
#include "platform/anim/AnimatorController.h"
#include "platform/core/JsonLimits.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!eng::json::Parse(std::string(reinterpret_cast<const char*>(data), size), doc, error)) return 0;
    eng::AnimatorControllerAsset asset;
    std::vector<std::string> errors;
    if (!eng::ParseAnimatorController(doc, "fuzz.json", asset, errors) && errors.empty()) std::abort();
    for (const auto& e : errors)
        if (e.size() > 2000) std::abort();
    return 0;
}
