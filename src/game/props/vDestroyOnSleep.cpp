/*
 * Takes the physics off an object once it has settled. Start launches a coroutine that looks at
 * the body at fixed intervals and finishes in RemovePhysics.
 */
#include "game/props/vDestroyOnSleep.h"

#include "game/props/PropLayers.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void vDestroyOnSleep::Start() {
    game::props::KeepDebrisOffCharacters();
    body_ = GetComponent<eng::Rigidbody>();
    collider_ = GetComponent<eng::Collider>();
    StartCoroutine(SleepRoutine());
}

eng::Routine vDestroyOnSleep::SleepRoutine() {
    co_await eng::NextFrame{};
    float awake = 0;
    // Without a body the loop is skipped or left, and the collider is still removed below.
    while (body_) {
        co_await eng::Seconds(kCheckInterval);
        awake += kCheckInterval;
        eng::Rigidbody* b = body_;
        if (!b) break;
        // Time is counted in whole intervals of 2 seconds: a limit of 10 ends at the fifth look, a
        // limit of 5 at the third, after 6 seconds.
        if (b->IsSleeping() || (maxAwakeTime >= 0 && awake >= maxAwakeTime)) break;
    }
    RemovePhysics();
}

void vDestroyOnSleep::RemovePhysics() {
    if (eng::Rigidbody* b = body_) eng::Destroy(b);
    if (eng::Collider* c = collider_) eng::Destroy(c);
    removed_ = true;
}

STORMCAPE_REGISTER(vDestroyOnSleep) { r.Field("maxAwakeTime", &vDestroyOnSleep::maxAwakeTime); }

}  // namespace Kestrova
