#pragma once
// A rescue destination: the first time the hero's body touches it, the rescued person is taken
// off the scene, and 2 s later the hero cheers and the clock stops; 2 s after that the mission-
// complete panel opens. Fires once per load. The rescue is an ending like a win: when the
// mission has already ended (won or failed), the touch changes nothing; when the rescue comes
// first, a later time-out or death is ignored by the level controller.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace eng {
class Animator;
class AudioSource;
}  // namespace eng

namespace game {

class Rescue_Complete : public eng::Behaviour, public eng::PhysicsListener {
public:
    static constexpr float kStepDelay = 2;  // seconds between the touch, the cheer and the panel

    eng::Ref<eng::GameObject> canvas_MC;       // the mission-complete panel
    eng::Ref<eng::GameObject> mobile_control;  // the on-screen controls
    eng::Ref<eng::AudioSource> win_sound;
    eng::Ref<eng::GameObject> rescue_person;  // hidden on arrival
    eng::Ref<eng::GameObject> Player;         // the first object tagged "Player" at start
    eng::Ref<eng::Animator> anim;             // Player's animator
    bool condition_checker = true;            // the rescue has not happened yet

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    eng::Routine RescueCompleteRoutine();
    void mission_complete();
};

}  // namespace game
