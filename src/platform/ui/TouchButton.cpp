/*
 * Passes pointer presses to Input as a named button; held_ keeps press and release paired, whether
 * the pointer lifts or the component is disabled.
 */
#include "platform/ui/TouchButton.h"

#include "platform/input/Input.h"
#include "platform/scene/Registry.h"

#include <cstdint>

namespace eng {

// Built from this object's address, so two buttons alive together with the same input name use
// different sources.
std::string TouchButton::Source() const { return "touch:" + std::to_string(reinterpret_cast<uintptr_t>(this)); }

void TouchButton::OnPointerDown(const PointerEvent&) {
    if (input.empty() || held_) return;
    held_ = true;
    heldName_ = input;  // released under the same name even if the field changes meanwhile
    Input::SetButton(heldName_, true, Source());
}

void TouchButton::Release() {
    if (!held_) return;
    held_ = false;
    Input::SetButton(heldName_, false, Source());
}

void TouchButton::OnPointerUp(const PointerEvent&) { Release(); }
void TouchButton::OnDisable() { Release(); }

STORMCAPE_REGISTER(TouchButton) { r.Field("input", &TouchButton::input); }

}  // namespace eng
