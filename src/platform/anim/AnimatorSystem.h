#pragma once
// Steps every enabled animator of a world: per frame after Update and routines (normal and
// unscaled-time animators), or per fixed step (physics animators), in the order they were enabled.
#include "platform/core/World.h"

#include <vector>

namespace eng {

class Animator;

class AnimatorSystem final : public WorldSystem {
public:
    // Before other systems in a phase, so physics sees this step's animation state.
    int Order() const override { return -50; }
    void FixedStep(float dt) override;
    void AfterRoutines(float dt) override;

    // Animators call these as they are enabled, disabled or destroyed.
    void Add(Animator* a);
    void Remove(Animator* a);
    size_t count() const;

private:
    void Run(bool physics, float dt);
    std::vector<Animator*> animators_;  // null where one left during a run
    bool running_ = false;
};

}  // namespace eng
