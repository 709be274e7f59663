#pragma once
// The ragdoll of a character figure made of humanoid bone objects. Activating it switches the
// character's own capsule and animator off and turns every bone into a physics body (a
// Rigidbody with a capsule or box volume, joined to its parent bone by a hinge, carrying a
// vCollisionMessage relay); ResetRagdoll puts the bones back where the figure had them and
// switches the character on again. Lives on the character's root object; the limb bodies and
// joints it adds live only while it is active. A dead character's limbs go to the fallen layer
// (they meet the level, not the hero, the enemies or their sensors) and, once the body lies
// still, turn kinematic: a body walked over keeps the pose it fell in.
#include "game/ai/vFallenLimbsOwner.h"
#include "game/combat/Damage.h"
#include "platform/anim/HumanBodyBones.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace eng {
class Animator;
class Collider;
class HingeJoint;
class Rigidbody;
class Transform;
}  // namespace eng

namespace Kestrova {

class vCharacter;
class vCollisionMessage;

class vRagdoll : public eng::Behaviour, public vFallenLimbsOwner {
public:
    vRagdoll() = default;
    ~vRagdoll() override;

    eng::Ref<vCharacter> character;  // the vCharacter on this object, found at start when empty
    float totalMass = 60;            // kg shared among the limbs
    float standUpDelay = 3;          // seconds lying still before a living character gets up; < 0 never
    float hitInterval = 0.2f;        // seconds; limb hits pass to the character at most this often
    bool isActive = false;           // the limbs are bodies right now

    // A limb is at rest below this speed. Spin is not asked: the hinges keep the small limbs
    // trembling at about half a turn a second long after the body has come to rest.
    static constexpr int kFallenLayer = 13;      // dead bodies' limbs: they meet the level only
    static constexpr float kStillSpeed = 0.25f;  // m/s
    static constexpr float kStillFor = 0.4f;     // seconds every limb must rest before the freeze
    static constexpr float kLongestFall = 6.0f;  // seconds after which a dead body freezes anyway
    bool frozen() const { return frozen_; }

    void Start() override;
    void Update() override;

    // A hit on one of the limb volumes while the ragdoll is active: passed to the character as
    // TakeDamage(damage, true), at most once per hitInterval. Ignored when inactive.
    void ApplyDamage(Damage damage);

    // Both do nothing when already in the asked state.
    void ActivateRagdoll();
    void ResetRagdoll();

    // The bone object's body while active (null otherwise or for a bone the figure lacks).
    eng::Rigidbody* LimbBody(eng::HumanBodyBones bone) const;
    int limbCount() const { return static_cast<int>(limbs_.size()); }

private:
    struct Limb {
        eng::HumanBodyBones bone{};
        eng::Ref<eng::Transform> transform;
        eng::Ref<eng::Transform> parent;  // the parent before activation
        int siblingIndex = 0;
        int layer = 0;  // the bone object's layer before activation
        eng::Vec3 localPosition{0};
        eng::Quat localRotation{1, 0, 0, 0};
        eng::Ref<eng::Rigidbody> body;
        eng::Ref<eng::Collider> volume;
        eng::Ref<eng::HingeJoint> joint;
        eng::Ref<vCollisionMessage> relay;
    };

    void FindCharacter();
    void BuildLimbs();
    void RemoveLimbParts();
    bool LyingStill() const;
    bool AllLimbsStill() const;
    // The dead body's course: to the fallen layer at once, frozen once it lies still.
    void UpdateFallen();

    std::vector<Limb> limbs_;           // runtime only, never copied
    eng::Ref<eng::Animator> animator_;  // switched off while active
    bool animatorWasEnabled_ = false;
    double lastHitTime_ = -1e9;
    double activeSince_ = 0;
    double stillSince_ = 0;
    bool fallen_ = false;  // the limbs are on the fallen layer
    bool frozen_ = false;  // the limbs are kinematic
};

}  // namespace Kestrova
