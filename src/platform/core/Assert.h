#pragma once
// Checks of the engine's own invariants. A broken one stops the program with a line that names
// it: these are faults in our code, never in content (bad content is logged and skipped).
// On in debug builds (NDEBUG unset) and in the sanitizer build (STORMCAPE_SANITIZE).
#if !defined(NDEBUG) || defined(STORMCAPE_SANITIZE)
#define STORMCAPE_ASSERTS 1
#define STORMCAPE_ASSERT(cond, what) \
    ((cond) ? static_cast<void>(0) : ::eng::AssertFailed(what, #cond, __FILE__, __LINE__))
#else
#define STORMCAPE_ASSERTS 0
#define STORMCAPE_ASSERT(cond, what) static_cast<void>(0)
#endif

namespace eng {

// Writes "invariant broken: <what> (<cond>) at <file>:<line>" to stderr and the log, then aborts.
[[noreturn]] void AssertFailed(const char* what, const char* cond, const char* file, int line);

}  // namespace eng
