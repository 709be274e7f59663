/*
 * Pulses an icon around a stored resting look, which OnEnable captures, Update works from each
 * frame and OnDisable puts back.
 */
#include "game/flow/IconHighlight.h"

#include "platform/core/Time.h"
#include "platform/scene/Registry.h"

#include <cmath>

namespace game {

void IconHighlight::OnEnable() {
    auto* rt = GetComponent<eng::RectTransform>();
    auto* img = GetComponent<eng::Image>();
    // The guard keeps a later enable from replacing the base values already stored.
    if (rt && !captured_) baseSize_ = rt->sizeDelta;
    if (img && !captured_) baseColor_ = img->color;
    captured_ = rt || img;
}

void IconHighlight::Update() {
    float phase = static_cast<float>(std::fmod(eng::Time::unscaledTime(), static_cast<double>(period)) / period);
    // Rises from 0 to 1 and back over one period: phase 0.5 gives 0.5 + 0.5 = 1, where the default
    // amplitude makes the size 1.12 times its base.
    float wave = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
    if (auto* rt = GetComponent<eng::RectTransform>()) rt->sizeDelta = baseSize_ * (1.0f + amplitude * wave);
    if (auto* img = GetComponent<eng::Image>()) {
        auto mix = [wave](float a, float b) { return a + (b - a) * wave * 0.6f; };
        img->color = {mix(baseColor_.r, glow.r), mix(baseColor_.g, glow.g), mix(baseColor_.b, glow.b), baseColor_.a};
    }
}

void IconHighlight::OnDisable() {
    if (!captured_) return;
    if (auto* rt = GetComponent<eng::RectTransform>()) rt->sizeDelta = baseSize_;
    if (auto* img = GetComponent<eng::Image>()) img->color = baseColor_;
}

STORMCAPE_REGISTER(IconHighlight) {
    r.Field("period", &IconHighlight::period);
    r.Field("amplitude", &IconHighlight::amplitude);
    r.Field("glow", &IconHighlight::glow);
}

}  // namespace game
