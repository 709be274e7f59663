#include "platform/input/Bindings.h"

#include <algorithm>

namespace eng::inputs {

const std::vector<KeyBinding>& KeyBindings() {
    static const std::vector<KeyBinding> t = {
        {"Space", kJump},   {"Space", kSubmit},      {"Return", kSubmit}, {"Keypad Enter", kSubmit},
        {"J", kFire1},      {"K", kFire2},           {"L", kBlock},       {"Left Ctrl", kRoll},
        {"C", kRoll},       {"Left Shift", kSprint}, {"X", kCrouch},      {"F", kFly},
        {"1", kPower1},     {"2", kPower2},          {"3", kPower3},      {"4", kPower4},
        {"Escape", kPause}, {"Backspace", kCancel},  {"Left", kUiLeft},   {"Right", kUiRight},
        {"Up", kUiUp},      {"Down", kUiDown},       {"E", kPick},        {"E", kAction},
        {"G", kDropRight},  {"V", kDropLeft},        {"H", kHolster},     {"Space", kFlyUp},
        {"R", kFlyUp},      {"Q", kFlyDown},         {"T", kTransform},
    };
    return t;
}

const std::vector<KeyAxisBinding>& KeyAxisBindings() {
    static const std::vector<KeyAxisBinding> t = {
        {"A", "D", kHorizontal},
        {"Left", "Right", kHorizontal},
        {"S", "W", kVertical},
        {"Down", "Up", kVertical},
    };
    return t;
}

const std::vector<MouseBinding>& MouseBindings() {
    static const std::vector<MouseBinding> t = {{0, kFire1}, {1, kBlock}};
    return t;
}

const std::vector<PadButtonBinding>& PadButtonBindings() {
    static const std::vector<PadButtonBinding> t = {
        {"a", kJump},
        {"a", kSubmit},
        {"b", kRoll},
        {"b", kCancel},
        {"x", kFire1},
        {"y", kFire2},
        {"leftshoulder", kBlock},
        {"rightshoulder", kFly},
        {"a", kFlyUp},
        {"b", kFlyDown},
        {"misc1", kTransform},
        {"leftstick", kSprint},
        {"rightstick", kCrouch},
        {"start", kPause},
        {"back", kCancel},
        {"dpup", kUiUp},
        {"dpdown", kUiDown},
        {"dpleft", kUiLeft},
        {"dpright", kUiRight},
        {"dpup", kPower1},
        {"dpright", kPower2},
        {"dpdown", kPower3},
        {"dpleft", kPower4},
    };
    return t;
}

const std::vector<PadAxisBinding>& PadAxisBindings() {
    static const std::vector<PadAxisBinding> t = {
        {"leftx", kHorizontal, 1.0f},
        {"lefty", kVertical, 1.0f},
        {"rightx", kMouseX, 2.0f},
        {"righty", kMouseY, 2.0f},
    };
    return t;
}

const std::vector<PadTriggerBinding>& PadTriggerBindings() {
    static const std::vector<PadTriggerBinding> t = {{"lefttrigger", kSprint}, {"righttrigger", kFire2}};
    return t;
}

std::vector<std::string_view> BoundInputNames() {
    std::vector<std::string_view> out;
    auto add = [&out](std::string_view n) {
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    };
    for (auto& b : KeyBindings()) add(b.input);
    for (auto& b : KeyAxisBindings()) add(b.axis);
    for (auto& b : MouseBindings()) add(b.input);
    for (auto& b : PadButtonBindings()) add(b.input);
    for (auto& b : PadAxisBindings()) add(b.input);
    for (auto& b : PadTriggerBindings()) add(b.input);
    add(kMouseX);
    add(kMouseY);
    add(kScrollWheel);
    return out;
}

}  // namespace eng::inputs
