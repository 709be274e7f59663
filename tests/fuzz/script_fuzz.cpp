// The headless script parser on arbitrary text: never a crash; an accepted script holds only
// known verbs at finite, non-negative, sorted times, and a refusal names a line.
#include "app/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<app::ScriptAction> actions;
    std::string error;
    if (!app::ParseScript(text, actions, error)) {
        if (error.rfind("script line ", 0) != 0 || error.size() > 1000) std::abort();
        return 0;
    }
    double last = 0;
    for (const auto& a : actions) {
        if (!std::isfinite(a.at) || a.at < last) std::abort();
        if (a.verb != "click" && a.verb != "press" && a.verb != "release" && a.verb != "axis" && a.verb != "quit")
            std::abort();
        if (a.verb == "axis" && !std::isfinite(a.value)) std::abort();
        last = a.at;
    }
    return 0;
}
