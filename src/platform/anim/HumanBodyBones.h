#pragma once
// The humanoid bones an animator can be asked for. A bone is the first object below the
// animator's object (depth-first, children in index order) whose name is the bone's name.
#include <optional>
#include <string_view>

namespace eng {

enum class HumanBodyBones {
    Hips = 0,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LastBone  // count, not a bone
};

constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// "Hips", "RightHand", ...; "" for LastBone or a value out of range.
std::string_view BoneName(HumanBodyBones bone);
// The bone with exactly this name (case-sensitive), if any.
std::optional<HumanBodyBones> BoneFromName(std::string_view name);

}  // namespace eng
