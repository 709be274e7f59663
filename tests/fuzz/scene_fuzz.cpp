// Whole scene files from arbitrary bytes, through the scene manager as the game loads a scene:
// a refused scene says why and leaves no world behind it; an accepted one wakes and runs two
// frames. Never a crash, a leak or undefined behaviour.
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& dir = fuzzworld::ContentDir();
    fuzzworld::WriteInput(dir / "scenes" / "fuzz.json", data, size);
    fuzzworld::Run run;
    std::string error;
    if (!eng::SceneManager::LoadSceneNow("fuzz", &error)) {
        if (error.empty() || run.errors().empty()) std::abort();
        if (eng::SceneManager::ContentErrors() != 1 || !run.world->objects().empty()) std::abort();
        return 0;
    }
    run.Step(2);
    return 0;
}
