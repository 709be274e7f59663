#pragma once
// Physics notifications for behaviours. A behaviour that also derives from PhysicsListener
// receives them while it is enabled on an active object; they come after each physics step,
// never from inside the simulation.
//
// Who hears what: the behaviours on the collider's own object and, when the collider belongs to a
// body on a parent object, the behaviours on the body's object too. Both sides of a pair hear.
//
// Timing, per physics step, in this order: every trigger Enter, every trigger Stay, every
// trigger Exit, then the same for collisions.
//  - Trigger: Enter on the first step in which a trigger volume and another collider overlap,
//    Stay on every step in which they overlap (the Enter step included), Exit on the first step
//    in which they no longer do. Triggers hear bodies (dynamic or kinematic), not static
//    colliders or other triggers.
//  - Collision: Enter on the first step in which two solid colliders are in contact (the step
//    in which the solver first acts on them), Stay on every step of contact (the Enter step
//    included), Exit on the first step without contact.
//  - A pair is tracked only while at least one side has a listener; a listener that appears
//    during an overlap or contact hears Enter on the next step.
//  - A collider that leaves the world (disabled, its object deactivated or destroyed, its body
//    removed, or switched between trigger and solid) ends all its overlaps and contacts at once:
//    Exit is reported right then, from the call that removed it, to the behaviours on the other
//    side and to those on its own side that stay active. Destroyed objects hear nothing.
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0};         // world, midway between the two surfaces
    Vec3 normal{0, 1, 0};  // unit, from the other collider toward this one
    float separation = 0;  // metres; negative while the volumes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One side's view of a contact; pointers valid during the call only.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's body, or null when it is static
    Vec3 relativeVelocity{0};            // this body's velocity minus the other's (m/s), taken before
                                         // the step's solver; its length is the impact speed
    std::vector<ContactPoint> contacts;  // empty on Exit

    GameObject* gameObject() const;  // the other collider's object (the body's when there is one)
    Transform* transform() const;
};

class PhysicsListener {
public:
    PhysicsListener() { ++generation_; }
    PhysicsListener(const PhysicsListener&) = delete;  // lives in a component, which is never copied
    PhysicsListener& operator=(const PhysicsListener&) = delete;
    virtual ~PhysicsListener() { ++generation_; }

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // A joint on this object broke under more than its break force (N); the joint is destroyed.
    virtual void OnJointBreak(float /*breakForce*/) {}

    // The notifications above that this listener has handlers for (joint breaks are always
    // sent). The physics world neither makes nor hands out the others: resting contacts and
    // lasting overlaps that nobody takes a Stay for cost nothing. A listener that handles fewer
    // than all overrides this, and one that adds a handler must add its bit.
    enum Events : uint8_t {
        kTriggerEnter = 1 << 0,
        kTriggerStay = 1 << 1,
        kTriggerExit = 1 << 2,
        kCollisionEnter = 1 << 3,
        kCollisionStay = 1 << 4,
        kCollisionExit = 1 << 5,
        kAllEvents = 0x3f,
    };
    virtual uint8_t physicsEvents() const { return kAllEvents; }

    // Whether this listener could do anything with trigger notices about `other` (on either side
    // of the pair). A hint: when every trigger listener on both sides says no, the world neither
    // tests that pair's overlap nor reports it. Asked when the pair is first met and again after
    // any listener is made or dies or ReactionsChanged() is called; a listener whose answer can
    // turn to yes later must call that then (it hears Enter on the next step if they overlap).
    // Handlers still check what they are handed.
    virtual bool ReactsToTrigger(const Collider& /*other*/) const { return true; }
    static void ReactionsChanged() { ++generation_; }

    // Bumped whenever a listener is made or dies; lets the physics world cache who listens.
    static uint64_t generation() { return generation_; }

private:
    static inline uint64_t generation_ = 0;
};

}  // namespace eng
