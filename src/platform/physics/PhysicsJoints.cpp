// Hinge joints: Bullet constraints made, remade and released as the HingeJoint components ask.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {

// The body a joint's own side hangs on: the nearest enabled Rigidbody at or above its object.
BodySlot* OwnBody(const HingeJoint& j) {
    // Components are tried in list order on each object before the walk moves up a parent. A body
    // that is disabled or about to be destroyed is passed over, so the joint falls through to the
    // next one above it.
    for (Transform* t = j.transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* rb = c->Type().Cast<Rigidbody>(c.get()))  // every joint, every step: no dynamic_cast
                if (rb->enabled() && !rb->DestroyRequested()) return SlotOf(*rb);
    return nullptr;
}

}  // namespace

// Only the record is made here; SyncJoint builds the constraint later, once the bodies are known.
// A second call for the same joint does nothing.
void PhysicsWorld::AddJoint(HingeJoint& j) {
    if (j.physicsSlot) return;
    // Allocated on its own so that the pointer kept in the joint stays good when joints_ grows or
    // an entry is erased.
    auto s = std::make_unique<JointSlot>();
    s->owner = this;
    s->joint = &j;
    j.physicsSlot = s.get();
    joints_.push_back(std::move(s));
}

void PhysicsWorld::RemoveJoint(HingeJoint& j) {
    JointSlot* s = SlotOf(j);
    if (!s) return;
    // Bullet holds a bare pointer to the constraint, so it must leave the world before the erase
    // below frees it. Both bodies are woken, or a sleeping one would stay hanging where the hinge
    // held it.
    if (s->constraint) {
        bt_->world.removeConstraint(s->constraint.get());
        if (s->a) s->a->body->activate(true);
        if (s->b) s->b->body->activate(true);
    }
    j.physicsSlot = nullptr;
    for (size_t i = 0; i < joints_.size(); ++i)
        if (joints_[i].get() == s) {
            joints_.erase(joints_.begin() + static_cast<long>(i));
            break;
        }
}

// False also for a joint that has a record but no constraint: not yet synced, without a usable
// body, or broken.
bool PhysicsWorld::HasJoint(const HingeJoint& j) const {
    JointSlot* s = SlotOf(j);
    return s && s->constraint;
}

// Clears each pointer to this body from the joint records but keeps the records, so SyncJoint can
// connect them again to whatever bodies it then finds.
void PhysicsWorld::DropJointsOf(BodySlot& b) {
    for (auto& j : joints_) {
        if (j->a != &b && j->b != &b) continue;
        if (j->constraint) bt_->world.removeConstraint(j->constraint.get());
        j->constraint.reset();
        BodySlot* other = j->a == &b ? j->b : j->a;
        if (other) other->body->activate(true);
        j->a = j->b = nullptr;
        j->wantB = nullptr;
        // NaN equals nothing, itself included, so the comparison in SyncJoint cannot come out as
        // unchanged.
        j->anchor = Vec3(NAN);  // forces a fresh connection at the next flush
    }
}

