#pragma once
// The health bar above an enemy, on a child object of it, turned to the main camera each
// frame. Two sliders: healthSlider follows the health, and
// damageDelay trails it after a hit, by smoothDamageDelay health points per frame; the label
// shows the damage of the current burst ("05", "30") until damageCounterTimer seconds after
// the trailing bar has caught up. The bar removes its object once its character is gone or
// its health is 0 or below. Closer to the camera than nearDistance the bar shrinks with the
// distance, so it keeps the size on screen it has at nearDistance instead of filling the view.
//
// Layout used by the enemy templates: bar object (this) > "Back" (dark box), "Delay" (a
// v_BarSlider whose fill is a pale box), "Health" (a v_BarSlider whose fill is a red box),
// "DamageCounter" (a Text).
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <string>

namespace eng {
class Text;
}

namespace Kestrova {

class vCharacter;
class v_BarSlider;

class v_SpriteHealth : public eng::Behaviour {
public:
    v_SpriteHealth() = default;

    eng::Ref<vCharacter> iChar;          // found in the parents at start
    eng::Ref<v_BarSlider> healthSlider;  // current health
    eng::Ref<v_BarSlider> damageDelay;   // trails healthSlider after a hit
    float smoothDamageDelay = 1;         // health points per frame; <= 0 catches up at once
    eng::Ref<eng::Text> damageCounter;   // damage of the current burst
    float damageCounterTimer = 1.5f;     // seconds the label stays after the trailing bar stopped
    float nearDistance = 4;              // metres; nearer, the on-screen size is held; <= 0: never

    // The share of its own size the bar is drawn at, `distance` metres from the camera.
    float ScaleAt(float distance) const;

    // A hit of `value` health points: lowers the bar, adds to the burst, shows it and starts
    // the trailing bar. Without a slider or the label the bar component removes itself.
    void Damage(float value);

    bool inDelayNow() const { return inDelay; }
    float burst() const { return burstDamage; }
    // The label text for a burst: a whole number of at least two digits ("05", "30", "-05").
    static std::string FormatBurst(float damage);

    void Start() override;
    void Update() override;

private:
    eng::Routine DamageDelay();
    bool inDelay = false;
    float burstDamage = 0;
    // The camera position the bar last turned to, and this transform's change count right
    // after: while neither moves, turning again would give the same rotation. A change count
    // no transform reaches stands for "not turned yet".
    eng::Vec3 facedTo_{0};
    uint64_t facedChange_ = UINT64_MAX;
    // The camera transform facedTo_ was read from, and its change count then.
    const eng::Transform* eye_ = nullptr;
    uint64_t eyeChange_ = UINT64_MAX;
    eng::Vec3 ownScale_{1};  // the bar's local scale as the scene gave it
};

}  // namespace Kestrova
