// Keeping Bullet and the Transforms in step: script changes in before a step, poses out after.
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

using namespace physics_detail;

namespace {

// Whether the step must sync the body in full: a field that Bullet was given differs from the
// component's (settings, layer, its parts' shapes and trigger flags), it or a part moved, or a
// move, a shape or Bullet membership waits.
[[gnu::always_inline]] inline bool BodyChanged(BodySlot& b) {
    if (b.stepDirty || b.movePending || b.rotatePending || b.wroteMove || b.shapeDirty || !b.inBullet) return true;
    if (!SettingsCurrent(b) || b.go->layer != b.layer) return true;
    for (ColliderSlot* p : b.parts) {
        const Collider& c = *p->collider;
        if (c.isTrigger || !SameShape(*p)) return true;
        if (p->layer != p->go->layer) p->layer = p->go->layer;  // read by queries only, nothing for Bullet
    }
    return false;
}

// The same for a static or trigger collider: shape, trigger flag, layer, or a move.
[[gnu::always_inline]] inline bool ColliderChanged(const ColliderSlot& s) {
    if (s.stepDirty || s.go->layer != s.layer || !SameShape(s)) return true;
    // Trigger volumes are not followed (see RebuildWatches): their Transforms are asked.
    return s.role == Role::Trigger && s.transform->changeCount() != s.seenChange;
}

}  // namespace

void PhysicsWorld::SyncBody(BodySlot& b, bool step) {
    Rigidbody& rb = *b.rb;
    Transform* t = b.transform;
    if (step) ApplyBodySettings(b, false);
    if (b.go->layer != b.layer) {
        b.layer = b.proxy.layer = b.go->layer;
        if (b.inBullet) {
            RemoveBodyFromBullet(b);
            AddBodyToBullet(b);
        }
    }
    const bool moved = t->changeCount() != b.seenChange;
    // Parts: size, trigger flag, scale, layer and (on child objects) their place on the body.
    for (size_t i = 0; i < b.parts.size(); ++i) {
        ColliderSlot& p = *b.parts[i];
        Collider& c = *p.collider;
        Transform* pt = p.transform;
        if (!SameShape(p) || c.isTrigger) {
            if (c.isTrigger) {
                UnbuildCollider(p, true);
                BuildCollider(p);
                --i;
                continue;
            }
            b.graveyard.push_back(std::move(p.shape));
            p.scale = c.SafeScale();
            p.shape.reset(c.CreateShape(p.scale, true));
            KeepShape(p);
            b.shapeDirty = true;
        }
        p.layer = p.go->layer;
        // Our own write-back moves the body's object every step; only a script move can
        // rescale a part there, and parts elsewhere only matter when their Transform changed.
        if (pt == t ? !moved : pt->changeCount() == p.seenChange) continue;
        p.seenChange = pt->changeCount();
        if (!SameScale(c.SafeScale(), p.scale)) {
            b.graveyard.push_back(std::move(p.shape));
            p.scale = c.SafeScale();
            p.shape.reset(c.CreateShape(p.scale, true));
            b.shapeDirty = true;
        }
        if (pt != t) {
            if (c.attachedRigidbody() != &rb) {  // moved to another body or out from under this one
                UnbuildCollider(p, true);
                BuildCollider(p);
                --i;
                continue;
            }
            btTransform local = ObjectPose(*t).inverse() * VolumePose(c);
            if (!SamePose(local, p.local)) b.shapeDirty = true;
        }
    }
    if (moved) {
        Vec3 pos = t->position();
        Quat rot = t->rotation();
        if (!Finite(pos) || !Finite(rot)) {
            if (!b.warnedNaN)
                Log::Warning(
                    "Physics: the Transform of '{}' was given a position or rotation that is not finite; the body "
                    "stays where it was - fix the script",
                    NameOf(rb));
            b.warnedNaN = true;
            t->SetPositionAndRotation(b.lastGoodPosition, b.lastGoodRotation);
        } else {
            btTransform pose = b.BodyPose(Pose(pos, rot));
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
            b.lastGoodPosition = pos;
            b.lastGoodRotation = rot;
            if (b.inBullet) {
                if (step)
                    RefreshAabb(*b.body);
                else
                    RefreshAabbLater(b);
            }
        }
        b.seenChange = t->changeCount();
    }
    if (b.shapeDirty) RebuildBodyShape(b);
    if (!b.inBullet) AddBodyToBullet(b);
    if (!step) return;  // moves asked for through the body are handed over at the step
    b.wroteMove = false;
    if (b.movePending || b.rotatePending) {
        btTransform cur = b.ObjectPoseOf(b.body->getWorldTransform());
        Vec3 p = b.movePending ? b.movePosition : ToVec(cur.getOrigin());
        Quat q = b.rotatePending ? b.moveRotation : ToQuat(cur.getRotation());
        btTransform pose = b.BodyPose(Pose(p, q));
        b.body->setWorldTransform(pose);
        // A kinematic body keeps its previous pose here, so the step gives it the velocity.
        if (!b.applied.isKinematic) b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
        RefreshAabb(*b.body);
        b.movePending = b.rotatePending = false;
        b.wroteMove = true;
    }
}

