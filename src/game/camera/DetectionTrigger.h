#pragma once
#include "platform/core/World.h"
#include "platform/physics/PhysicsListener.h"

#include <map>
#include <vector>

namespace game {

enum class TriggerShape { Box = 0, Capsule = 1, Sphere = 2, Wheel = 3, Mesh = 4 };

// A trigger volume that remembers which bodies are inside it.
class DetectionTrigger : public eng::Behaviour, public eng::PhysicsListener {
public:
    TriggerShape colliderType = TriggerShape::Sphere;
    std::map<int, eng::Ref<eng::GameObject>> Inside;  // by instance id
    std::vector<eng::Ref<eng::GameObject>> Ignores;

    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    // At least one body inside that is not ignored.
    bool IsTripped() const;
};

}  // namespace game
