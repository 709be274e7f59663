#pragma once
// A named control with one name per device: keyboard, joystick and mobile (the on-screen
// button). Every device feeds the platform's named inputs (input/Bindings.h), so each device
// name is first translated to the platform input it stands for ("Mouse0" and "RB" are both
// "Fire1"); a name the table does not know is read as a platform input of that very name,
// which lets scene data and scripts use new names without code.
#include "platform/input/Input.h"

#include <array>
#include <string>

namespace eng {
template <class S>
class StructBuilder;
}

namespace Kestrova {

struct GenericInput {
    GenericInput() = default;
    GenericInput(std::string keyboard, std::string joystick, std::string mobile)
        : keyboard(std::move(keyboard)), joystick(std::move(joystick)), mobile(std::move(mobile)) {}

    std::string keyboard;
    std::string joystick;
    std::string mobile;

    bool GetButtonDown() const;  // pressed this frame on any device
    bool GetButton() const;      // held on any device
    bool GetButtonUp() const;    // released this frame
    // The strongest reading among the devices' axes, -1..1 for sticks and keys.
    float GetAxis() const;

    // The platform input a device name stands for.
    static std::string PlatformName(const std::string& deviceName);

    // Gamepad rumble requests, in seconds. No device rumbles yet; the request is kept for one
    // that can, and counted so the game's side can be checked.
    static void Vibrate(float seconds);
    static float vibrationSeconds() { return vibration_; }
    static int vibrationRequests() { return vibrationRequests_; }
    static void ResetVibration() { vibration_ = 0, vibrationRequests_ = 0; }

    static void Describe(eng::StructBuilder<GenericInput>& b);

private:
    // The platform inputs the three device names stand for, looked up once per name: a read
    // then costs no string work. Kept with the names it was made from, so a changed field is
    // looked up again; an input first seen in a read is interned then.
    struct Resolved {
        std::string from;
        eng::InputId id;
    };
    std::array<eng::InputId, 3> Ids() const;
    mutable Resolved resolved_[3];

    static inline float vibration_ = 0;
    static inline int vibrationRequests_ = 0;
};

}  // namespace Kestrova
