/*
 * Gives each spike found below it a reference back to itself, and searches the shared list of
 * pinned limbs by object identity.
 */
#include "game/props/vSpikeControl.h"

#include "game/props/vSpike.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void vSpikeControl::Start() {
    attachColliders.clear();
    for (vSpike* s : GetComponentsInChildren<vSpike>(true)) s->control = this;
}

bool vSpikeControl::Lists(const eng::Transform* limb) const {
    for (const auto& t : attachColliders)
        if (t.Get() == limb) return true;
    return false;
}

// Erases one entry per call: a limb listed twice is still reported by Lists afterwards. The loop
// must end there, because erase invalidates the iterator.
void vSpikeControl::Forget(const eng::Transform* limb) {
    for (auto it = attachColliders.begin(); it != attachColliders.end(); ++it)
        if (it->Get() == limb) {
            attachColliders.erase(it);
            return;
        }
}

STORMCAPE_REGISTER(vSpikeControl) {}

}  // namespace Kestrova
