#pragma once
// What the hero carries, in one list: each weapon taken from a pick-up, the hand it is for, and
// whether it is drawn or on its holster. The holster button puts every drawn weapon on its
// holster (the manager then fights with the limbs) or draws them all again; the holsters
// (vWeaponHolder, by item id) show each carried weapon where it is worn. A dropped weapon
// leaves the list and comes to lie on the ground below where it was let go.
#include "game/character/GenericInput.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace Kestrova {

class vCollectableStandalone;
class vWeaponHolder;

class vInventory : public eng::Behaviour {
public:
    struct Item {
        int32_t itemID = 0;
        std::string name;
        eng::Ref<eng::GameObject> object;  // the weapon object (in the hand, or hidden while holstered)
        bool right = true;                 // the hand it is for
        bool holstered = false;
    };

    GenericInput holsterInput{"Holster", "Holster", "Holster"};

    void Update() override;

    // The control took a weapon / let one go.
    void Carry(vCollectableStandalone* pickup, bool right);
    void Drop(eng::GameObject* weaponObject);
    // Drawn weapons go to their holsters; with none drawn, the holstered ones come out.
    void ToggleHolster();

    const std::vector<Item>& items() const { return items_; }
    const Item* Find(int32_t itemID) const;
    vWeaponHolder* HolderFor(int32_t itemID) const;

private:
    void Prune();
    void ShowHolsters();
    static void LayOnGround(eng::GameObject* weaponObject, const eng::GameObject* carrier);
    std::vector<Item> items_;  // runtime only
};

}  // namespace Kestrova
