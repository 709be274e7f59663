#pragma once
// A spike trap: the spikes under this object pin ragdoll limbs that fall on them. The trap
// remembers every limb pinned by any of its spikes until the limb leaves that spike, so a
// second spike does not pin a limb the first one holds.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <vector>

namespace eng {
class Transform;
}

namespace Kestrova {

class vSpikeControl : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Transform>> attachColliders;  // limbs pinned by its spikes (may repeat)

    void Start() override;
    bool Lists(const eng::Transform* limb) const;
    void Forget(const eng::Transform* limb);  // removes the first entry of the limb, if listed
};

}  // namespace Kestrova
