/*
 * Passes the player's controls to the motor and gives the motor its turn to run. Update hands over
 * the camera reference and then steps the motor, FixedUpdate runs its physics side, and LateUpdate
 * reads the controls last, so what is read there reaches UpdateMotor on the following frame.
 * Everything goes through the controller reference, and without one each of these callbacks does
 * nothing.
 */
#include "game/character/vThirdPersonInput.h"

#include "game/character/vThirdPersonMotor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void vThirdPersonInput::Start() {
    // A controller that is already assigned is kept; the lookup only fills an empty one.
    if (!controller) controller = GetComponent<vThirdPersonMotor>();
}

void vThirdPersonInput::Update() {
    vThirdPersonMotor* cc = controller.Get();
    if (!cc) return;
    // The search repeats each frame until a camera turns up, so one that appears after the hero is
    // still picked up.
    if (!cameraMain)
        if (eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera")) cameraMain = cam->transform();
    // Rewritten every frame before UpdateMotor, so a rotateReference set on the motor elsewhere
    // does not last while this component runs.
    cc->rotateReference = cameraMain;
    cc->UpdateMotor();
    cc->UpdateAnimator();
}

void vThirdPersonInput::FixedUpdate() {
    vThirdPersonMotor* cc = controller.Get();
    if (!cc) return;
    cc->ControlLocomotion();
    cc->AirControl();
    cc->FlyAirControl();
}

void vThirdPersonInput::LateUpdate() {
    if (!controller || !InputAllowed()) return;
    InputHandle();
}

bool vThirdPersonInput::InputAllowed() const { return !lockInput && eng::Time::timeScale() > 0; }

// Uses controller unchecked: LateUpdate has tested it, and any other caller must do the same.
void vThirdPersonInput::InputHandle() {
    if (controller->isDead) {
        controller->input = {0, 0};  // a fallen hero takes no orders
        return;
    }
    // Movement comes first, so the motor's input already holds this frame's axes when the action
    // calls below run.
    MoveCharacter();
    SprintInput();
    CrouchInput();
    StrafeInput();
    JumpInput();
    RollInput();
    FlyInput();
}

void vThirdPersonInput::MoveCharacter() { controller->input = {horizontalInput.GetAxis(), verticalInput.GetAxis()}; }

// Only the press is sent. The motor itself calls Sprint(false) every frame from
// UpdateLocomotionState.
void vThirdPersonInput::SprintInput() {
    if (sprintInput.GetButtonDown()) controller->Sprint(true);
}
void vThirdPersonInput::CrouchInput() {
    if (crouchInput.GetButtonDown()) controller->Crouch();
}
void vThirdPersonInput::StrafeInput() {
    if (strafeInput.GetButtonDown()) controller->Strafe();
}
void vThirdPersonInput::JumpInput() {
    if (jumpInput.GetButtonDown()) controller->Jump();
}
void vThirdPersonInput::RollInput() {
    if (rollInput.GetButtonDown()) controller->Roll();
}

void vThirdPersonInput::FlyInput() {
    if (flyInput.GetButtonDown()) controller->Fly();
    // Each button passes its direction while held and 0 on release.
    if (flyUpInput.GetButtonDown()) controller->ChangeFlyDirection(1);
    if (flyDownInput.GetButtonDown()) controller->ChangeFlyDirection(-1);
    if (flyUpInput.GetButtonUp() || flyDownInput.GetButtonUp()) controller->ChangeFlyDirection(0);
}

STORMCAPE_REGISTER(vThirdPersonInput) {
    r.Field("horizontalInput", &vThirdPersonInput::horizontalInput);
    r.Field("verticalInput", &vThirdPersonInput::verticalInput);
    r.Field("jumpInput", &vThirdPersonInput::jumpInput);
    r.Field("rollInput", &vThirdPersonInput::rollInput);
    r.Field("strafeInput", &vThirdPersonInput::strafeInput);
    r.Field("sprintInput", &vThirdPersonInput::sprintInput);
    r.Field("crouchInput", &vThirdPersonInput::crouchInput);
    r.Field("flyInput", &vThirdPersonInput::flyInput);
    r.Field("flyUpInput", &vThirdPersonInput::flyUpInput);
    r.Field("flyDownInput", &vThirdPersonInput::flyDownInput);
    r.Field("lockInput", &vThirdPersonInput::lockInput);
    r.Field("controller", &vThirdPersonInput::controller);
    r.Field("cameraMain", &vThirdPersonInput::cameraMain);
}

}  // namespace Kestrova
