/*
 * Turns a pointer drag into two input axis values. OnDrag measures the travel from the centre of
 * the rectangle, caps it at full range, moves the knob and feeds the value left after the dead
 * zone. Release returns the knob and feeds zero, and Update calls it when the image is hidden
 * during a drag.
 */
#include "platform/ui/Joystick.h"

#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cstdint>

namespace eng {

Vec2 Joystick::ApplyDeadZone(Vec2 travel, float deadZone) {
    float m = glm::length(travel);
    if (m > 1) {
        travel /= m;
        m = 1;
    }
    float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (m <= dz) return {0, 0};
    // Rescales so that output starts from 0 at the edge of the zone: with a zone of 0.2, travel
    // 0.6 gives 0.4 / 0.8 = 0.5, and 1 stays 1.
    return travel * ((m - dz) / (1 - dz) / m);
}

std::string Joystick::AxisX() const {
    if (!horizontalAxis.empty()) return horizontalAxis;
    return CompareTag("joy2") ? inputs::kMouseX : inputs::kHorizontal;
}
std::string Joystick::AxisY() const {
    if (!verticalAxis.empty()) return verticalAxis;
    return CompareTag("joy2") ? inputs::kMouseY : inputs::kVertical;
}

RectTransform* Joystick::Knob() const {
    if (knob) return knob.Get();
    for (Transform* c : transform()->children())
        if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

void Joystick::Feed(Vec2 v) {
    value_ = v;
    // A copied component would carry the original's source, so the owner check gives it its own
    // id.
    if (source_.owner != this)
        source_ = {this, Input::Id("joystick:" + std::to_string(reinterpret_cast<uintptr_t>(this)))};
    Input::SetAxis(Input::Id(AxisX()), v.x, source_.id);
    Input::SetAxis(Input::Id(AxisY()), v.y, source_.id);
}

void Joystick::OnDrag(const PointerEvent& e) {
    auto* img = GetComponent<Image>();
    if (!img || !img->isActiveAndEnabled()) {  // hidden while held: let go and stay still
        Release();
        return;
    }
    RectTransform* k = Knob();
    if (!dragging_) {
        dragging_ = true;
        // Saved only on the first event of a drag; later the knob has already moved.
        if (k) knobRest_ = k->anchoredPosition;
    }
    float scale = std::max(e.scale, 1e-4f);
    // Without a set range, half the shorter side is used: 200 x 160 at scale 2 gives 40 units.
    float range = movementRange > 0 ? movementRange : 0.5f * std::min(e.rect.w, e.rect.h) / scale;
    if (range <= 0) return;
    Vec2 travel = (e.position - e.rect.center()) / scale / range;
    float m = glm::length(travel);
    if (m > 1) travel /= m;
    if (k) k->anchoredPosition = knobRest_ + travel * range;
    Feed(ApplyDeadZone(travel, deadZone));
}

void Joystick::Release() {
    if (!dragging_) return;
    dragging_ = false;
    if (RectTransform* k = Knob()) k->anchoredPosition = knobRest_;
    Feed({0, 0});
}

void Joystick::Update() {
    auto* img = GetComponent<Image>();
    if (dragging_ && (!img || !img->isActiveAndEnabled())) Release();
}

STORMCAPE_REGISTER(Joystick) {
    r.Field("horizontalAxis", &Joystick::horizontalAxis);
    r.Field("verticalAxis", &Joystick::verticalAxis);
    r.Field("movementRange", &Joystick::movementRange);
    r.Field("deadZone", &Joystick::deadZone);
    r.Field("knob", &Joystick::knob);
}

}  // namespace eng
