/*
 * Converts between humanoid bone values and their names through one table indexed by the enum
 * value.
 */
#include "platform/anim/HumanBodyBones.h"

#include <array>

namespace eng {

namespace {
// The order must match HumanBodyBones, since both lookups treat the index as the enum value: Hips
// is 0, RightHand is 18.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",      "RightFoot",
    "Spine",         "Chest",        "Neck",          "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm",
    "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",     "RightHand"};
}  // namespace

std::string_view BoneName(HumanBodyBones bone) {
    int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kNames[static_cast<size_t>(i)] : std::string_view();
}

std::optional<HumanBodyBones> BoneFromName(std::string_view name) {
    // An empty name matches no entry and gives nullopt, like any unknown one.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<HumanBodyBones>(i);
    return std::nullopt;
}

}  // namespace eng
