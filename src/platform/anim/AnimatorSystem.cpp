#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace eng {

void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    if (running_)
        *it = nullptr;  // compacted once the run is over
    else
        animators_.erase(it);
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::Run(bool physics, float dt) {
    running_ = true;
    // Animators enabled during the run (spawned by a notice) start with the next one.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || (a->updateMode == AnimatorUpdateMode::AnimatePhysics) != physics) continue;
        // A callable animator is on no object being destroyed: the flag shares a cache line with
        // what the step reads, where the object's own flag would cost a line of its own.
        if (!a->callable() && (a->DestroyRequested() || a->gameObject()->DestroyRequested())) continue;
        a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : dt);
    }
    running_ = false;
    std::erase(animators_, nullptr);
}

void AnimatorSystem::FixedStep(float dt) { Run(true, dt); }
void AnimatorSystem::AfterRoutines(float dt) { Run(false, dt); }

}  // namespace eng
