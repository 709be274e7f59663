/*
 * Keeps the list of carried weapons and makes the holsters match it. The weapon control calls
 * Carry and Drop as weapons change hands, and the holster button calls ToggleHolster. Each of
 * these ends in ShowHolsters, which sets every holder again from the list.
 */
#include "game/props/vInventory.h"

#include "game/props/vCollectableStandalone.h"
#include "game/props/vWeaponHolder.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

void vInventory::Update() {
    if (holsterInput.GetButtonDown()) ToggleHolster();
}

void vInventory::Prune() {
    std::erase_if(items_, [](const Item& i) { return !i.object; });
}

void vInventory::Carry(vCollectableStandalone* pickup, bool right) {
    if (!pickup || !pickup->weapon) return;
    Prune();
    eng::GameObject* w = pickup->weapon;
    // Taking an object that is already listed replaces its entry, and the new entry starts out
    // drawn, hence the SetActive below.
    std::erase_if(items_, [w](const Item& i) { return i.object.Get() == w; });
    Item item;
    item.itemID = pickup->itemID;
    item.name = pickup->weaponText;
    item.object = w;
    item.right = right;
    items_.push_back(item);
    w->SetActive(true);
    ShowHolsters();
}

void vInventory::Drop(eng::GameObject* weaponObject) {
    if (!weaponObject) return;
    const auto before = items_.size();
    std::erase_if(items_, [weaponObject](const Item& i) { return !i.object || i.object.Get() == weaponObject; });
    weaponObject->SetActive(true);  // a holstered weapon was hidden in the hand
    // Laid down only if an entry left the list, so dropping the same weapon again normally leaves
    // it where it lies.
    if (items_.size() != before) LayOnGround(weaponObject, gameObject());
    ShowHolsters();
}

void vInventory::ToggleHolster() {
    // The loop below uses each object without a null check, so empty entries must be gone first.
    Prune();
    // One drawn weapon is enough to holster all: with the right drawn and the left holstered, the
    // first press holsters both and the next draws both.
    const bool anyDrawn = std::any_of(items_.begin(), items_.end(), [](const Item& i) { return !i.holstered; });
    for (Item& i : items_) {
        i.holstered = anyDrawn;
        i.object->SetActive(!anyDrawn);
    }
    ShowHolsters();
}

// The first entry with the id wins. The pointer leads into items_ and is not valid once the list
// changes.
const vInventory::Item* vInventory::Find(int32_t itemID) const {
    for (const Item& i : items_)
        if (i.object && i.itemID == itemID) return &i;
    return nullptr;
}

vWeaponHolder* vInventory::HolderFor(int32_t itemID) const {
    for (vWeaponHolder* h : GetComponentsInChildren<vWeaponHolder>(true))
        if (h->itemID == itemID) return h;
    return nullptr;
}

void vInventory::ShowHolsters() {
    for (vWeaponHolder* h : GetComponentsInChildren<vWeaponHolder>(true)) {
        const Item* item = Find(h->itemID);
        // The holder shows while its item is carried, drawn or not; the weapon on it shows only
        // while holstered.
        h->SetActiveHolder(item != nullptr);
        h->SetActiveWeapon(item && item->holstered);
    }
}

void vInventory::LayOnGround(eng::GameObject* w, const eng::GameObject* carrier) {
    eng::Transform* t = w->transform();
    const eng::Rigidbody* body = carrier ? carrier->GetComponent<eng::Rigidbody>() : nullptr;
    eng::RaycastHit hit;
    // Starting half a metre up lets the ray find ground level with the weapon or slightly above
    // it. A weapon at y 1.2 over ground at 0 is cast from 1.7 and comes to rest at 0.05. With no
    // hit it keeps its height.
    const eng::Vec3 from = t->position() + eng::Vec3{0, 0.5f, 0};
    if (eng::Physics::Raycast(from, {0, -1, 0}, hit, 10.0f, eng::Physics::kAllLayers, body))
        t->SetPosition(hit.point + eng::Vec3{0, 0.05f, 0});
    // Lying flat, pointing the way it was held.
    eng::Vec3 fwd = t->forward();
    fwd.y = 0;
    // A weapon held straight up or down has almost no horizontal direction left to look along, so
    // it points along +z instead.
    if (fwd.x * fwd.x + fwd.z * fwd.z < 1e-6f) fwd = {0, 0, 1};
    t->SetRotation(eng::math::LookRotation(fwd));
}

STORMCAPE_REGISTER(vInventory) { r.Field("holsterInput", &vInventory::holsterInput); }

}  // namespace Kestrova
