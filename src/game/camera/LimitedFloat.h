#pragma once
#include "platform/scene/Registry.h"

#include <limits>

namespace game {

// A float kept within [min, max]; adding to it yields a clamped copy.
class LimitedFloat {
public:
    static constexpr float kFloatMax = std::numeric_limits<float>::max();

    LimitedFloat() = default;
    // No clamping at construction: a value outside the range stays until it is next changed.
    LimitedFloat(float current, float min, float max) : min_(min), max_(max), current_(current) {}
    explicit LimitedFloat(float current) : min_(-kFloatMax), max_(kFloatMax), current_(current) {}

    float Current() const { return current_; }
    float Min() const { return min_; }
    float Max() const { return max_; }
    void SetCurrent(float v) { current_ = Clamp(v); }
    void SetMax(float v) { max_ = v < min_ ? min_ : (v > kFloatMax ? kFloatMax : v); }
    void SetMin(float v) { min_ = v; }

    LimitedFloat operator+(float x) const {
        LimitedFloat copy = *this;
        copy.current_ = Clamp(current_ + x);
        return copy;
    }

    static void Describe(eng::StructBuilder<LimitedFloat>& b) {
        b.Field("current", &LimitedFloat::current_);
        b.Field("min", &LimitedFloat::min_);
        b.Field("max", &LimitedFloat::max_);
    }

    float min_ = -kFloatMax;
    float max_ = kFloatMax;
    float current_ = 0;

private:
    float Clamp(float v) const { return v < min_ ? min_ : (v > max_ ? max_ : v); }
};

}  // namespace game
