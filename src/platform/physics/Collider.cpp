/*
 * Ties a collider's life to the physics world and supplies the geometry its shapes share. Enabling
 * adds the collider to its world's PhysicsWorld and disabling removes it, with physicsSlot
 * non-null only in between. Both report a change of static geometry when a solid collider has no
 * body. The Bounds arithmetic, volume matrix, scale clean-up and shape hash below are the common
 * base that concrete colliders build on.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

bool Bounds::Contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

// Rebuilds the box from its corners: centre 0 and extent 1 on x, given 3, spans -1 to 3 and
// becomes centre 1, extent 2. A default Bounds is a point at the origin, so seed it with a real
// point first or the origin is included.
void Bounds::Encapsulate(const Vec3& p) {
    Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Bounds::Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
}

Collider::~Collider() {
    // Normally gone already (OnDisable); a component freed without its hooks must not dangle.
    if (physicsSlot) static_cast<physics_detail::ColliderSlot*>(physicsSlot)->owner->RemoveCollider(*this, true);
}

// Starts at the collider's own object, so the nearest body wins. A disabled body, or one about to
// be destroyed, is passed over and the search goes on to the parents.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* rb = c->Type().Cast<Rigidbody>(c.get()))
                if (rb->enabled() && !rb->DestroyRequested()) return rb;
    return nullptr;
}

uint64_t Collider::ShapeKey() const {
    uint64_t h = physics_detail::kHashSeed;
    physics_detail::HashMix(h, center);
    physics_detail::HashMix(h, isTrigger);
    return h;
}

void Collider::Awake() {}

void Collider::OnEnable() {
    if (PhysicsWorld* pw = PhysicsWorld::For(*this)) {
        pw->AddCollider(*this);
        if (!isTrigger && !attachedRigidbody()) pw->NoteStaticGeometryChange();
    }
}

void Collider::OnDisable() {
    // An empty slot means there is nothing to remove, which makes the second call through
    // OnDestroy harmless.
    if (!physicsSlot) return;
    if (World* w = gameObject() ? gameObject()->world() : nullptr)
        if (PhysicsWorld* pw = w->FindSystem<PhysicsWorld>()) {
            if (!isTrigger && !attachedRigidbody()) pw->NoteStaticGeometryChange();
            pw->RemoveCollider(*this);
        }
}

void Collider::OnDestroy() {
    OnDisable();
    // Ignored pairs outlast a disable and end only here, with the collider itself.
    if (World* w = gameObject() ? gameObject()->world() : nullptr)
        if (PhysicsWorld* pw = w->FindSystem<PhysicsWorld>()) pw->SetIgnore(this, nullptr, false);
}

glm::mat4 Collider::VolumeMatrix() const {
    glm::mat4 m = transform()->localToWorldMatrix();
    // Translating on the right keeps the centre in local space: at scale 2, a centre of 1 on x
    // lies 2 m from the object.
    return m * glm::translate(glm::mat4(1.0f), center);
}

Vec3 Collider::SafeScale() const {
    Vec3 s = transform()->lossyScale();
    for (int i = 0; i < 3; ++i) {
        float a = std::abs(s[i]);
        // A scale of (-2, 0, NaN) comes out as (2, 0.0001, 1).
        s[i] = std::isfinite(a) ? std::max(a, 1e-4f) : 1.0f;
    }
    return s;
}

STORMCAPE_REGISTER(Collider) {
    r.Field("isTrigger", &Collider::isTrigger);
    r.Field("center", &Collider::center);
}

}  // namespace eng
