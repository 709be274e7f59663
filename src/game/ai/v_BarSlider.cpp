#include "game/ai/v_BarSlider.h"

#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

void v_BarSlider::SetValue(float v) {
    // A NaN from a broken caller must not poison the bar.
    value = v == v ? std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)) : minValue;
    Apply();
}

void v_BarSlider::SetMaxValue(float m) {
    maxValue = m;
    SetValue(value);
}

float v_BarSlider::normalizedValue() const {
    const float span = maxValue - minValue;
    return span > 0 ? eng::math::Clamp01((value - minValue) / span) : 0.0f;
}

void v_BarSlider::Awake() { SetValue(value); }

void v_BarSlider::Apply() {
    eng::Transform* f = fill.Get();
    if (!f) return;
    const float n = normalizedValue();
    eng::Vec3 s = f->localScale();
    eng::Vec3 p = f->localPosition();
    s.x = fullWidth * n;
    p.x = -fullWidth * (1 - n) * 0.5f;  // the left end stays where it was
    // Only a real change moves the fill (and marks it and its children for a new world pose).
    if (s != f->localScale()) f->SetLocalScale(s);
    if (p != f->localPosition()) f->SetLocalPosition(p);
}

STORMCAPE_REGISTER(v_BarSlider) {
    r.Field("minValue", &v_BarSlider::minValue);
    r.Field("maxValue", &v_BarSlider::maxValue);
    r.Field("value", &v_BarSlider::value);
    r.Field("fullWidth", &v_BarSlider::fullWidth);
    r.Field("fill", &v_BarSlider::fill);
    r.Op("SetValue", &v_BarSlider::SetValue);
}

}  // namespace Kestrova
