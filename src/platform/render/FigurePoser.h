#pragma once
// Posing humanoid figures from what their animator is doing. The render step hands a poser each
// animated figure with its layers' current states; the poser sets the limbs' local rotations.
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct FigureLayer {
    std::string state;  // current state's short name ("Idle", "Run", "Punch_L" ...)
    float time = 0;     // normalized time in [0, 1]
    float weight = 1;   // layer weight in [0, 1]
    // How fast and which way the figure moves (the animator's "InputMagnitude" and
    // "InputHorizontal": 0.5 walk, 1 run; sideways +right), on the base layer; -1: not told.
    float magnitude = -1;
    float sideways = 0;
};

class FigurePoser {
public:
    virtual ~FigurePoser() = default;
    // Poses the limbs found under `root`; layers run from the base layer up.
    virtual void Pose(Transform& root, const std::vector<FigureLayer>& layers) = 0;
};

// Poses a figure built from primitives whose limb children are named as humanoid bones
// (Hips, Spine, Head, LeftUpperArm, LeftLowerArm, RightUpperArm, ..., LeftUpperLeg,
// LeftLowerLeg, LeftFoot, RightFoot). The pose is picked by keywords in the state name:
// idle; walk / run / locomotion; strafe; attack / punch / kick; block; jump; roll; lift / carry; fly; victory;
// dead; anything else is the rest pose. A locomotion told its magnitude runs from 0.75 on and
// swings its limbs less when slow; a strafe steps sideways toward the way it moves. Rotations are relative to each
// limb's rotation when the poser first saw it. An upper layer with weight blends its arm and leg pose over the base.
class PrimitiveFigurePoser final : public FigurePoser {
public:
    enum class Stance { Rest, Idle, Walk, Run, Strafe, Attack, Kick, Block, Jump, Roll, Lift, Fly, Victory, Dead };
    static Stance StanceFor(const std::string& stateName);
    // Euler degrees (x, y, z) for one bone name in a pose at normalized time t; zero for rest.
    // `amount` scales the swing of walking, running and strafing; `side` is the strafe's way
    // (+1 right, -1 left).
    static Vec3 BoneAngles(Stance pose, const std::string& bone, float t, float amount = 1, float side = 1);

    void Pose(Transform& root, const std::vector<FigureLayer>& layers) override;

private:
    struct Rest {
        Ref<Transform> t;
        Quat rotation;
    };
    Quat RestOf(Transform* t);
    std::unordered_map<const Transform*, Rest> rest_;
    size_t sweepAt_ = 64;
};

}  // namespace eng
