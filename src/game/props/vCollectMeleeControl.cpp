/*
 * Moves weapon objects between the world and the hero's hands. Pick-ups fill reach_ from their
 * trigger callbacks, and the action button calls DoAction on the nearest one, which comes back
 * through HandleCollectableInput. That method parents the weapon to an equip point, then updates
 * the melee manager, the pick-up, the display and the inventory. RemoveWeapon undoes those steps
 * for one hand. The display and the inventory are optional, but without a melee manager no weapon
 * is taken.
 */
#include "game/props/vCollectMeleeControl.h"

#include "game/combat/vMeleeManager.h"
#include "game/combat/vMeleeWeapon.h"
#include "game/props/vCollectableStandalone.h"
#include "game/props/vControlDisplayWeaponStandalone.h"
#include "game/props/vInventory.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Kestrova {

void vCollectMeleeControl::Start() {
    meleeManager = GetComponent<vMeleeManager>();
    // Without a prefab, or without the display component inside it, controlDisplay stays null and
    // later updates of the display are skipped.
    if (eng::GameObject* prefab = controlDisplayPrefab)
        if (eng::GameObject* d = eng::Instantiate(prefab))
            controlDisplay = d->GetComponentInChildren<vControlDisplayWeaponStandalone>(true);
}

void vCollectMeleeControl::Update() {
    // Runs ahead of the action input, so pressing drop and action in the same frame drops the held
    // weapon before taking another.
    UpdateUnequipInput();
    if (actionInput.GetButtonDown())
        if (vCollectableStandalone* c = NearestInReach()) c->DoAction(gameObject());
}

void vCollectMeleeControl::UpdateUnequipInput() {
    if (rightWeapon && unequipRightInput.GetButtonDown()) RemoveRightWeapon();
    if (leftWeapon && unequipLeftInput.GetButtonDown()) RemoveLeftWeapon();
}

eng::Transform* vCollectMeleeControl::GetEquipPoint(const vHandler& handler, const std::string& name) {
    // Empty entries in the list are skipped, and the first match wins when two points share a
    // name.
    for (const auto& h : handler.customHandlers)
        if (h && h->gameObject()->name == name) return h.Get();
    return handler.defaultHandler.Get();
}

