#pragma once
#include "game/camera/DetectionTrigger.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Registry.h"

namespace game {

enum class BumperCollision { None = 0, Raycast = 1, Collider = 2 };

// Finds an obstacle close behind the target and moves the wanted camera position onto it.
class CameraBumper {
public:
    BumperCollision collisionType = BumperCollision::Raycast;
    float distanceCheck = 2.5f;  // metres
    float newCameraHeight = 1.0f;
    eng::Vec3 offset{0};
    int layerMask = ~0;  // layers the obstacle ray sees (bit per layer); all by default
    std::vector<eng::Ref<eng::GameObject>> ourIgnores;
    eng::RaycastHit hit;
    bool hasHit = false;
    eng::Ref<eng::GameObject> ourBumper;
    eng::Ref<DetectionTrigger> ourDetectionTrigger;

    // The wanted position `wanted`, corrected for an obstacle; `t` is the height blend fraction.
    eng::Vec3 AdjustPosition(eng::Transform* target, eng::Transform* camera, const eng::Vec3& wanted, float t);
    bool IsBumped(eng::Transform* target);
    void Ignore(eng::GameObject* go);
    void Unignore(eng::GameObject* go);

    static void Describe(eng::StructBuilder<CameraBumper>& b);

private:
    eng::Vec3 bumperPoint_{0};
};

}  // namespace game
