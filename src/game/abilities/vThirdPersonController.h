#pragma once
// The hero's controller: the motor plus what the game adds on top of it. Each physics step it
// gates the on-screen controls by ground contact: on the ground the power buttons work and the
// flying buttons are dark; in the air the power buttons cannot be pressed (button 3 is hidden),
// the fly button shows, the climb and descend buttons too once flying, and the two parts the
// hero wears only in the air appear.
#include "game/character/vThirdPersonMotor.h"

namespace eng {
class GameObject;
}

namespace Kestrova {

class vThirdPersonController : public vThirdPersonMotor {
public:
    eng::Ref<eng::GameObject> Fly_button;  // its image is switched
    eng::Ref<eng::GameObject> Fly_buttons_Up, Fly_buttons_Down;
    eng::Ref<eng::GameObject> mobile_inputs;           // the on-screen ground controls
    eng::Ref<eng::GameObject> power1, power2, power4;  // interactable only on the ground
    eng::Ref<eng::GameObject> power3;                  // shown only on the ground
    eng::Ref<eng::GameObject> part1, part2;            // tagged "part_1", "part_2"; shown only in the air

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Kestrova