void vCollectMeleeControl::HandleCollectableInput(vCollectableStandalone* c) {
    vMeleeManager* manager = meleeManager;
    if (!manager || !c || !c->weapon) return;
    eng::GameObject* weaponObject = c->weapon;
    vMeleeWeapon* weapon = weaponObject->GetComponent<vMeleeWeapon>();
    if (!weapon) return;
    // Only OnlyDefense goes to the left hand; every other melee type goes to the right.
    const bool right = weapon->meleeType != vMeleeType::OnlyDefense;
    eng::Transform* point = GetEquipPoint(right ? rightHandler : leftHandler, c->targetEquipPoint);
    if (!point) return;

    eng::Transform* t = weaponObject->transform();
    // Parent first: the zero position and identity rotation below are relative to the new parent,
    // which puts the weapon exactly on the equip point.
    t->SetParent(point, false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(eng::Quat{1, 0, 0, 0});
    eng::Ref<eng::GameObject>& slot = right ? rightWeapon : leftWeapon;
    // The hand's previous weapon must go before the new one is registered, because RemoveWeapon
    // resets the manager's weapon and clears the display for this hand. The slot keeps its
    // reference after a drop, so taking the same object again must not count as a replacement and
    // drop it.
    if (slot && slot.Get() != weaponObject) RemoveWeapon(slot, right);

    if (right)
        manager->SetRightWeapon(weapon);
    else
        manager->SetLeftWeapon(weapon);
    c->Equipped();
    slot = weaponObject;
    // Equipped has switched the pick-up's volume off, so the entry is removed here instead of
    // waiting for a trigger exit; otherwise the next action press could choose the weapon already
    // in the hand.
    LeaveReach(c);
    if (vControlDisplayWeaponStandalone* d = controlDisplay) {
        if (right) {
            d->SetRightWeaponIcon(c->weaponIcon);
            d->SetRightWeaponText(c->weaponText);
        } else {
            d->SetLeftWeaponIcon(c->weaponIcon);
            d->SetLeftWeaponText(c->weaponText);
        }
    }
    // Comes after any RemoveWeapon above, so the replaced weapon has left the inventory list
    // before the new one joins it.
    if (vInventory* inv = GetComponent<vInventory>()) inv->Carry(c, right);
}

void vCollectMeleeControl::RemoveRightWeapon() { RemoveWeapon(rightWeapon, true); }
void vCollectMeleeControl::RemoveLeftWeapon() { RemoveWeapon(leftWeapon, false); }

// With an empty slot the manager and the display are still cleared for this hand. The slot itself
// is passed by reference but left unchanged.
void vCollectMeleeControl::RemoveWeapon(eng::Ref<eng::GameObject>& slot, bool right) {
    if (eng::GameObject* w = slot) {
        // Detached before the inventory's Drop, which works out the resting place on the ground
        // from the weapon's position in the world.
        w->transform()->SetParent(nullptr, true);
        if (vInventory* inv = GetComponent<vInventory>()) inv->Drop(w);
        if (auto* c = w->GetComponentInChildren<vCollectableStandalone>(true)) c->Dropped();
    }
    if (vMeleeManager* m = meleeManager) (right ? m->rightWeapon : m->leftWeapon).Reset();
    if (vControlDisplayWeaponStandalone* d = controlDisplay) {
        if (right) {
            d->RemoveRightWeaponIcon();
            d->RemoveRightWeaponText();
        } else {
            d->RemoveLeftWeaponIcon();
            d->RemoveLeftWeaponText();
        }
    }
}

void vCollectMeleeControl::EnterReach(vCollectableStandalone* c) {
    // A pick-up is listed once, however many of the hero's colliders report entering its volume.
    for (const auto& r : reach_)
        if (r.Get() == c) return;
    reach_.emplace_back(c);
}

void vCollectMeleeControl::LeaveReach(vCollectableStandalone* c) {
    // Entries whose reference has become empty are swept out along with the one that is leaving.
    std::erase_if(reach_, [c](const auto& r) { return !r || r.Get() == c; });
}

// Returns null when nothing usable is in reach. The null test on best lets the first candidate in,
// whatever the initial bestDistance. The strict comparison keeps the earlier entry on a tie:
// distances 2, 1.5 and 1.5 give the second pick-up.
vCollectableStandalone* vCollectMeleeControl::NearestInReach() const {
    vCollectableStandalone* best = nullptr;
    float bestDistance = 0;
    const eng::Vec3 here = transform()->position();
    for (const auto& r : reach_) {
        vCollectableStandalone* c = r;
        if (!c || !c->isActiveAndEnabled()) continue;
        const float d = glm::length(c->transform()->position() - here);
        if (!best || d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

// Only the settings are registered; the manager, the display, the taken weapons and the reach list
// are filled in while the game runs.
STORMCAPE_REGISTER(vCollectMeleeControl) {
    r.Field("rightHandler", &vCollectMeleeControl::rightHandler);
    r.Field("leftHandler", &vCollectMeleeControl::leftHandler);
    r.Field("unequipRightInput", &vCollectMeleeControl::unequipRightInput);
    r.Field("unequipLeftInput", &vCollectMeleeControl::unequipLeftInput);
    r.Field("actionInput", &vCollectMeleeControl::actionInput);
    r.Field("controlDisplayPrefab", &vCollectMeleeControl::controlDisplayPrefab);
    r.Op("RemoveRightWeapon", &vCollectMeleeControl::RemoveRightWeapon);
    r.Op("RemoveLeftWeapon", &vCollectMeleeControl::RemoveLeftWeapon);
}

}  // namespace Kestrova
