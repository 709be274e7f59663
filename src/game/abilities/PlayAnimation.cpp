#include "game/abilities/PlayAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

namespace game {

void PlayAnimation::Start() {
    PlayIt();
    StartCoroutine(ReplayAfterDelay());
}

void PlayAnimation::PlayIt() {
    if (auto* a = GetComponent<eng::Animator>()) a->Play(AnimationName);
}

eng::Routine PlayAnimation::ReplayAfterDelay() {
    // One routine looping stands for the chain of restarts: it ends with the object too.
    for (;;) {
        co_await eng::Seconds(5);
        PlayIt();
    }
}

STORMCAPE_REGISTER(PlayAnimation) { r.Field("AnimationName", &PlayAnimation::AnimationName); }

}  // namespace game
