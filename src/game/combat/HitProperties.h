#pragma once
// The hit filter of one melee manager: which bodies its boxes damage and which make it recoil.
#include <string>
#include <vector>

namespace eng {
template <class S>
class StructBuilder;
}

namespace Kestrova {

struct HitProperties {
    std::vector<std::string> hitDamageTags{"Enemy"};  // empty: every contact is a damage hit
    bool useRecoil = true;
    bool drawRecoilGizmos = false;  // editor drawing only
    float recoilRange = 90;         // degrees; largest signed yaw at which a recoil hit counts
    int hitRecoilLayer = 1;         // layer mask (bit per layer); default layer 0 only

    static void Describe(eng::StructBuilder<HitProperties>& b);
};

}  // namespace Kestrova
