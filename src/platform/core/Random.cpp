/*
 * Draws every number from one engine that starts from a fixed seed, so the results depend on the
 * order of calls. An empty range returns early without advancing the sequence.
 */
#include "platform/core/Random.h"

namespace eng {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 gen(0x5eed);
    return gen;
}
void Random::Seed(uint64_t seed) { Engine().seed(seed); }
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the -1: Range(0, 3) gives 0 to 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}
float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(Engine());
}
float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace eng
