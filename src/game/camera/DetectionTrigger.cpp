/*
 * Records the bodies inside a trigger volume and tells whether one of them counts. Awake provides
 * the collider, the enter and exit events fill and empty Inside, and IsTripped filters that map
 * against Ignores when asked. Because ignored bodies are recorded too, a change to Ignores takes
 * effect at once for those already inside.
 */
#include "game/camera/DetectionTrigger.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

namespace game {

void DetectionTrigger::Awake() {
    eng::Collider* c = GetComponent<eng::Collider>();
    // A collider already on the object is kept whatever its shape; colliderType matters only when
    // there is none.
    if (!c) {
        switch (colliderType) {
            case TriggerShape::Box: c = gameObject()->AddComponent<eng::BoxCollider>(); break;
            case TriggerShape::Capsule: c = gameObject()->AddComponent<eng::CapsuleCollider>(); break;
            case TriggerShape::Sphere: c = gameObject()->AddComponent<eng::SphereCollider>(); break;
            case TriggerShape::Wheel:
            case TriggerShape::Mesh: break;  // these need shape data a bare trigger does not have
        }
    }
    if (!c) {
        eng::Log::Error("Trigger Item Has No Collider");
        return;
    }
    c->isTrigger = true;
}

namespace {
// Enter and exit both take their key from here, so a child collider is filed under the object that
// carries its rigidbody.
eng::GameObject* BodyObject(eng::Collider& other) {
    eng::Rigidbody* rb = other.attachedRigidbody();
    return rb ? rb->gameObject() : other.gameObject();
}
}  // namespace

void DetectionTrigger::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject* go = BodyObject(other);
    eng::Log::Info("{} {}", go->GetInstanceID(), go->name);
    Inside[go->GetInstanceID()] = go;
}

void DetectionTrigger::OnTriggerExit(eng::Collider& other) { Inside.erase(BodyObject(other)->GetInstanceID()); }

bool DetectionTrigger::IsTripped() const {
    for (auto& [id, go] : Inside) {
        // An entry can outlive its object, so dead references are passed over.
        if (!go) continue;
        bool ignored = false;
        for (auto& i : Ignores) ignored = ignored || i.Get() == go.Get();
        if (!ignored) return true;
    }
    return false;
}

STORMCAPE_REGISTER(DetectionTrigger) {
    r.Field("colliderType", &DetectionTrigger::colliderType);
    r.Field("Ignores", &DetectionTrigger::Ignores);
}

}  // namespace game
