#pragma once
#include "game/camera/CameraBumper.h"
#include "game/camera/CameraControl.h"
#include "game/camera/LimitedFloat.h"

#include <vector>

namespace game {

enum class InterpolationType { Instant = 0, LinearInterpolation = 1, SphericalLinearInterpolation = 2 };

// Follows a target from behind and above, with distance, height and pan changed by input
// bindings, eased position and turn, and an obstacle bumper behind the target.
class SmoothCameraAdvanced : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> target;
    CameraBumper bumper;
    std::vector<CameraControl> controls = DefaultControls();
    eng::Vec3 lookAtOffset{0};
    InterpolationType rotationType = InterpolationType::SphericalLinearInterpolation;
    InterpolationType translationType = InterpolationType::SphericalLinearInterpolation;
    LimitedFloat distance{3, 1, 10};
    LimitedFloat height{1, 1, 5};
    LimitedFloat panX{0, -1, 1};
    LimitedFloat panY{0, 0, 2};
    float damping = 5;
    float rotationDamping = 10;

    // The camera in use: the one known, else the first in the scene, else one added to the
    // main camera (tagged "MainCamera"); null when there is none of those.
    static SmoothCameraAdvanced* Instance();
    static void FocusOn(eng::GameObject* target);
    static std::vector<CameraControl> DefaultControls();

    // Keeps the bumper's ignore list in step with the target.
    void SetTarget(eng::GameObject* t);
    eng::Transform* CameraTransform();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void ApplyControls(float dt);
    void FollowTarget(float dt);
    // Pulls the camera in front of whatever solid lies between `aim` and it.
    void KeepClear(const eng::Vec3& aim);
    static constexpr float kClearance = 0.25f;   // metres kept from any solid
    static constexpr float kMinDistance = 1.0f;  // metres from the point looked at, at the least
    static constexpr float kOverHeight = 1.5f;   // metres above it when there is no room behind

private:
    static inline eng::Ref<SmoothCameraAdvanced> instance_;
    bool cameraIgnored_ = false;
};

}  // namespace game
