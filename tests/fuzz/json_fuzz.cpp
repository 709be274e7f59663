// The JSON front end every content file goes through (scenes, templates, animators, sounds):
// bounded depth, no exception escaping, and an excerpt of any value is short and one line.
#include "platform/core/JsonLimits.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void Walk(const nlohmann::json& j, int depth) {
    if (depth > eng::json::kMaxDepth + 1) std::abort();
    const std::string e = eng::json::Excerpt(j);
    if (e.size() > eng::json::kMaxExcerpt + 8 || e.find('\n') != std::string::npos) std::abort();
    if (j.is_structured())
        for (const auto& child : j) Walk(child, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (eng::json::Parse(std::string(reinterpret_cast<const char*>(data), size), doc, error))
        Walk(doc, 0);
    else if (error.size() > 200)
        std::abort();
    return 0;
}
