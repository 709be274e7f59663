/*
 * Holds the default device tables and flattens them into one list of input names. Each accessor
 * fills a function-local static on its first call and returns that same table afterwards. Key and
 * pad button rows come from Controls.cpp with no player choices applied; axes, mouse buttons and
 * triggers are written out here.
 */
#include "platform/input/Bindings.h"

#include "platform/input/Controls.h"

#include <algorithm>

namespace eng::inputs {

// The defaults: the fixed bindings plus every control's default (the tables are in Controls.cpp).
const std::vector<KeyBinding>& KeyBindings() {
    static const ControlChoices none;
    static const std::vector<KeyBinding> t = KeyBindingsFor(none);
    return t;
}

// ReservedReason refuses both keys of each row as movement keys, so a row added here also takes
// its keys away from rebinding.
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
    static const ControlChoices none;
    static const std::vector<PadButtonBinding> t = PadButtonBindingsFor(none);
    return t;
}

// At scale 2 a fully pushed right stick gives 2.0, as much as 20 pixels of pointer travel at
// kMousePerPixel 0.1.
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
    // No table feeds the scroll wheel, so it is added by hand. The mouse axes already came in with
    // the right stick, and add drops the repeats.
    add(kMouseX);
    add(kMouseY);
    add(kScrollWheel);
    return out;
}

}  // namespace eng::inputs
