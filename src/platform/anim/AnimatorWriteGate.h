#pragma once
// Skips a pass of parameter writes that would change nothing: the same values into the same
// animator, whose parameters nobody changed since a pass that itself changed nothing. Any other
// value, another animator, or a parameter change by any writer (a script, a controller load)
// lets the next pass through.
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace eng {

template <class Values>
class AnimatorWriteGate {
public:
    // True when writing `v` into `a` now would change nothing.
    bool Unchanged(const Animator* a, const Values& v) const {
        return a == settled_.Get() && v == values_ && a->parameterChanges() == changes_;
    }
    // After a pass that wrote `v` into `a`; `before` is a->parameterChanges() from before it.
    void Wrote(Animator* a, const Values& v, uint64_t before) {
        settled_ = a->parameterChanges() == before ? a : nullptr;
        values_ = v;
        changes_ = a->parameterChanges();
    }

private:
    Ref<Animator> settled_;
    Values values_{};
    uint64_t changes_ = 0;
};

}  // namespace eng
