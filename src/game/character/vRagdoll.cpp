#include "game/character/vRagdoll.h"

#include "game/character/vCollisionMessage.h"
#include "game/combat/vCharacter.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Kestrova {

using eng::HumanBodyBones;
using eng::Vec3;

namespace {

enum class Shape { Box, Capsule };

// How each bone becomes a body. Capsules run from the bone to `next` (their length comes
// from the figure); boxes are sized here, in metres of the bone's own space.
struct LimbRow {
    HumanBodyBones bone;
    Shape shape;
    std::optional<HumanBodyBones> next;  // the bone the capsule reaches to
    float radius;                        // capsule radius
    Vec3 boxSize;
    Vec3 boxCentre;
    float massShare;
    float limit;  // degrees either way about the hinge
};

const std::vector<LimbRow>& LimbTable() {
    using B = HumanBodyBones;
    static const std::vector<LimbRow> t = {
        {B::Hips, Shape::Box, {}, 0, {0.32f, 0.2f, 0.2f}, {0, 0, 0}, 0.15f, 0},
        {B::Spine, Shape::Box, {}, 0, {0.3f, 0.2f, 0.18f}, {0, 0.1f, 0}, 0.10f, 30},
        {B::Chest, Shape::Box, {}, 0, {0.38f, 0.3f, 0.22f}, {0, 0.15f, 0}, 0.15f, 30},
        {B::Head, Shape::Box, {}, 0, {0.22f, 0.24f, 0.22f}, {0, 0.12f, 0}, 0.08f, 40},
        {B::LeftUpperArm, Shape::Capsule, B::LeftLowerArm, 0.06f, {}, {}, 0.03f, 80},
        {B::LeftLowerArm, Shape::Capsule, B::LeftHand, 0.05f, {}, {}, 0.02f, 80},
        {B::LeftHand, Shape::Box, {}, 0, {0.09f, 0.1f, 0.09f}, {0, -0.04f, 0}, 0.01f, 40},
        {B::RightUpperArm, Shape::Capsule, B::RightLowerArm, 0.06f, {}, {}, 0.03f, 80},
        {B::RightLowerArm, Shape::Capsule, B::RightHand, 0.05f, {}, {}, 0.02f, 80},
        {B::RightHand, Shape::Box, {}, 0, {0.09f, 0.1f, 0.09f}, {0, -0.04f, 0}, 0.01f, 40},
        {B::LeftUpperLeg, Shape::Capsule, B::LeftLowerLeg, 0.08f, {}, {}, 0.10f, 60},
        {B::LeftLowerLeg, Shape::Capsule, B::LeftFoot, 0.06f, {}, {}, 0.05f, 80},
        {B::LeftFoot, Shape::Box, {}, 0, {0.1f, 0.08f, 0.24f}, {0, -0.04f, 0.06f}, 0.02f, 30},
        {B::RightUpperLeg, Shape::Capsule, B::RightLowerLeg, 0.08f, {}, {}, 0.10f, 60},
        {B::RightLowerLeg, Shape::Capsule, B::RightFoot, 0.06f, {}, {}, 0.05f, 80},
        {B::RightFoot, Shape::Box, {}, 0, {0.1f, 0.08f, 0.24f}, {0, -0.04f, 0.06f}, 0.02f, 30},
    };
    return t;
}

// What a dead body no longer meets: the hero, the enemies, their sensors and the pick-ups (the
// layers figures.py and props/PropLayers.h give them). The level, layer 0, still holds it up.
constexpr int kWalkerLayers[] = {8, 9, 10, 11};

void KeepFallenOffWalkers() {
    for (int layer : kWalkerLayers)
        if (!eng::Physics::GetIgnoreLayerCollision(vRagdoll::kFallenLayer, layer))
            eng::Physics::IgnoreLayerCollision(vRagdoll::kFallenLayer, layer, true);
}

const LimbRow* RowOf(HumanBodyBones b) {
    for (auto& s : LimbTable())
        if (s.bone == b) return &s;
    return nullptr;
}

eng::Transform* FindBelow(eng::Transform* t, std::string_view name) {
    for (eng::Transform* c : t->children()) {
        if (c->gameObject()->name == name) return c;
        if (eng::Transform* f = FindBelow(c, name)) return f;
    }
    return nullptr;
}

}  // namespace

vRagdoll::~vRagdoll() = default;

void vRagdoll::FindCharacter() {
    if (!character) character = GetComponent<vCharacter>();
}

void vRagdoll::Start() {
    FindCharacter();
    // Bound to this component: once it is destroyed the character no longer calls it.
    if (vCharacter* c = character.Get()) c->onActiveRagdoll.AddListener(*this, [this] { ActivateRagdoll(); });
}

eng::Rigidbody* vRagdoll::LimbBody(HumanBodyBones bone) const {
    for (auto& l : limbs_)
        if (l.bone == bone) return l.body.Get();
    return nullptr;
}