void PhysicsWorld::SyncJoint(JointSlot& s, float dt) {
    // A broken joint waits for its destruction; without this test the next sync would connect it
    // again.
    if (s.broken) return;
    HingeJoint& j = *s.joint;
    BodySlot* own = OwnBody(j);
    Rigidbody* want = j.connectedBody.Get();
    BodySlot* other = want && want->enabled() && !want->DestroyRequested() ? SlotOf(*want) : nullptr;
    if (other && other == own) {
        if (!s.warned)
            Log::Warning(
                "Physics: HingeJoint on '{}' connects its own body to itself; it holds nothing - fix the scene",
                j.gameObject()->name);
        s.warned = true;
        other = nullptr;
        own = nullptr;
    }
    // A body outside Bullet counts as absent. Once it is in, `own` or `other` differs from the
    // recorded side and the joint is connected then.
    if (own && !own->inBullet) own = nullptr;
    if (other && !other->inBullet) other = nullptr;
    // Compares against the values of the last connection. The NaN case is spelled out for
    // breakForce because two NaNs compare unequal, and the joint would otherwise be rebuilt at
    // every sync.
    const bool same = own == s.a && other == s.b && want == s.wantB && j.anchor == s.anchor && j.axis == s.axis &&
                      j.useLimits == s.useLimits && j.minAngle == s.minAngle && j.maxAngle == s.maxAngle &&
                      (j.breakForce == s.breakForce || (std::isnan(j.breakForce) && std::isnan(s.breakForce)));
    if (same) return;
    if (s.constraint) {
        bt_->world.removeConstraint(s.constraint.get());
        s.constraint.reset();
        if (s.a) s.a->body->activate(true);
        if (s.b) s.b->body->activate(true);
    }
    // Recorded before the early return below, so a joint without bodies is left alone until one of
    // these values changes.
    s.a = own;
    s.b = other;
    s.wantB = want;
    s.anchor = j.anchor;
    s.axis = j.axis;
    s.useLimits = j.useLimits;
    s.minAngle = j.minAngle;
    s.maxAngle = j.maxAngle;
    s.breakForce = j.breakForce;
    if (!own && !other) return;

    Vec3 anchor = j.worldAnchor();
    Vec3 axis = j.axis;
    if (!Finite(axis) || glm::length(axis) < 1e-6f || !Finite(anchor)) {
        Log::Warning(
            "Physics: HingeJoint on '{}' has axis ({}, {}, {}) or an anchor that is not finite; using +x and "
            "the object's origin - fix the scene",
            j.gameObject()->name, axis.x, axis.y, axis.z);
        axis = Vec3(1, 0, 0);
        if (!Finite(anchor)) anchor = j.transform()->position();
    }
    // Bullet wants pivot and axis in each body's own frame. With an unrotated body at (2, 0, 0), a
    // world anchor of (3, 0, 0) becomes (1, 0, 0). The axis is a direction, so only the rotation
    // is undone, and its transpose is its inverse.
    btVector3 pivotW = ToBt(anchor);
    btVector3 axisW = ToBt(glm::normalize(j.transform()->TransformDirection(glm::normalize(axis))));
    auto pivotIn = [&](BodySlot* b) { return b->body->getWorldTransform().inverse() * pivotW; };
    auto axisIn = [&](BodySlot* b) { return b->body->getWorldTransform().getBasis().transpose() * axisW; };
    if (own && other)
        s.constraint = std::make_unique<btHingeConstraint>(*own->body, *other->body, pivotIn(own), pivotIn(other),
                                                           axisIn(own), axisIn(other));
    else {
        // With one body, whichever side it is, the hinge pins it to a fixed point in the world.
        BodySlot* b = own ? own : other;
        s.constraint = std::make_unique<btHingeConstraint>(*b->body, pivotIn(b), axisIn(b));
    }
    if (j.useLimits) s.constraint->setLimit(j.minAngle * math::kDeg2Rad, j.maxAngle * math::kDeg2Rad);
    // Bullet compares an impulse, not a force: 600 N over a step of 1/60 s gives a threshold of
    // 10. A negative, infinite or NaN force leaves Bullet's default, which in practice does not
    // break.
    if (std::isfinite(j.breakForce) && j.breakForce >= 0) s.constraint->setBreakingImpulseThreshold(j.breakForce * dt);
    // The flag turns off collisions between the two linked bodies, which often overlap at the
    // hinge.
    bt_->world.addConstraint(s.constraint.get(), true);
    if (own) own->body->activate(true);
    if (other) other->body->activate(true);
}

// Bullet disables a constraint whose impulse passed its threshold, and that is how a break is
// recognised. Breaks are gathered first and reported afterwards, because listeners run game code
// that may change joints_.
void PhysicsWorld::CheckBrokenJoints() {
    std::vector<HingeJoint*> broken;
    for (auto& s : joints_) {
        if (!s->constraint || s->constraint->isEnabled()) continue;
        bt_->world.removeConstraint(s->constraint.get());
        s->constraint.reset();
        s->broken = true;
        broken.push_back(s->joint);
    }
    for (HingeJoint* j : broken) {
        GameObject* go = j->gameObject();
        float force = j->breakForce;
        // Indexed, with the size read again on each turn, since a handler may add components and
        // move the list's storage.
        for (size_t i = 0; i < go->components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components()[i].get());
            auto* l = AsListener(go->components()[i].get());
            if (b && l && b->isActiveAndEnabled() && !b->DestroyRequested()) l->OnJointBreak(force);
        }
        // Comes after the listeners, so they still find the joint on its object.
        if (World* w = go->world()) w->Destroy(j);
    }
}

}  // namespace eng
