#pragma once
// On the hero beside its melee manager: takes weapons from pick-ups, hangs them on an equip
// point of the matching hand (shields left, the rest right), hands them to the manager and
// shows them on the weapon display; drops them again by button. Also picks which pick-up in
// reach the action button uses (the nearest).
#include "game/character/GenericInput.h"
#include "game/props/vHandler.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace Kestrova {

class vCollectableStandalone;
class vControlDisplayWeaponStandalone;
class vMeleeManager;

class vCollectMeleeControl : public eng::Behaviour {
public:
    eng::Ref<vMeleeManager> meleeManager;  // found on the same object at start
    vHandler rightHandler, leftHandler;
    GenericInput unequipRightInput{"DropRight", "DropRight", "DropRight"};
    GenericInput unequipLeftInput{"DropLeft", "DropLeft", "DropLeft"};
    GenericInput actionInput{"Action", "Action", "Action"};  // takes the nearest pick-up in reach
    // The weapon objects taken by this control. Kept after a drop (a second press drops the same
    // object again).
    eng::Ref<eng::GameObject> rightWeapon, leftWeapon;
    eng::Ref<eng::GameObject> controlDisplayPrefab;  // template, spawned at start; may be empty
    eng::Ref<vControlDisplayWeaponStandalone> controlDisplay;

    void Start() override;
    void Update() override;
    void UpdateUnequipInput();

    // A pick-up hands over its weapon. Ignored without a manager, pick-up, weapon object,
    // vMeleeWeapon on it, or an equip point for its side.
    void HandleCollectableInput(vCollectableStandalone* c);
    // The first custom point named `name` (exact), else the default point (may be null).
    static eng::Transform* GetEquipPoint(const vHandler& handler, const std::string& name);
    void RemoveRightWeapon();
    void RemoveLeftWeapon();

    // Pick-ups report the hero walking into and out of their volumes.
    void EnterReach(vCollectableStandalone* c);
    void LeaveReach(vCollectableStandalone* c);
    vCollectableStandalone* NearestInReach() const;

private:
    void RemoveWeapon(eng::Ref<eng::GameObject>& slot, bool right);
    std::vector<eng::Ref<vCollectableStandalone>> reach_;  // runtime only
};

}  // namespace Kestrova