void vRagdoll::ApplyDamage(Damage damage) {
    vCharacter* c = character.Get();
    if (!isActive || !c) return;
    double now = eng::Time::time();
    if (now - lastHitTime_ < hitInterval) return;
    lastHitTime_ = now;
    c->TakeDamage(damage, true);
}

void vRagdoll::ActivateRagdoll() {
    if (isActive) return;
    FindCharacter();
    vCharacter* c = character.Get();
    Vec3 carried{0};
    if (auto* rb = GetComponent<eng::Rigidbody>(); rb && rb->isActiveAndEnabled()) carried = rb->velocity();
    isActive = true;
    PauseUpdate(false);
    activeSince_ = stillSince_ = eng::Time::time();
    fallen_ = frozen_ = false;
    if (c) {
        c->ragdolled = true;
        c->EnableRagdoll();  // the character switches its own capsule and locomotion off
    }
    animator_ = c && c->animator ? c->animator.Get() : GetComponent<eng::Animator>();
    if (eng::Animator* a = animator_.Get()) {
        animatorWasEnabled_ = a->enabled();
        a->SetEnabled(false);
    }
    BuildLimbs();
    for (auto& l : limbs_)
        if (l.body) l.body->SetVelocity(carried);
    if (c && (c->isDead || c->currentHealth <= 0)) UpdateFallen();
}

void vRagdoll::BuildLimbs() {
    eng::Transform* root = transform();
    limbs_.clear();
    for (auto& s : LimbTable()) {
        eng::Transform* t = FindBelow(root, eng::BoneName(s.bone));
        if (!t) continue;
        Limb l;
        l.bone = s.bone;
        l.transform = t;
        l.parent = t->parent();
        l.siblingIndex = t->GetSiblingIndex();
        l.layer = t->gameObject()->layer;
        l.localPosition = t->localPosition();
        l.localRotation = t->localRotation();
        limbs_.push_back(l);
    }
    auto limbOf = [this](HumanBodyBones b) -> Limb* {
        for (auto& l : limbs_)
            if (l.bone == b) return &l;
        return nullptr;
    };

    // Shapes first, while the figure is still jointed: a capsule's length is the distance to
    // its next bone in the bone's own space.
    struct Volume {
        Shape shape;
        Vec3 centre;
        Vec3 size;
        float radius, height;
        int axis;
    };
    std::vector<Volume> volumes;
    float shareSum = 0;
    for (auto& l : limbs_) {
        const LimbRow* s = RowOf(l.bone);
        shareSum += s->massShare;
        Volume v{s->shape, s->boxCentre, s->boxSize, s->radius, 0, 1};
        if (s->shape == Shape::Capsule) {
            Limb* n = s->next ? limbOf(*s->next) : nullptr;
            Vec3 off = n ? l.transform->InverseTransformPoint(n->transform->position()) : Vec3(0, -0.25f, 0);
            Vec3 a = glm::abs(off);
            v.axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
            float len = a[v.axis];
            v.centre = Vec3(0);
            v.centre[v.axis] = off[v.axis] * 0.5f;
            v.height = std::max(len + v.radius, 2 * v.radius);
        }
        volumes.push_back(v);
    }

    // Every limb hangs straight off the root so that each body moves only its own object.
    for (auto& l : limbs_) l.transform->SetParent(root, true);

    std::vector<eng::Collider*> colliders;
    for (size_t i = 0; i < limbs_.size(); ++i) {
        Limb& l = limbs_[i];
        const Volume& v = volumes[i];
        eng::GameObject* go = l.transform->gameObject();
        auto* rb = go->AddComponent<eng::Rigidbody>();
        rb->mass = std::max(totalMass * RowOf(l.bone)->massShare / std::max(shareSum, 1e-3f), 0.1f);
        rb->angularDrag = 0.5f;
        rb->drag = 0.05f;
        l.body = rb;
        if (v.shape == Shape::Box) {
            auto* box = go->AddComponent<eng::BoxCollider>();
            box->size = v.size;
            box->center = v.centre;
            l.volume = box;
        } else {
            auto* cap = go->AddComponent<eng::CapsuleCollider>();
            cap->radius = v.radius;
            cap->height = v.height;
            cap->direction = v.axis;
            cap->center = v.centre;
            l.volume = cap;
        }
        colliders.push_back(l.volume.Get());
        l.relay = go->AddComponent<vCollisionMessage>();
    }
    // Neighbouring limbs overlap at the joints; none of the figure's own limbs collide.
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j) eng::Physics::IgnoreCollision(colliders[i], colliders[j]);

    // Hinges to the nearest limb above each one in the figure.
    for (auto& l : limbs_) {
        Limb* up = nullptr;
        for (eng::Transform* p = l.parent.Get(); p && p != root && !up; p = p->parent())
            for (auto& other : limbs_)
                if (other.transform.Get() == p) up = &other;
        if (!up) continue;
        auto* j = l.transform->gameObject()->AddComponent<eng::HingeJoint>();
        j->connectedBody = up->body;
        j->anchor = Vec3(0);
        j->axis = Vec3(1, 0, 0);
        float lim = RowOf(l.bone)->limit;
        j->useLimits = lim > 0;
        j->minAngle = -lim;
        j->maxAngle = lim;
        l.joint = j;
    }
}

