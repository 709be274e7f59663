/*
 * Turns the object by small sine-driven steps at a fixed pace while it is on screen. Start sets
 * the pace and the phases; becoming visible sets onScreen and starts RotateLoop, which tests that
 * flag before each step and ends once it is cleared.
 */
#include "game/abilities/RandomRotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace game {

void RandomRotate::Start() {
    // The clamp to 1 keeps a zero or negative fps from dividing by zero or waiting a negative
    // time.
    stepTime = 1.0f / static_cast<float>(std::max(fps, 1));
    phaseX = static_cast<float>(eng::Random::Range(0, 10));
    phaseY = static_cast<float>(eng::Random::Range(0, 10));
    phaseZ = static_cast<float>(eng::Random::Range(0, 10));
}

void RandomRotate::OnBecameVisible() {
    onScreen = true;
    StartCoroutine(RotateLoop());
}

void RandomRotate::OnBecameInvisible() { onScreen = false; }

eng::Vec3 RandomRotate::StepAngles(float t) const {
    // With fps 30 and x 100 a step peaks at 100 / 30, about 3.3 degrees.
    return {stepTime * std::sin(t + phaseX) * static_cast<float>(x),
            stepTime * std::sin(t + phaseY) * static_cast<float>(y),
            stepTime * std::sin(t + phaseZ) * static_cast<float>(z)};
}

eng::Routine RandomRotate::RotateLoop() {
    while (onScreen) {
        // Clearing isRotate skips the turn but keeps the loop alive, so setting it again resumes
        // the motion.
        if (isRotate) transform()->Rotate(StepAngles(static_cast<float>(eng::Time::time())));
        co_await eng::Seconds(stepTime);
    }
}

STORMCAPE_REGISTER(RandomRotate) {
    r.Field("isRotate", &RandomRotate::isRotate);
    r.Field("fps", &RandomRotate::fps);
    r.Field("x", &RandomRotate::x);
    r.Field("y", &RandomRotate::y);
    r.Field("z", &RandomRotate::z);
}

}  // namespace game
