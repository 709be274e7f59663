/*
 * Connects a pick-up's trigger volume to the weapon control of whoever enters it. Enter and exit
 * events add this pick-up to the control's reach list and take it off. The control calls DoAction
 * on the one it chooses, and DoAction hands the pick-up back through HandleCollectableInput. The
 * control then reports the outcome with Equipped, and later with Dropped.
 */
#include "game/props/vCollectableStandalone.h"

#include "game/props/PropLayers.h"
#include "game/props/vCollectMeleeControl.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void vCollectableStandalone::Start() {
    gameObject()->tag = "Action";
    gameObject()->layer = game::props::kActionLayer;
    if (eng::Collider* c = GetComponent<eng::Collider>()) c->isTrigger = true;
    // With this default the pick-up's own object is what gets parented to the hand, so its volume
    // travels with the hero.
    if (!weapon) weapon = gameObject();
}

void vCollectableStandalone::DoAction(eng::GameObject* hero) {
    if (!hero) return;
    if (vCollectMeleeControl* control = hero->GetComponent<vCollectMeleeControl>()) {
        control_ = control;
        control->HandleCollectableInput(this);
    }
}

vCollectMeleeControl* vCollectableStandalone::ControlOf(eng::Collider& other) {
    // A collider on a child object resolves to the object of its rigidbody, where the control is
    // looked up; a collider without a body is checked on its own object.
    eng::Rigidbody* rb = other.attachedRigidbody();
    eng::GameObject* go = rb ? rb->gameObject() : other.gameObject();
    return go ? go->GetComponent<vCollectMeleeControl>() : nullptr;
}

void vCollectableStandalone::OnTriggerEnter(eng::Collider& other) {
    if (vCollectMeleeControl* c = ControlOf(other)) c->EnterReach(this);
}

void vCollectableStandalone::OnTriggerExit(eng::Collider& other) {
    if (vCollectMeleeControl* c = ControlOf(other)) c->LeaveReach(this);
}

void vCollectableStandalone::Equipped() {
    // The volume changes before the event fires, so listeners of OnEquip find it already off;
    // Dropped keeps the same order for OnDrop.
    if (eng::Collider* c = GetComponent<eng::Collider>()) c->SetEnabled(false);
    OnEquip.Invoke();
}

void vCollectableStandalone::Dropped() {
    if (eng::Collider* c = GetComponent<eng::Collider>()) c->SetEnabled(true);
    OnDrop.Invoke();
}

STORMCAPE_REGISTER(vCollectableStandalone) {
    r.Field("targetEquipPoint", &vCollectableStandalone::targetEquipPoint);
    r.Field("weapon", &vCollectableStandalone::weapon);
    r.Field("weaponIcon", &vCollectableStandalone::weaponIcon);
    r.Field("weaponText", &vCollectableStandalone::weaponText);
    r.Field("itemID", &vCollectableStandalone::itemID);
}

}  // namespace Kestrova
