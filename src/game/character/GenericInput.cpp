#include "game/character/GenericInput.h"

#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/scene/Registry.h"

#include <cmath>
#include <map>

namespace Kestrova {

namespace in = eng::inputs;

std::string GenericInput::PlatformName(const std::string& deviceName) {
    // Device names the hero's controls use, and the platform input each stands for.
    static const std::map<std::string, std::string> table = {
        {"Mouse0", in::kFire1},
        {"RB", in::kFire1},
        {"Alpha1", in::kFire2},
        {"RT", in::kFire2},
        {"Mouse1", in::kBlock},
        {"LB", in::kBlock},
        {"Space", in::kJump},
        {"A", in::kJump},
        {"Q", in::kRoll},
        {"B", in::kRoll},
        {"LeftShift", in::kSprint},
        {"LeftStickClick", in::kSprint},
        {"C", in::kCrouch},
        {"Y", in::kCrouch},
        {"LeftAnalogHorizontal", in::kHorizontal},
        {"LeftAnalogVertical", in::kVertical},
        // No platform binding yet: these read inputs of their own name.
        {"Tab", "LockOn"},
        {"RightStickClick", "LockOn"},
    };
    auto it = table.find(deviceName);
    return it == table.end() ? deviceName : it->second;
}

namespace {
template <class F>
bool AnyDevice(const GenericInput& g, F test) {
    for (const std::string* n : {&g.keyboard, &g.joystick, &g.mobile})
        if (!n->empty() && test(GenericInput::PlatformName(*n))) return true;
    return false;
}
}  // namespace

bool GenericInput::GetButtonDown() const {
    return AnyDevice(*this, [](const std::string& n) { return eng::Input::GetButtonDown(n); });
}
bool GenericInput::GetButton() const {
    return AnyDevice(*this, [](const std::string& n) { return eng::Input::GetButton(n); });
}
bool GenericInput::GetButtonUp() const {
    return AnyDevice(*this, [](const std::string& n) { return eng::Input::GetButtonUp(n); });
}

float GenericInput::GetAxis() const {
    float best = 0;
    for (const std::string* n : {&keyboard, &joystick, &mobile}) {
        if (n->empty()) continue;
        float v = eng::Input::GetAxis(PlatformName(*n));
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

void GenericInput::Vibrate(float seconds) {
    vibration_ = seconds;
    ++vibrationRequests_;
}

void GenericInput::Describe(eng::StructBuilder<GenericInput>& b) {
    b.Field("keyboard", &GenericInput::keyboard);
    b.Field("joystick", &GenericInput::joystick);
    b.Field("mobile", &GenericInput::mobile);
}

}  // namespace Kestrova