void vRagdoll::RemoveLimbParts() {
    for (auto& l : limbs_) {
        // Out of the physics world now; the components themselves go at the end of the frame.
        if (eng::HingeJoint* j = l.joint.Get()) {
            j->SetEnabled(false);
            eng::Destroy(j);
        }
        if (vCollisionMessage* m = l.relay.Get()) {
            m->SetEnabled(false);
            eng::Destroy(m);
        }
        if (eng::Collider* c = l.volume.Get()) {
            c->SetEnabled(false);
            eng::Destroy(c);
        }
        if (eng::Rigidbody* rb = l.body.Get()) {
            rb->SetEnabled(false);
            eng::Destroy(rb);
        }
    }
}

void vRagdoll::ResetRagdoll() {
    if (!isActive) return;
    isActive = false;
    eng::Transform* root = transform();
    // The character stands up where its hips came to rest.
    Vec3 hips = root->position();
    Vec3 restHips = hips;
    for (auto& l : limbs_)
        if (l.bone == HumanBodyBones::Hips && l.transform) {
            hips = l.transform->position();
            eng::Transform* p = l.parent.Get();
            restHips = p ? p->TransformPoint(l.localPosition) : l.localPosition;
        }
    RemoveLimbParts();
    float standHeight = restHips.y - root->position().y;
    Vec3 place{hips.x, hips.y - standHeight, hips.z};
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(hips, {0, -1, 0}, hit, standHeight + 2.0f)) {
        bool ownLimb = false;
        for (auto& l : limbs_) ownLimb = ownLimb || (hit.collider && hit.collider == l.volume.Get());
        if (!ownLimb) place.y = hit.point.y;
    }
    root->SetPosition(place);
    for (auto& l : limbs_) {
        eng::Transform* t = l.transform.Get();
        if (!t) continue;
        t->SetParent(l.parent.Get() ? l.parent.Get() : root, false);
        t->SetSiblingIndex(l.siblingIndex);
        t->SetLocalPosition(l.localPosition);
        t->SetLocalRotation(l.localRotation);
        t->gameObject()->layer = l.layer;
    }
    fallen_ = frozen_ = false;
    limbs_.clear();
    if (eng::Animator* a = animator_.Get()) a->SetEnabled(animatorWasEnabled_);
    if (vCharacter* c = character.Get()) {
        c->ragdolled = false;
        c->ResetRagdoll();  // the character switches its capsule and locomotion back on
    }
}

bool vRagdoll::LyingStill() const {
    for (auto& l : limbs_)
        if (l.bone == HumanBodyBones::Hips && l.body) return glm::length(l.body->velocity()) < 0.2f;
    return true;
}

bool vRagdoll::AllLimbsStill() const {
    for (auto& l : limbs_)
        if (const eng::Rigidbody* rb = l.body.Get())
            if (glm::length(rb->velocity()) >= kStillSpeed) return false;
    return true;
}

void vRagdoll::UpdateFallen() {
    if (frozen_) return;
    if (!fallen_) {
        fallen_ = true;
        KeepFallenOffWalkers();
        for (auto& l : limbs_)
            if (eng::Transform* t = l.transform.Get()) t->gameObject()->layer = kFallenLayer;
    }
    const double now = eng::Time::time();
    if (!AllLimbsStill()) stillSince_ = now;
    if (now - stillSince_ < kStillFor && now - activeSince_ < kLongestFall) return;
    // Still for good: the limbs keep this pose (a hinge between two kinematic limbs holds nothing).
    frozen_ = true;
    for (auto& l : limbs_)
        if (eng::Rigidbody* rb = l.body.Get()) {
            rb->SetVelocity(Vec3(0));
            rb->SetAngularVelocity(Vec3(0));
            rb->isKinematic = true;
        }
}

void vRagdoll::Update() {
    // Lying idle until a ragdoll starts: a crowd of standing characters need not be visited.
    if (!isActive) {
        PauseUpdate(true);
        return;
    }
    vCharacter* c = character.Get();
    // A character gone (its working parts removed after death) counts as dead.
    if (!c || c->isDead || c->currentHealth <= 0) {
        UpdateFallen();
        return;
    }
    if (standUpDelay < 0) return;
    if (eng::Time::time() - activeSince_ >= standUpDelay && LyingStill()) ResetRagdoll();
}

STORMCAPE_REGISTER(vRagdoll) {
    r.Field("character", &vRagdoll::character);
    r.Field("totalMass", &vRagdoll::totalMass);
    r.Field("standUpDelay", &vRagdoll::standUpDelay);
    r.Field("hitInterval", &vRagdoll::hitInterval);
    r.Op("ActivateRagdoll", &vRagdoll::ActivateRagdoll);
    r.Op("ResetRagdoll", &vRagdoll::ResetRagdoll);
}

}  // namespace Kestrova
