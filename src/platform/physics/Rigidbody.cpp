/*
 * Turns calls on a Rigidbody into changes on its Bullet body. OnEnable and OnDisable put the
 * component into the PhysicsWorld and take it out; in between, physicsSlot leads to the record
 * that holds the Bullet body. Velocity and force calls reject non-finite input, fetch the body
 * through BodyOf, leave kinematic bodies alone and wake the body, while moves are queued in the
 * slot. Without a slot, set velocities stay in the component's own fields, forces are dropped and
 * moves go straight to the Transform. The visual functions blend the last two step poses for
 * drawing and change nothing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Registry.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

using namespace physics_detail;

namespace {

// Null without a slot. Calls that act on the body fetch it here, through the PhysicsWorld when it
// can be reached and from the slot otherwise; the getters read the slot directly.
btRigidBody* BodyOf(const Rigidbody& rb) {
    BodySlot* s = SlotOf(rb);
    if (!s) return nullptr;
    World* w = rb.gameObject() ? rb.gameObject()->world() : nullptr;
    PhysicsWorld* pw = w ? w->FindSystem<PhysicsWorld>() : nullptr;
    return pw ? pw->BulletBody(const_cast<Rigidbody&>(rb)) : s->body.get();
}

bool CheckFinite(const Rigidbody& rb, const Vec3& v, const char* what) {
    if (Finite(v)) return true;
    Log::Warning("Physics: {} ({}, {}, {}) on the Rigidbody of '{}' ignored - fix the script: values must be finite",
                 what, v.x, v.y, v.z, rb.gameObject() ? rb.gameObject()->name : "?");
    return false;
}

}  // namespace

// Goes through the slot's owner, so it needs neither the game object nor its world.
Rigidbody::~Rigidbody() {
    // Normally gone already (OnDisable); a component freed without its hooks must not dangle.
    if (physicsSlot) static_cast<physics_detail::BodySlot*>(physicsSlot)->owner->RemoveBody(*this, true);
}

Vec3 Rigidbody::velocity() const { return velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!CheckFinite(*this, v, "velocity")) return;
    btRigidBody* b = BodyOf(*this);
    if (!b) {
        velocity_ = v;
        return;
    }
    if (b->isKinematicObject()) return;
    // setLinearVelocity does not apply the linear factor itself, so it is done here: (3, 4, 0)
    // with factor (1, 0, 1) becomes (3, 0, 0). Reading the result back keeps velocity_ equal to
    // what Bullet holds.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    velocity_ = ToVec(b->getLinearVelocity());
    b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    BodySlot* s = SlotOf(*this);
    // Unlike the linear velocity, the spin has no copy to keep up to date while a slot exists;
    // angularVelocity_ only answers outside the world.
    return s ? ToVec(s->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!CheckFinite(*this, w, "angular velocity")) return;
    btRigidBody* b = BodyOf(*this);
    if (!b) {
        angularVelocity_ = w;
        return;
    }
    if (b->isKinematicObject()) return;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!CheckFinite(*this, force, "force")) return;
    btRigidBody* b = BodyOf(*this);
    if (!b || b->isKinematicObject()) return;
    btVector3 f = ToBt(force);
    // Bullet stores the inverse mass, and 0 stands for a body that forces cannot move; m = 0 then
    // avoids a division by zero.
    float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        // Bullet divides by the mass again when it steps: 10 m/s² on 2 kg is a force of 20, and 20
        // × 0.02 / 2 gives 0.2 m/s.
        case ForceMode::Acceleration: b->applyCentralForce(f * m); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
    }
    // Force and Acceleration only add to Bullet's force total, so velocity() shows them after the
    // step; the other two modes show at once.
    velocity_ = ToVec(b->getLinearVelocity());
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!CheckFinite(*this, torque, "torque")) return;
    btRigidBody* b = BodyOf(*this);
    if (!b || b->isKinematicObject()) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration:
            // Changes the spin at once instead of queuing a torque, which keeps the inertia out of
            // it: 10 rad/s² over a 0.02 s step adds 0.2 rad/s.
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor() * Time::fixedDeltaTime());
            break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!CheckFinite(*this, force, "force") || !CheckFinite(*this, worldPoint, "force position")) return;
    btRigidBody* b = BodyOf(*this);
    if (!b || b->isKinematicObject()) return;
    // Bullet wants the offset from the centre of mass, in world axes; a zero offset gives no spin.
    btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        case ForceMode::Acceleration: b->applyForce(f * m, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        // Scaling by the mass makes the centre's change independent of it: 3 m/s on 2 kg is an
        // impulse of 6, and 6 / 2 = 3. The spin still depends on the inertia.
        case ForceMode::VelocityChange: b->applyImpulse(f * m, rel); break;
    }
    velocity_ = ToVec(b->getLinearVelocity());
    b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    BodySlot* s = SlotOf(*this);
    return s && s->inBullet && s->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = BodyOf(*this)) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = BodyOf(*this);
    if (!b || b->isKinematicObject()) return;
    // Both velocities are cleared first so that the body does not resume its old motion when
    // woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    velocity_ = Vec3(0);
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!CheckFinite(*this, p, "move position")) return;
    if (BodySlot* s = SlotOf(*this)) {
        // Position and rotation have separate flags, so either can be moved alone; a later call
        // before the move is taken up replaces the target.
        s->movePending = true;
        s->movePosition = p;
    } else if (transform()) {
        transform()->SetPosition(p);
    }
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!Finite(q)) {
        CheckFinite(*this, Vec3(q.x, q.y, q.z), "move rotation");
        return;
    }
    if (BodySlot* s = SlotOf(*this)) {
        s->rotatePending = true;
        s->moveRotation = glm::normalize(q);
    } else if (transform()) {
        transform()->SetRotation(q);
    }
}

Vec3 Rigidbody::position() const {
    BodySlot* s = SlotOf(*this);
    // Bullet's transform sits at the centre of mass, so the origin is converted to the object's;
    // rotation() needs no such step.
    if (s && s->inBullet) return ToVec(s->ObjectPoseOf(s->body->getWorldTransform()).getOrigin());
    return transform() ? transform()->position() : Vec3(0);
}

Quat Rigidbody::rotation() const {
    BodySlot* s = SlotOf(*this);
    if (s && s->inBullet) return ToQuat(s->body->getWorldTransform().getRotation());
    return transform() ? transform()->rotation() : Quat(1, 0, 0, 0);
}

namespace {

// Our own write-back put the Transform there (give or take the parent chain's rounding).
bool AtStepPose(const Vec3& p, const Vec3& stepPose) { return glm::length(p - stepPose) < 1e-4f; }
// q and -q are the same rotation, hence the abs. The dot is the cosine of half the angle between
// them, so the limit allows about 0.0028 rad (0.16 degrees).
bool AtStepPose(const Quat& q, const Quat& stepPose) { return std::abs(glm::dot(q, stepPose)) > 1.0f - 1e-6f; }

}  // namespace

Vec3 Rigidbody::visualPosition() const {
    Vec3 now = transform()->position();
    BodySlot* s = SlotOf(*this);
    // A Transform that has left the step pose was moved since, and blending would drag it back
    // towards the old place.
    if (!interpolate || !s || !AtStepPose(now, s->lastGoodPosition)) return now;
    return glm::mix(s->prevPosition, s->lastGoodPosition, Time::fixedStepFraction());
}

Quat Rigidbody::visualRotation() const {
    Quat now = transform()->rotation();
    BodySlot* s = SlotOf(*this);
    if (!interpolate || !s || !AtStepPose(now, s->lastGoodRotation)) return now;
    return glm::slerp(s->prevRotation, s->lastGoodRotation, Time::fixedStepFraction());
}

glm::mat4 Rigidbody::visualOffset() const {
    if (!interpolate || !SlotOf(*this)) return glm::mat4(1);
    Transform* t = transform();
    glm::mat4 drawn = glm::translate(glm::mat4(1), visualPosition()) * glm::mat4_cast(visualRotation());
    glm::mat4 actual = glm::translate(glm::mat4(1), t->position()) * glm::mat4_cast(t->rotation());
    // Applied on the left of a world matrix: drawn at x = 2.25 with the Transform at x = 3,
    // unrotated, it shifts by -0.75. Scale is in neither matrix.
    return drawn * glm::inverse(actual);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    BodySlot* s = SlotOf(*this);
    if (!s) return velocity_;
    // Adds the spin's share to the linear velocity: 2 rad/s at 3 m from the axis adds 6 m/s.
    return ToVec(s->body->getVelocityInLocalPoint(ToBt(worldPoint) - s->body->getCenterOfMassPosition()));
}

void Rigidbody::Awake() {}

namespace {
// Solid volumes that would stand in the static world without this body (none of them rides on
// another one): switching it on or off moves them between the static world and the body.
bool CarriesSolids(const Rigidbody& rb) {
    for (Collider* c : rb.GetComponentsInChildren<Collider>()) {
        if (c->isTrigger) continue;
        bool otherBody = false;
        // Climbs to the root, past this body too: a collider under another active body, above or
        // below this one, belongs to that body whether this one is on or off.
        for (Transform* t = c->transform(); t && !otherBody; t = t->parent())
            for (auto& comp : t->gameObject()->components()) {
                auto* other = dynamic_cast<Rigidbody*>(comp.get());
                if (other && other != &rb && other->enabled() && !other->DestroyRequested()) {
                    otherBody = true;
                    break;
                }
            }
        if (!otherBody) return true;
    }
    return false;
}
}  // namespace

void Rigidbody::OnEnable() {
    if (PhysicsWorld* pw = PhysicsWorld::For(*this)) {
        pw->AddBody(*this);
        if (CarriesSolids(*this)) pw->NoteStaticGeometryChange();
    }
}

void Rigidbody::OnDisable() {
    // With no slot there is nothing to take out, so OnDestroy can call this after an earlier
    // disable.
    if (!physicsSlot) return;
    if (World* w = gameObject() ? gameObject()->world() : nullptr)
        if (PhysicsWorld* pw = w->FindSystem<PhysicsWorld>()) {
            if (CarriesSolids(*this)) pw->NoteStaticGeometryChange();
            pw->RemoveBody(*this);
        }
}

void Rigidbody::OnDestroy() { OnDisable(); }

// Only settings and the two calls without arguments are registered; velocities and the slot are
// run-time state.
STORMCAPE_REGISTER(Rigidbody) {
    r.Field("mass", &Rigidbody::mass);
    r.Field("drag", &Rigidbody::drag);
    r.Field("angularDrag", &Rigidbody::angularDrag);
    r.Field("useGravity", &Rigidbody::useGravity);
    r.Field("isKinematic", &Rigidbody::isKinematic);
    r.Field("constraints", &Rigidbody::constraints);
    r.Field("interpolate", &Rigidbody::interpolate);
    r.Op("WakeUp", &Rigidbody::WakeUp);
    r.Op("Sleep", &Rigidbody::Sleep);
}

}  // namespace eng
