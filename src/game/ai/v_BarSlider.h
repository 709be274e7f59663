#pragma once
// A slider drawn in the world: `value` between minValue and maxValue sets the x scale of the
// fill object, which shrinks toward its left end (-x). Made for the enemies' health bars: the
// fill is a thin box (a MeshRenderer primitive) under the bar object.
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

namespace Kestrova {

class v_BarSlider : public eng::Behaviour {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 1;                // read freely; change it with SetValue to keep it in range
    float fullWidth = 1;            // metres: the fill's local x scale (and span) when full
    eng::Ref<eng::Transform> fill;  // the child scaled (centred at local x 0 when full); may be empty

    // Clamped to [minValue, maxValue]; the fill follows at once.
    void SetValue(float v);
    // Keeps value inside the new range.
    void SetMaxValue(float m);
    // (value - min) / (max - min); 0 when the range is empty.
    float normalizedValue() const;

    void Awake() override;

private:
    void Apply();
};

}  // namespace Kestrova