void PhysicsWorld::ReshapeCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    RemoveObjectFromBullet(s);
    s.scale = c.SafeScale();
    s.shape.reset(c.CreateShape(s.scale, s.body != nullptr));
    KeepShape(s);
    s.object->setCollisionShape(s.shape.get());
    Transform* t = c.transform();
    if (Finite(t->position()) && Finite(t->rotation())) s.object->setWorldTransform(VolumePose(c));
    AddObjectToBullet(s);
}

void PhysicsWorld::SyncCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    Transform* t = s.transform;
    if (!SameShape(s)) {
        if (c.isTrigger != (s.role == Role::Trigger)) {
            UnbuildCollider(s, true);
            BuildCollider(s);
            return;
        }
        ReshapeCollider(s);
    }
    if (s.go->layer != s.layer) {
        s.layer = s.proxy.layer = s.go->layer;
        ReaddObject(s);
    }
    const uint64_t now = t->changeCount();  // a walk up to the root: once
    if (now == s.seenChange) return;
    s.seenChange = now;
    // Reparented onto or off a body? A trigger still below the body it rides on, under the same
    // parent, keeps it: bodies added or removed on the way up tell the world themselves.
    const bool stays =
        s.body && t->parent() == s.parentSeen && (t == s.body->transform || t->IsChildOf(s.body->transform));
    if (!stays) {
        Rigidbody* rb = c.attachedRigidbody();
        if ((rb ? SlotOf(*rb) : nullptr) != s.body) {
            UnbuildCollider(s, true);
            BuildCollider(s);
            return;
        }
    }
    Vec3 p = t->position();
    Quat q = t->rotation();
    if (!Finite(p) || !Finite(q)) {
        if (!s.warnedNaN)
            Log::Warning(
                "Physics: the Transform of '{}' was given a position or rotation that is not finite; its "
                "collider stays where it was - fix the script",
                NameOf(c));
        s.warnedNaN = true;
        t->SetPositionAndRotation(s.lastGoodPosition, s.lastGoodRotation);
        s.seenChange = t->changeCount();
        return;
    }
    s.lastGoodPosition = p;
    s.lastGoodRotation = q;
    if (!SameScale(c.SafeScale(), s.scale)) {
        ReshapeCollider(s);
        return;
    }
    s.object->setWorldTransform(VolumePose(c));
    RefreshAabb(*s.object);
}

void PhysicsWorld::SyncChanged(bool readAll, size_t& synced) {
    // Settings, shapes and layers are plain fields that scripts write without telling anyone:
    // each record compares them with what Bullet was given (a few loads), and only one where
    // something differs, or whose Transform moved, or with a move asked for, is synced in full.
    // Moves come from the followed Transforms' list; while the members change (watchesDirty_)
    // that list may miss some, and a new gravity reaches every body, so then every record is
    // synced in full.
    if (!readAll) MarkMoved();
    WalkPrefetched(bodies_, [this, readAll, &synced](BodySlot& b) {
        if (readAll || BodyChanged(b)) SyncBody(b, true), ++synced;
        if (b.stepDirty) b.stepDirty = false;  // a still record is only read
    });
    FlushBroadphase(true);
    WalkPrefetched(colliders_, [this, readAll, &synced](ColliderSlot& s) {
        if ((s.role == Role::Static || s.role == Role::Trigger) && (readAll || ColliderChanged(s)))
            SyncCollider(s), ++synced;
        if (s.stepDirty) s.stepDirty = false;
    });
}

