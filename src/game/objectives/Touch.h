#pragma once
// Who touched a prop. A trigger or a contact names a collider; the props ask about the object
// that owns the moving body (the hero's capsule may sit on a child), falling back to the
// collider's own object for bodiless colliders.
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/Rigidbody.h"

#include <string>

namespace game::touch {

inline eng::GameObject* Owner(eng::Collider& c) {
    eng::Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->gameObject() : c.gameObject();
}

// True when the collider's object or its body's object carries `tag`.
inline bool Tagged(eng::Collider& c, const std::string& tag) {
    if (c.gameObject() && c.gameObject()->CompareTag(tag)) return true;
    eng::GameObject* o = Owner(c);
    return o && o->CompareTag(tag);
}

inline bool Tagged(const eng::Collision& c, const std::string& tag) {
    if (c.collider) return Tagged(*c.collider, tag);
    eng::GameObject* o = c.gameObject();
    return o && o->CompareTag(tag);
}

}  // namespace game::touch
