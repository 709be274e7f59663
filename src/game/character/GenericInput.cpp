#include "game/character/GenericInput.h"

#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/scene/Registry.h"

#include <array>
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

std::array<eng::InputId, 3> GenericInput::Ids() const {
    std::array<eng::InputId, 3> ids;
    const std::string* names[3] = {&keyboard, &joystick, &mobile};
    for (int i = 0; i < 3; ++i) {
        Resolved& r = resolved_[i];
        if (!r.id.valid() || r.from != *names[i]) {
            r.from = *names[i];
            r.id = names[i]->empty() ? eng::InputId{} : eng::Input::Id(PlatformName(*names[i]));
        }
        ids[i] = r.id;
    }
    return ids;
}

namespace {
template <class F>
bool AnyDevice(const std::array<eng::InputId, 3>& ids, F test) {
    for (eng::InputId id : ids)
        if (id.valid() && test(id)) return true;
    return false;
}
}  // namespace

bool GenericInput::GetButtonDown() const {
    // Nothing went down or up this frame: no device can read pressed (the hero reads a dozen
    // controls a frame). Any SetButton that presses or releases wakes the full read.
    if (!eng::Input::anyEdges()) return false;
    return AnyDevice(Ids(), [](eng::InputId id) { return eng::Input::GetButtonDown(id); });
}
bool GenericInput::GetButton() const {
    return AnyDevice(Ids(), [](eng::InputId id) { return eng::Input::GetButton(id); });
}
bool GenericInput::GetButtonUp() const {
    if (!eng::Input::anyEdges()) return false;
    return AnyDevice(Ids(), [](eng::InputId id) { return eng::Input::GetButtonUp(id); });
}

float GenericInput::GetAxis() const {
    float best = 0;
    for (eng::InputId id : Ids()) {
        if (!id.valid()) continue;
        float v = eng::Input::GetAxis(id);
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
