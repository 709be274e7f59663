#pragma once
// The hero's input component: reads the named controls (GenericInput) and drives the motor on
// the same object. Per frame: the motor's UpdateMotor and UpdateAnimator in Update, the
// controls in LateUpdate (InputHandle; skipped while lockInput is set or the game is paused at
// a time scale of 0); per physics step: the motor's ControlLocomotion, AirControl and FlyAirControl.
// Movement is relative to the main camera's yaw (the object tagged "MainCamera").
#include "game/character/GenericInput.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace eng {
class Transform;
}

namespace Kestrova {

class vThirdPersonMotor;

class vThirdPersonInput : public eng::Behaviour {
public:
    GenericInput horizontalInput{"Horizontal", "LeftAnalogHorizontal", "Horizontal"};
    GenericInput verticalInput{"Vertical", "LeftAnalogVertical", "Vertical"};
    GenericInput jumpInput{"Space", "A", "Jump"};
    GenericInput rollInput{"Q", "B", "Roll"};
    GenericInput strafeInput{"Strafe", "Strafe", "Strafe"};
    GenericInput sprintInput{"LeftShift", "LeftStickClick", "Sprint"};
    GenericInput crouchInput{"C", "Y", "Crouch"};
    GenericInput flyInput{"Fly", "Fly", "Fly"};
    GenericInput flyUpInput{"FlyUp", "FlyUp", "FlyUp"};
    GenericInput flyDownInput{"FlyDown", "FlyDown", "FlyDown"};

    bool lockInput = false;                  // no control is read; the motor keeps running
    eng::Ref<vThirdPersonMotor> controller;  // the motor on this object, found at start
    eng::Ref<eng::Transform> cameraMain;     // found by the "MainCamera" tag while missing

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    // One frame of controls: movement, sprint, crouch, strafe, jump, roll, flight (none, and no
    // movement left over, while the hero is dead).
    virtual void InputHandle();
    void MoveCharacter();
    void SprintInput();
    void CrouchInput();
    void StrafeInput();
    void JumpInput();
    void RollInput();
    void FlyInput();
    bool InputAllowed() const;
};

}  // namespace Kestrova
