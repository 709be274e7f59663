#pragma once
// Posing humanoid figures from what their animator is doing. The render step hands a poser each
// animated figure with its layers' current states; the poser sets the limbs' local rotations.
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

struct FigureLayer {
    std::string state;  // current state's short name ("Idle", "Run", "Punch_L" ...)
    float time = 0;     // normalized time in [0, 1]
    float weight = 1;   // layer weight in [0, 1]
    // The state the layer is cross-fading to (empty when none) and how far the fade has come:
    // a fade shows as a blend, so a figure heading into a fall starts falling at once.
    std::string next{};
    float nextTime = 0;
    float blend = 0;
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
// reaction / recoil (a flinch); dead; anything else is the rest pose. A locomotion told its magnitude runs from 0.75 on
// and swings its limbs less when slow; a strafe steps sideways toward the way it moves. Rotations are relative to each
// limb's rotation when the poser first saw it. An upper layer with weight blends its arm and leg pose over the base;
// a flinch also bends the back, and a death moves the whole body, the hips' height included.
class PrimitiveFigurePoser final : public FigurePoser {
public:
    enum class Stance {
        Rest,
        Idle,
        Walk,
        Run,
        Strafe,
        Attack,
        Kick,
        Block,
        Jump,
        Roll,
        Lift,
        Fly,
        Victory,
        Flinch,
        Dead
    };
    static Stance StanceFor(const std::string& stateName);
    // Whether a pose on an upper layer moves this bone (the rest pose moves none).
    static bool Drives(Stance pose, const std::string& bone);
    // The share of the hips' rest height the figure has sunk by at normalized time t (0: standing).
    static float HipsDrop(Stance pose, float t);
    // Euler degrees (x, y, z) for one bone name in a pose at normalized time t; zero for rest.
    // `amount` scales the swing of walking, running and strafing; `side` is the strafe's way
    // (+1 right, -1 left).
    static Vec3 BoneAngles(Stance pose, const std::string& bone, float t, float amount = 1, float side = 1);

    void Pose(Transform& root, const std::vector<FigureLayer>& layers) override;

private:
    struct Rest {
        Ref<Transform> t;
        Quat rotation;
        Vec3 position{0};
    };
    const Rest& RestOf(Transform* t);
    std::unordered_map<const Transform*, Rest> rest_;
    std::vector<std::pair<Stance, Stance>> stances_;  // per layer: current, next
    size_t sweepAt_ = 64;
};

}  // namespace eng
