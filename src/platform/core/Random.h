#pragma once
// The one seedable source of randomness, so a seeded headless run repeats frame for frame.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);
    // Integers in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Floats in [min, max].
    static float Range(float min, float max);
    // Uniform in [0, 1].
    static float Value();
    static std::mt19937_64& Engine();
};

// A generator of doubles in [0, 1) made from an explicit seed, independent of the shared one.
class SeededRandom {
public:
    explicit SeededRandom(int seed) : gen_(static_cast<uint64_t>(static_cast<uint32_t>(seed))) {}
    double NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
    int Next(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace eng
