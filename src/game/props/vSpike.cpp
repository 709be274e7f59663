/*
 * Catches a ragdoll limb on the spike's hinge joint and kills the character it belongs to.
 * OnCollisionEnter reacts only to colliders carrying a vCollisionMessage and asks the shared
 * vSpikeControl whether the limb is already listed. OnTriggerExit lets the limb go and frees the
 * spike for another.
 */
#include "game/props/vSpike.h"

#include "game/character/vCollisionMessage.h"
#include "game/character/vRagdoll.h"
#include "game/combat/vCharacter.h"
#include "game/props/vSpikeControl.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

// The joint may be missing: a limb is then still recorded and its character killed, but nothing
// holds it.
void vSpike::Start() { joint_ = GetComponent<eng::HingeJoint>(); }

void vSpike::OnCollisionEnter(const eng::Collision& collision) {
    if (attached_ || !collision.rigidbody || !collision.collider) return;
    vCollisionMessage* relay = collision.collider->GetComponent<vCollisionMessage>();
    if (!relay) return;
    eng::Transform* limb = collision.collider->transform();
    vSpikeControl* trap = control;
    // Must be asked before the limb is added below, or it would be found every time. Without a
    // control every limb counts as new.
    const bool isNew = !trap || !trap->Lists(limb);
    if (trap) trap->attachColliders.emplace_back(limb);
    if (!isNew) return;

    attached_ = true;
    if (eng::HingeJoint* j = joint_) j->connectedBody = collision.rigidbody;
    attachedTransform_ = limb;
    // The whole figure stops where it fell.
    eng::Transform* root = limb;
    while (root->parent()) root = root->parent();
    for (eng::Rigidbody* rb : root->gameObject()->GetComponentsInChildren<eng::Rigidbody>()) {
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
    }
    if (vRagdoll* ragdoll = relay->ragdoll) {
        // The ragdoll's own reference is preferred, with a search up its parents as the fallback;
        // if neither gives a character, no health changes.
        vCharacter* c = ragdoll->character ? ragdoll->character.Get() : ragdoll->GetComponentInParent<vCharacter>();
        if (c) c->currentHealth = 0;  // the character's own step registers the death
    }
}

void vSpike::OnTriggerExit(eng::Collider& other) {
    eng::Transform* limb = other.transform();
    // Only the held limb's exit releases the spike; other colliders leaving the volume change
    // nothing.
    if (!attachedTransform_ || attachedTransform_.Get() != limb) return;
    if (eng::HingeJoint* j = joint_) j->connectedBody.Reset();
    if (vSpikeControl* trap = control) trap->Forget(limb);
    attachedTransform_.Reset();
    attached_ = false;
}

STORMCAPE_REGISTER(vSpike) { r.Field("control", &vSpike::control); }

}  // namespace Kestrova
