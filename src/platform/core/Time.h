#pragma once
// Game time. Game time is real time scaled by timeScale; each frame's real time is capped
// at 1/3 s. Inside a fixed step, deltaTime reads as the fixed step and time as fixedTime.
#include <cstdint>

namespace eng {

class Time {
public:
    static float deltaTime();                              // seconds of game time this frame (or this fixed step)
    static float unscaledDeltaTime();                      // seconds of real time this frame
    static float fixedDeltaTime() { return fixedDelta_; }  // 0.02 s
    static double time();                                  // game seconds since start, at the start of this frame
    static double unscaledTime();                          // real seconds since start, at the start of this frame
    static double fixedTime() { return fixedTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s);  // clamped to >= 0
    static int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixed_; }
    // How far (0..1 of a fixed step) this frame's game time runs past the last fixed step;
    // drawing uses it to show bodies between their last two steps.
    static float fixedStepFraction() { return fixedFraction_; }

    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    // Driven by the world only.
    static void Reset();
    static void BeginFrame(double realDelta);  // advances clocks by the previous frame
    static void BeginFixed(double stepStart);
    static void EndFixed();
    static void SetFixedStepFraction(float f);

private:
    static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    static inline float delta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02f, timeScale_ = 1.0f;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixed_ = false;
    static inline float fixedFraction_ = 0;
    static inline double pendingGame_ = 0, pendingReal_ = 0;
};

}  // namespace eng
