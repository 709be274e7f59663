#pragma once
// Launches a low- or high-detail effect from its object with a push, at normal or half game
// speed (half speed slows every timer and the physics of the whole game until normal is
// pressed). The object `Anim` is hidden 2.5 s after the script starts. A launcher switched
// off launches nothing (the time scale is still set).
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace eng

namespace game {

class LaunchEffect : public eng::Behaviour {
public:
    float thrust = 0;
    eng::Vec3 Dir{0, 0, 1};
    eng::Ref<eng::GameObject> FxPrefabLOW, FxPrefabHIGH;  // templates with a body and a mesh
    eng::Ref<eng::GameObject> Anim;
    eng::Ref<eng::Rigidbody> launchedBody;
    eng::Ref<eng::MeshRenderer> launchedRenderer;

    void LaunchNormal(bool high);
    void LaunchSlow(bool high);

    void Start() override;

private:
    void Launch(bool high);
};

}  // namespace game
