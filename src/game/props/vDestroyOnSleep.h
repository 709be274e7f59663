#pragma once
// On a piece of a broken prop: once the piece lies still (its body asleep), its body and volume
// go and the piece stays where it came to rest as scenery. A piece that never settles gives up
// its physics after maxAwakeTime anyway, so a heap of debris cannot keep the solver busy.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace eng {
class Collider;
class Rigidbody;
}  // namespace eng

namespace Kestrova {

class vDestroyOnSleep : public eng::Behaviour {
public:
    static constexpr float kCheckInterval = 2;  // seconds between looks at the body
    float maxAwakeTime = 10;                    // seconds; < 0 waits for sleep however long

    void Start() override;
    bool physicsRemoved() const { return removed_; }

private:
    eng::Routine SleepRoutine();
    void RemovePhysics();

    eng::Ref<eng::Rigidbody> body_;
    eng::Ref<eng::Collider> collider_;
    bool removed_ = false;
};

}  // namespace Kestrova