void PhysicsWorld::MarkMoved() {
    for (Transform* t : moves_->moved) {
        if (!t) continue;  // destroyed since it moved
        size_t w = t->moveTag();
        if (w >= watches_.size() || watches_[w].t != t) continue;  // followed once, no longer
        const uint64_t now = t->changeCount();
        for (; w < watches_.size() && watches_[w].t == t; ++w) {
            const Watch& e = watches_[w];
            if (e.body) {
                if (now != (e.collider ? e.collider->seenChange : e.body->seenChange)) e.body->stepDirty = true;
            } else if (e.collider->role == Role::Static && now != e.collider->seenChange) {
                e.collider->stepDirty = true;
            }
        }
    }
}

void PhysicsWorld::PreTick(btDynamicsWorld* w, btScalar) {
    auto* self = static_cast<PhysicsWorld*>(w->getWorldUserInfo());
    WalkPrefetched(self->bodies_, [](BodySlot& b) { b.preVelocity = b.body->getLinearVelocity(); });
}

void PhysicsWorld::WriteBack() {
    WalkPrefetched(bodies_, [this](BodySlot& b) {
        b.rb->velocity_ = ToVec(b.body->getLinearVelocity());  // the step's, for Rigidbody::velocity
        // Bullet moved the bodies that were awake, and their boxes; one asleep before and after
        // the step stayed where it was (the sync refreshed it if a script moved it). A body falls
        // asleep only at the end of a step it moved in, so `wasActive` (from the last write-back,
        // just below) catches that step too.
        if (b.inBullet && (b.wasActive || b.body->isActive())) bt_->solids.Refresh(*b.body, b.proxy.solidLeaf, false);
        // The pose before this step (a script's teleport included): drawing starts from here.
        b.prevPosition = b.lastGoodPosition;
        b.prevRotation = b.lastGoodRotation;
        if (!b.inBullet) return;
        if (b.applied.isKinematic) {
            if (!b.wroteMove) return;
        } else {
            bool active = b.body->isActive();
            bool write = active || b.wasActive;
            b.wasActive = active;
            if (!write) return;
        }
        WriteBackPose(b);
    });
}

void PhysicsWorld::WriteBackPose(BodySlot& b) {
    btTransform pose = b.ObjectPoseOf(b.body->getWorldTransform());
    Vec3 p = ToVec(pose.getOrigin());
    Quat q = ToQuat(pose.getRotation());
    Transform* t = b.transform;
    if (!Finite(p) || !Finite(q) || !Finite(b.body->getLinearVelocity())) {
        if (!b.warnedNaN)
            Log::Warning(
                "Physics: the body of '{}' left the finite world; it is put back where it last was - fix "
                "the scene",
                NameOf(*b.rb));
        b.warnedNaN = true;
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->velocity_ = Vec3(0);
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        btTransform back = b.BodyPose(Pose(b.lastGoodPosition, b.lastGoodRotation));
        b.body->setWorldTransform(back);
        b.body->setInterpolationWorldTransform(back);
        p = b.lastGoodPosition;
        q = b.lastGoodRotation;
    }
    // A body resting in place comes back with the very pose it had: its object (and the
    // whole tree below it) is not marked moved for nothing.
    if (t->position() != p || t->rotation() != q) t->SetPositionAndRotation(p, q);
    b.seenChange = t->changeCount();
    // Parts on child objects moved with it; they sit where they were on the body.
    for (ColliderSlot* part : b.parts)
        if (part->transform != t) part->seenChange = part->transform->changeCount();
    b.lastGoodPosition = p;
    b.lastGoodRotation = q;
}

}  // namespace eng
