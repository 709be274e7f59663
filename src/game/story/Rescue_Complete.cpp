/*
 * Turns the player's touch into a completed mission. OnCollisionEnter claims the ending from the
 * level controller and starts a coroutine that gives the win cues, stops the clock and then swaps
 * the controls for the panel. condition_checker blocks further touches once a rescue has begun.
 */
#include "game/story/Rescue_Complete.h"

#include "game/level/vGameController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace game {

using Kestrova::vGameController;

void Rescue_Complete::Start() {
    Player = eng::GameObject::FindWithTag("Player");
    anim = Player ? Player->GetComponent<eng::Animator>() : nullptr;
    condition_checker = true;
}

void Rescue_Complete::OnCollisionEnter(const eng::Collision& collision) {
    eng::GameObject* other = collision.gameObject();
    if (!other || !other->CompareTag("Player") || !condition_checker) return;
    eng::World* w = gameObject()->world();
    vGameController* controller = w ? w->FindObjectOfType<vGameController>() : nullptr;
    // The claim precedes every change, so a refused one leaves the rescued person visible and
    // condition_checker set. A scene without a controller has nothing to refuse it, and the rescue
    // goes ahead.
    if (controller && !controller->ClaimEnding(vGameController::Ending::Complete)) return;
    if (rescue_person) rescue_person->SetActive(false);
    condition_checker = false;
    eng::Log::Info("Mission Complete Level Set");
    StartCoroutine(RescueCompleteRoutine());
}

eng::Routine Rescue_Complete::RescueCompleteRoutine() {
    co_await eng::Seconds(kStepDelay);
    mission_complete();
    co_await eng::Seconds(kStepDelay);
    if (canvas_MC) canvas_MC->SetActive(true);
    if (mobile_control) mobile_control->SetActive(false);
}

// The sound and the animation are optional, but the clock stops in any case. time_run is static,
// so no controller object has to be found first.
void Rescue_Complete::mission_complete() {
    if (win_sound) win_sound->Play();
    if (anim) anim->Play("Victory11", -1, 0);
    vGameController::time_run = false;
}

STORMCAPE_REGISTER(Rescue_Complete) {
    r.Field("canvas_MC", &Rescue_Complete::canvas_MC);
    r.Field("mobile_control", &Rescue_Complete::mobile_control);
    r.Field("win_sound", &Rescue_Complete::win_sound);
    r.Field("rescue_person", &Rescue_Complete::rescue_person);
    r.Field("Player", &Rescue_Complete::Player);
    r.Field("anim", &Rescue_Complete::anim);
    r.Field("condition_checker", &Rescue_Complete::condition_checker);
    r.Op("mission_complete", &Rescue_Complete::mission_complete);
}

}  // namespace game
