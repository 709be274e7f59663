#include "game/ai/vRandomBag.h"

#include "platform/core/Random.h"

#include <utility>

namespace Kestrova {

namespace {
constexpr int kMaxShuffles = 10;
}

void vRandomBag::Shuffle(int32_t n) {
    for (int32_t i = 0; i + 1 < n; ++i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(eng::Random::Range(i, n))]);
}

int32_t vRandomBag::Next(int32_t n) {
    if (n < 2) return 0;
    if (static_cast<int32_t>(order.size()) != n) {
        order.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    }
    // A bag that shrank under a position past its new end would read beyond the run: start a
    // fresh run instead. A bag that grew keeps its place.
    if (position < 0 || position >= n) position = 0;
    if (position == 0)
        for (int s = 0; s < kMaxShuffles; ++s) {
            Shuffle(n);
            if (order[0] != last) break;
        }
    const int32_t v = order[static_cast<size_t>(position)];
    if (++position >= n) position = 0;
    last = v;
    return v;
}

}  // namespace Kestrova
