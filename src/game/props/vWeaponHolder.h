#pragma once
// A holster on the body: shows or hides the holster model and the holstered weapon's model.
// The inventory (vInventory) drives it for the carried weapon whose item id it names.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace eng {
class GameObject;
}

namespace Kestrova {

class vWeaponHolder : public eng::Behaviour {
public:
    std::string equipPointName;              // the hand point its weapon is drawn to
    int32_t itemID = 0;                      // the carried item it shows
    eng::Ref<eng::GameObject> holderObject;  // the holster model; may be empty
    eng::Ref<eng::GameObject> weaponObject;  // the holstered weapon's model; may be empty
    float equipDelayTime = 0;                // seconds, read by the inventory

    void SetActiveHolder(bool active);
    void SetActiveWeapon(bool active);
    // The holster is worn but its weapon is out (in the hand).
    bool inUse() const { return holderActive_ && !weaponActive_; }
    bool holderActive() const { return holderActive_; }
    bool weaponActive() const { return weaponActive_; }

private:
    bool holderActive_ = false;
    bool weaponActive_ = false;
};

}  // namespace Kestrova
