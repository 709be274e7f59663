#pragma once
// A weapon lying in the world that the hero takes with the action input. Its volume turns into
// a trigger with tag "Action" on the "Action" layer; a hero whose vCollectMeleeControl walks into
// it can take it (DoAction hands the weapon to that control). While the weapon is held its
// volume is off, so it does not ride on the hero's body as a sensor.
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

#include <cstdint>
#include <string>

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace Kestrova {

class vCollectMeleeControl;

class vCollectableStandalone : public eng::Behaviour, public eng::PhysicsListener {
public:
    std::string targetEquipPoint;      // equip point wanted; no match: the hand's default
    eng::Ref<eng::GameObject> weapon;  // the object with the vMeleeWeapon (this one when empty)
    std::string weaponIcon;            // picture for the weapon display
    std::string weaponText;            // name for the weapon display
    int32_t itemID = 0;                // the carried item it becomes (holsters show it by this id)
    eng::Event<> OnEquip, OnDrop;

    void Start() override;
    // The hero uses this pick-up: its vCollectMeleeControl (if any) takes the weapon.
    void DoAction(eng::GameObject* hero);

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // Called by the control when the weapon goes to a hand or is dropped.
    void Equipped();
    void Dropped();

private:
    static vCollectMeleeControl* ControlOf(eng::Collider& other);
    eng::Ref<vCollectMeleeControl> control_;  // the hero's, once it took the weapon
};

}  // namespace Kestrova
