/*
 * Runs an enemy's health bar from spawn to removal. Start finds the character in the parents and
 * fills both sliders, then Update faces the camera and copies the character's health into the bar.
 * Damage lowers the bar at once and adds the hit to a burst, while the DamageDelay coroutine walks
 * the trailing slider down behind it. The two share inDelay and burstDamage: hits that land while
 * the trail moves join the burst on the label.
 */
#include "game/ai/v_SpriteHealth.h"

#include "game/ai/v_BarSlider.h"
#include "game/combat/vCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Rounds the size first and adds the sign last, since a minus would use up one of the two padded
// places: 4.6 gives "05", -5 gives "-05", and -0.4 rounds to zero and gives "00" without a sign.
std::string v_SpriteHealth::FormatBurst(float damage) {
    const double whole = std::round(std::fabs(static_cast<double>(damage)));
    std::string digits = fmt::format("{:02.0f}", whole);
    return damage < 0 && whole != 0 ? "-" + digits : digits;
}

float v_SpriteHealth::ScaleAt(float distance) const {
    // Size on screen goes with scale over distance, so scaling by distance / nearDistance holds it
    // steady: with nearDistance 4, a camera 2 m away gives 0.5. The first test also keeps a zero
    // nearDistance out of the division.
    if (nearDistance <= 0 || distance >= nearDistance) return 1;
    // Not to nothing: a bar the camera passes through stays a bar.
    return std::max(distance / nearDistance, 0.05f);
}

void v_SpriteHealth::Start() {
    // Kept before Update first rescales the bar, as every later scale is worked out from it.
    ownScale_ = transform()->localScale();
    iChar = GetComponentInParent<vCharacter>();
    vCharacter* c = iChar.Get();
    if (!c) {
        eng::Log::Warning("The character must have a ICharacter Interface");
        eng::Destroy(gameObject());
        return;
    }
    for (v_BarSlider* s : {healthSlider.Get(), damageDelay.Get()})
        if (s) {
            // The range has to grow before the value: SetValue clamps, so with the default maximum
            // of 1 a health of 100 would stop at 1.
            s->SetMaxValue(c->maxHealth);
            s->SetValue(s->maxValue);
        }
    if (eng::Text* t = damageCounter.Get()) t->text = "";
}

void v_SpriteHealth::Update() {
    if (eng::Camera* cam = eng::Camera::main()) {
        eng::Transform* self = transform();
        eng::Transform* eye = cam->transform();
        // The camera's position is read again only once its transform changed (stamps are
        // unique, so a camera made where another was freed never matches the kept one).
        const uint64_t eyeChange = eye->changeCount();
        const uint64_t selfChange = self->changeCount();
        if (eye != eye_ || eyeChange != eyeChange_ || selfChange != facedChange_) {
            eye_ = eye;
            eyeChange_ = eyeChange;
            const eng::Vec3 to = eye->position();
            if (to != facedTo_ || selfChange != facedChange_) {
                // Taken from ownScale_ and not from the current scale, or the shrinking would
                // compound at each turn.
                const eng::Vec3 scale = ownScale_ * ScaleAt(glm::length(to - self->position()));
                if (scale != self->localScale()) self->SetLocalScale(scale);
                self->LookAt(to, eng::math::Up());
                facedTo_ = to;
                // Read after the scale and rotation are written, so that the bar's own changes
                // don't count as movement in the next frame.
                facedChange_ = self->changeCount();
            }
        }
    }
    vCharacter* c = iChar.Get();
    if (!c || c->currentHealth <= 0) {
        eng::Destroy(gameObject());
        return;
    }
    // The bar shows the health already: setting it again would move nothing.
    if (v_BarSlider* s = healthSlider.Get(); s && s->value != c->currentHealth) s->SetValue(c->currentHealth);
}

void v_SpriteHealth::Damage(float value) {
    v_BarSlider* health = healthSlider.Get();
    if (!health) {
        eng::Destroy(this);
        return;
    }
    // The slider stops at its minimum but the burst doesn't: a hit of 30 on a bar with 10 left
    // still adds 30 to the label.
    health->SetValue(health->value - value);
    burstDamage += value;
    eng::Text* label = damageCounter.Get();
    if (!label) {
        eng::Destroy(this);
        return;
    }
    label->text = FormatBurst(burstDamage);
    // The running coroutine reads the health slider anew each round, so it chases the lower value
    // without a second one being started.
    if (inDelay) return;
    if (!damageDelay) {
        eng::Destroy(this);
        return;
    }
    StartCoroutine(DamageDelay());
}

eng::Routine v_SpriteHealth::DamageDelay() {
    inDelay = true;
    for (;;) {
        v_BarSlider* trail = damageDelay.Get();
        v_BarSlider* health = healthSlider.Get();
        // With a step of 1, a hit of 30 on a full bar of 100 takes the trail from 100 to 70 in 30
        // rounds. A step that isn't positive gets there in one.
        if (!trail || !health || trail->value <= health->value) break;
        trail->SetValue(smoothDamageDelay > 0 ? trail->value - smoothDamageDelay : health->value);
        co_await eng::NextFrame{};
    }
    // Cleared before the label's wait, so a hit during that wait opens a new burst counted from 0.
    inDelay = false;
    burstDamage = 0;
    co_await eng::Seconds(damageCounterTimer);
    if (eng::Text* label = damageCounter.Get()) label->text = "";
}

STORMCAPE_REGISTER(v_SpriteHealth) {
    r.Field("iChar", &v_SpriteHealth::iChar);
    r.Field("healthSlider", &v_SpriteHealth::healthSlider);
    r.Field("damageDelay", &v_SpriteHealth::damageDelay);
    r.Field("smoothDamageDelay", &v_SpriteHealth::smoothDamageDelay);
    r.Field("damageCounter", &v_SpriteHealth::damageCounter);
    r.Field("damageCounterTimer", &v_SpriteHealth::damageCounterTimer);
    r.Field("nearDistance", &v_SpriteHealth::nearDistance);
    r.Op("Damage", &v_SpriteHealth::Damage);
}

}  // namespace Kestrova
