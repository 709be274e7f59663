/*
 * Forwards scene queries to the current World's PhysicsWorld and keeps the layer matrix that all
 * worlds share. With no physics world, queries report no hit and list results come back empty.
 * Overloads that return a vector go through those that fill a caller's buffer, and linecasts
 * become raycasts of limited length. Ignored collider pairs are held by a world, ignored layers by
 * the global masks here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <array>

namespace eng {

namespace {
// One mask per layer, where bit b of entry a means that a and b collide. Every bit starts set, so
// all layers meet until told otherwise.
std::array<uint32_t, 32> g_layerMasks = [] {
    std::array<uint32_t, 32> m{};
    m.fill(~0u);
    return m;
}();
bool ValidLayer(int l) { return l >= 0 && l < 32; }
}  // namespace

namespace physics_detail {
bool LayersCollide(int a, int b) {
    // A layer outside 0 to 31 collides with everything. The test also has to precede the shift,
    // which is undefined for a negative count or one of 32 or more.
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (g_layerMasks[static_cast<size_t>(a)] >> b) & 1u;
}
// Rises only when a call really changes the matrix, so a stored copy of the number tells whether
// the masks have changed since.
uint64_t g_layerGeneration = 0;
}  // namespace physics_detail

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

GameObject* Collision::gameObject() const {
    // The body comes first, so touching a limb of a compound body yields the body's object.
    // RaycastHit above gives the collider's own object instead.
    if (rigidbody) return rigidbody->gameObject();
    return collider ? collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    GameObject* go = gameObject();
    return go ? go->transform() : nullptr;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->SyncTransforms();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryIgnore ignore) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    return pw && pw->Raycast(origin, direction, maxDistance, layerMask, &hit, ignore);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, QueryIgnore ignore) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    return pw && pw->Raycast(origin, direction, maxDistance, layerMask, nullptr, ignore);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                            QueryIgnore ignore) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, layerMask, ignore);
    return out;
}

size_t Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out, float maxDistance,
                           int layerMask, QueryIgnore ignore) {
    // Cleared before the world is looked up, so a reused buffer never keeps old hits when there is
    // no world.
    out.clear();
    if (PhysicsWorld* pw = PhysicsWorld::Current())
        pw->RaycastAll(origin, direction, maxDistance, layerMask, out, ignore);
    return out.size();
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask, QueryIgnore ignore) {
    float len = glm::length(end - start);
    // The negated comparison rejects a NaN length as well as a zero one.
    if (!(len > 0)) return false;
    // The direction is passed unnormalised, which Raycast allows; the length in metres goes in as
    // the limit. From the origin to (3, 0, 4) that limit is 5.
    return Raycast(start, end - start, hit, len, layerMask, ignore);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, int layerMask, QueryIgnore ignore) {
    float len = glm::length(end - start);
    if (!(len > 0)) return false;
    return Raycast(start, end - start, len, layerMask, ignore);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryIgnore ignore) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    return pw && pw->SphereCast(origin, radius, direction, maxDistance, layerMask, &hit, ignore);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask, bool includeTriggers,
                                              QueryIgnore ignore) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, includeTriggers, ignore);
    return out;
}

size_t Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                              bool includeTriggers, QueryIgnore ignore) {
    out.clear();
    if (PhysicsWorld* pw = PhysicsWorld::Current())
        pw->OverlapSphere(center, radius, layerMask, includeTriggers, out, ignore);
    return out.size();
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    GameObject* go = a->gameObject();
    World* w = go ? go->world() : World::Current();
    // GetSystem makes the physics world if needed, so an ignore can be set before anything else
    // has called for one. GetIgnoreCollision only looks for it, since without a world no pair is
    // ignored.
    if (w) w->GetSystem<PhysicsWorld>().SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!a || !b) return false;
    GameObject* go = a->gameObject();
    World* w = go ? go->world() : World::Current();
    PhysicsWorld* pw = w ? w->FindSystem<PhysicsWorld>() : nullptr;
    return pw && pw->IsIgnored(a, b);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    // Edits one direction only, so it is run both ways to keep the matrix symmetric. Ignoring
    // layers 3 and 5 clears bit 5 of mask 3 and bit 3 of mask 5.
    auto set = [ignore](int x, int y) {
        uint32_t bit = 1u << y;
        auto& m = g_layerMasks[static_cast<size_t>(x)];
        m = ignore ? (m & ~bit) : (m | bit);
    };
    uint32_t before = g_layerMasks[static_cast<size_t>(layerA)];
    set(layerA, layerB);
    set(layerB, layerA);
    // Checking layerA's mask is enough, because the two masks change together. Repeating a setting
    // leaves the generation alone.
    if (before != g_layerMasks[static_cast<size_t>(layerA)]) ++physics_detail::g_layerGeneration;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !physics_detail::LayersCollide(layerA, layerB); }

int Physics::CollisionMask(int layer) {
    // An invalid layer gets the full mask, in keeping with LayersCollide.
    return ValidLayer(layer) ? static_cast<int>(g_layerMasks[static_cast<size_t>(layer)]) : kAllLayers;
}

}  // namespace eng
