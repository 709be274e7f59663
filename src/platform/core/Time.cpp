#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Time::deltaTime() { return inFixed_ ? fixedDelta_ : delta_; }
float Time::unscaledDeltaTime() { return unscaledDelta_; }
double Time::time() { return inFixed_ ? fixedTime_ : time_; }
double Time::unscaledTime() { return unscaledTime_; }
void Time::SetTimeScale(float s) { timeScale_ = std::max(0.0f, s); }

void Time::Reset() {
    time_ = unscaledTime_ = fixedTime_ = 0;
    delta_ = unscaledDelta_ = 0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    inFixed_ = false;
    fixedFraction_ = 0;
    pendingGame_ = pendingReal_ = 0;
}

void Time::SetFixedStepFraction(float f) { fixedFraction_ = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f; }

void Time::BeginFrame(double realDelta) {
    // A frame's clocks read the time at its start: the first frame runs at time 0,
    // and each later frame adds what the previous frame lasted.
    time_ += pendingGame_;
    unscaledTime_ += pendingReal_;
    double real = std::clamp(realDelta, 0.0, static_cast<double>(kMaxFrameTime));
    unscaledDelta_ = static_cast<float>(real);
    delta_ = static_cast<float>(real * timeScale_);
    pendingGame_ = real * timeScale_;
    pendingReal_ = real;
    ++frameCount_;
}

void Time::BeginFixed(double stepStart) {
    inFixed_ = true;
    fixedTime_ = stepStart;
}
void Time::EndFixed() { inFixed_ = false; }

}  // namespace eng
