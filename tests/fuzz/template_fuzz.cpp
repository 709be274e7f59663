// Template files from arbitrary bytes, read among the shipped templates and copied into a world
// twice (with a pose and without) as the game spawns one; the copies wake and run two frames.
// A template that cannot be read says why. Never a crash, a leak or undefined behaviour.
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& dir = fuzzworld::ContentDir();
    fuzzworld::WriteInput(dir / "templates" / "fuzz.json", data, size);
    eng::Templates::Get().Clear();
    fuzzworld::Run run;
    std::vector<std::string> errors;
    eng::GameObject* t = eng::Templates::Get().Find("fuzz", &errors);
    if (!t) {
        if (errors.empty()) std::abort();
        return 0;
    }
    if (!errors.empty()) std::abort();
    eng::GameObject* a = eng::Instantiate(t, eng::Vec3(1, 2, 3), eng::math::Identity());
    eng::GameObject* b = eng::Instantiate(t);
    if (!a || !b || a == t || b == t) std::abort();
    run.Step(2);
    return 0;
}
