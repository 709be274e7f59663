#pragma once
// A shuffle bag of indices: every run of n picks holds each of 0 .. n - 1 once, and a refilled
// bag avoids starting with the value picked last (up to ten shuffles are tried).
#include <cstdint>
#include <vector>

namespace Kestrova {

class vRandomBag {
public:
    std::vector<int32_t> order;  // the current run; rebuilt when n changes
    int32_t position = 0;        // next entry of order to hand out
    int32_t last = -1;           // the value handed out last

    // An index in 0 .. n - 1; 0 for n < 2 (the bag is left alone).
    int32_t Next(int32_t n);

private:
    void Shuffle(int32_t n);
};

}  // namespace Kestrova
