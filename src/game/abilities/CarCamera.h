#pragma once
// The car form's camera: trails the car from behind and above, easing after it, and looks at
// a point over its roof.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace eng {
class Transform;
}

namespace game {

class CarCamera : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> target;  // the car
    float distance = 7;
    float height = 3;
    float lookHeight = 1;
    float follow = 5;  // per second

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place(float t);
};

}  // namespace game
