#pragma once
// A part of a character that owns its limbs after death (the ragdoll lays them to rest): the
// AI's clean-up of a dead enemy's working parts leaves such a part in place.

namespace Kestrova {

class vFallenLimbsOwner {
public:
    virtual ~vFallenLimbsOwner() = default;
};

}  // namespace Kestrova
