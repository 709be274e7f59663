#include "platform/core/Assert.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void AssertFailed(const char* what, const char* cond, const char* file, int line) {
    // stderr first: the log's sinks may be what broke.
    std::fprintf(stderr, "invariant broken: %s (%s) at %s:%d\n", what, cond, file, line);
    std::fflush(stderr);
    Log::Error("invariant broken: {} ({}) at {}:{}", what, cond, file, line);
    std::abort();
}

}  // namespace eng
