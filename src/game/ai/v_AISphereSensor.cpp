/*
 * Keeps the list of tracked bodies inside a trigger sphere and picks the enemy's target from it.
 * Trigger events add and remove entries, while the two target getters first prune the list, sort
 * it if asked and then look at its front. Every tag test goes through Tags(), which switches to
 * the enemy's list once ShareTags has run. Changing the tags through the methods here also
 * notifies the physics world, since the tags decide which triggers are reported.
 */
#include "game/ai/v_AISphereSensor.h"

#include "game/ai/v_AIMotor.h"
#include "game/combat/vCharacter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <limits>

namespace Kestrova {

std::vector<std::string>& v_AISphereSensor::Tags() {
    // If the owner's reference reads empty, the sensor falls back on its own list.
    if (v_AIMotor* m = tagOwner_.Get()) return m->tagsToDetect;
    return tagsToDetect;
}

const std::vector<std::string>& v_AISphereSensor::Tags() const {
    if (const v_AIMotor* m = tagOwner_.Get()) return m->tagsToDetect;
    return tagsToDetect;
}

void v_AISphereSensor::ShareTags(v_AIMotor* owner) {
    tagOwner_ = owner;
    eng::PhysicsListener::ReactionsChanged();
    // Repeated here because the layer choice made in Start may rest on the sensor's own tags,
    // which the shared list has just replaced.
    MeetOnlyTargets();
}

void v_AISphereSensor::Start() { MeetOnlyTargets(); }

void v_AISphereSensor::MeetOnlyTargets() {
    auto* volume = GetComponent<eng::SphereCollider>();
    eng::Rigidbody* body = volume ? volume->attachedRigidbody() : nullptr;
    if (!body) return;
    const int own = gameObject()->layer, crowd = body->gameObject()->layer;
    if (own == crowd) return;  // sharing the enemy's layer, it meets whatever the enemy meets
    const bool wanted = Tracks(body->gameObject()->tag);
    // Writes only when the setting has to flip. If the enemy's tag is untracked and the layers
    // still meet, both sides are false, so the pair becomes ignored. The setting belongs to the
    // layer pair, so it affects everything on those two layers.
    if (eng::Physics::GetIgnoreLayerCollision(own, crowd) == wanted)
        eng::Physics::IgnoreLayerCollision(own, crowd, !wanted);
}

bool v_AISphereSensor::Tracks(const std::string& tag) const {
    const auto& tags = Tags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool v_AISphereSensor::Lists(const eng::Transform* t) const {
    return std::any_of(targetsInArea.begin(), targetsInArea.end(), [t](const auto& r) { return r.Get() == t; });
}

bool v_AISphereSensor::ReactsToTrigger(const eng::Collider& other) const { return Tracks(other.tag()); }

void v_AISphereSensor::OnTriggerEnter(eng::Collider& other) {
    eng::Transform* t = other.transform();
    // The Lists test keeps an object with several colliders from being entered twice.
    if (Tracks(other.tag()) && !Lists(t)) targetsInArea.emplace_back(t);
}

void v_AISphereSensor::OnTriggerExit(eng::Collider& other) {
    eng::Transform* t = other.transform();
    if (Tracks(other.tag())) std::erase_if(targetsInArea, [t](const auto& r) { return r.Get() == t; });
}

void v_AISphereSensor::SetTagToDetect(eng::Transform* t) {
    if (!t || Tracks(t->tag())) return;
    Tags().push_back(t->tag());
    // Listed directly, without waiting for an Enter event, so t counts as a target even outside
    // the sphere.
    targetsInArea.emplace_back(t);
    eng::PhysicsListener::ReactionsChanged();  // its Exit must be heard
    // A target on a layer this sensor was keeping away from must be met again.
    const int own = gameObject()->layer, theirs = t->gameObject()->layer;
    if (eng::Physics::GetIgnoreLayerCollision(own, theirs)) eng::Physics::IgnoreLayerCollision(own, theirs, false);
}

void v_AISphereSensor::RemoveTag(eng::Transform* t) {
    if (!t || !Tracks(t->tag())) return;
    std::erase(Tags(), t->tag());
    eng::PhysicsListener::ReactionsChanged();
    // Has to be done by hand: with the tag gone, OnTriggerExit would skip this body.
    std::erase_if(targetsInArea, [t](const auto& r) { return r.Get() == t; });
}

void v_AISphereSensor::SortByDistance() {
    const eng::Vec3 self = transform()->position();
    auto dist = [&](const eng::Ref<eng::Transform>& r) {
        // Emptied references get an infinite distance and sort to the back; the stable sort keeps
        // equally distant entries in their old order.
        return r ? eng::math::Distance(r->position(), self) : std::numeric_limits<float>::infinity();
    };
    std::stable_sort(targetsInArea.begin(), targetsInArea.end(),
                     [&](const auto& a, const auto& b) { return dist(a) < dist(b); });
}

eng::Transform* v_AISphereSensor::GetTargetTransform() {
    if (targetsInArea.empty()) return nullptr;
    std::erase_if(targetsInArea, [](const auto& r) { return !r; });
    if (getFromDistance) SortByDistance();
    return targetsInArea.empty() ? nullptr : targetsInArea.front().Get();
}

vCharacter* v_AISphereSensor::GetTargetvCharacter() {
    if (targetsInArea.empty()) return nullptr;
    std::erase_if(targetsInArea, [](const auto& r) { return !r || !r->template GetComponent<vCharacter>(); });
    if (getFromDistance) SortByDistance();
    // Tested a second time because the pruning above may have removed the last entry, and front()
    // needs one.
    if (targetsInArea.empty()) return nullptr;
    vCharacter* c = targetsInArea.front()->GetComponent<vCharacter>();
    return c && c->currentHealth > 0 ? c : nullptr;
}

void v_AISphereSensor::SetColliderRadius(float radius) {
    if (auto* s = GetComponent<eng::SphereCollider>()) s->radius = radius;
}

STORMCAPE_REGISTER(v_AISphereSensor) {
    r.Field("passiveToDamage", &v_AISphereSensor::passiveToDamage);
    r.Field("tagsToDetect", &v_AISphereSensor::tagsToDetect);
    r.Field("obstacleLayer", &v_AISphereSensor::obstacleLayer);
    r.Field("getFromDistance", &v_AISphereSensor::getFromDistance);
}

}  // namespace Kestrova
