#pragma once
// The game's input names and the device bindings that feed them, in one place: combat,
// abilities and menus read the names from here; the SDL devices read the tables.
// Key names are SDL scancode names ("A", "Space", "Left Ctrl"); pad names are SDL game
// controller names ("a" is the south button, "dpup", "leftshoulder", "start", ...).
#include <string_view>
#include <vector>

namespace eng::inputs {

inline constexpr const char* kHorizontal = "Horizontal";  // axis, -1 left .. 1 right
inline constexpr const char* kVertical = "Vertical";      // axis, -1 back .. 1 forward
inline constexpr const char* kMouseX = "Mouse X";         // axis, pointer or right stick motion this frame
inline constexpr const char* kMouseY = "Mouse Y";
inline constexpr const char* kScrollWheel = "Mouse ScrollWheel";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kFire1 = "Fire1";  // attack
inline constexpr const char* kFire2 = "Fire2";  // strong attack
inline constexpr const char* kBlock = "Block";
inline constexpr const char* kRoll = "Roll";
inline constexpr const char* kSprint = "Sprint";
inline constexpr const char* kCrouch = "Crouch";
inline constexpr const char* kFly = "Fly";          // take off in the air, or land
inline constexpr const char* kFlyUp = "FlyUp";      // climb while flying
inline constexpr const char* kFlyDown = "FlyDown";  // descend while flying
inline constexpr const char* kPower1 = "Power1";
inline constexpr const char* kPower2 = "Power2";
inline constexpr const char* kPower3 = "Power3";
inline constexpr const char* kPower4 = "Power4";
inline constexpr const char* kPick = "Pick";            // lift the car the hero stands by
inline constexpr const char* kAction = "Action";        // use what is in reach (pick a weapon up)
inline constexpr const char* kDropRight = "DropRight";  // drop the right-hand weapon
inline constexpr const char* kDropLeft = "DropLeft";    // drop the shield
inline constexpr const char* kHolster = "Holster";      // carried weapons: to the holster and back
inline constexpr const char* kTransform = "Transform";  // into the car and back
inline constexpr const char* kPause = "Pause";
inline constexpr const char* kSubmit = "Submit";  // menus: press the focused button
inline constexpr const char* kCancel = "Cancel";
// Menu focus moves (arrow keys, d-pad).
inline constexpr const char* kUiLeft = "UI Left";
inline constexpr const char* kUiRight = "UI Right";
inline constexpr const char* kUiUp = "UI Up";
inline constexpr const char* kUiDown = "UI Down";

struct KeyBinding {
    const char* key;    // SDL scancode name
    const char* input;  // named button
};
struct KeyAxisBinding {
    const char* negative;
    const char* positive;
    const char* axis;
};
struct MouseBinding {
    int button;  // 0 left, 1 right, 2 middle
    const char* input;
};
struct PadButtonBinding {
    const char* button;  // SDL game controller button name
    const char* input;
};
struct PadAxisBinding {
    const char* axis;  // SDL game controller axis name: "leftx", "lefty", "rightx", "righty"
    const char* input;
    float scale;  // stick (-1..1, y up) times this; pointer-like axes are per-frame motion
};
struct PadTriggerBinding {
    const char* axis;  // "lefttrigger", "righttrigger": pressed past half travel
    const char* input;
};

// The default tables; what the player chose over them is in Controls.h.
const std::vector<KeyBinding>& KeyBindings();
const std::vector<KeyAxisBinding>& KeyAxisBindings();
const std::vector<MouseBinding>& MouseBindings();
const std::vector<PadButtonBinding>& PadButtonBindings();
const std::vector<PadAxisBinding>& PadAxisBindings();
const std::vector<PadTriggerBinding>& PadTriggerBindings();

// Pointer motion to "Mouse X"/"Mouse Y" per pixel, and wheel notches to "Mouse ScrollWheel".
inline constexpr float kMousePerPixel = 0.1f;
inline constexpr float kWheelPerNotch = 0.1f;
// Stick travel below this is rest (radial, as a fraction of full travel).
inline constexpr float kStickDeadZone = 0.2f;

// Every input name a binding feeds, each once (for settings screens and checks).
std::vector<std::string_view> BoundInputNames();

}  // namespace eng::inputs
