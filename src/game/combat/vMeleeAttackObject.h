#pragma once
// A limb or weapon that deals melee damage through its hit boxes. Its damage window (the
// boxes' trigger volumes) is closed except while an attack state holds it open; each box hits
// a body at most once per window.
#include "game/combat/Damage.h"
#include "game/combat/vHitContact.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <cstdint>
#include <vector>

namespace eng {
class Collider;
}

namespace Kestrova {

class vHitBox;
class vMeleeManager;

class vMeleeAttackObject : public eng::Behaviour {
public:
    vMeleeAttackObject() = default;
    ~vMeleeAttackObject() override;

    // Bodies one hit box has already hit in the current window.
    struct HitTargets {
        eng::Ref<vHitBox> hitBox;
        std::vector<eng::Ref<eng::GameObject>> targets;
    };

    Damage damage;  // base damage; members get the manager's default value
    std::vector<eng::Ref<vHitBox>> hitBoxes;
    int32_t damageModifier = 0;   // added before the box's share is applied
    bool canApplyDamage = false;  // the window is open
    eng::Event<const vHitContact&> onDamageHit, onRecoilHit;
    eng::Event<> onEnableDamage, onDisableDamage;
    std::vector<HitTargets> hitTargets;    // one entry per box, made at start-up
    eng::Ref<vMeleeManager> meleeManager;  // the owner, set by the manager

    void Start() override;

    // Switches the boxes' volumes; closing forgets the window's hits. Raises the window events.
    virtual void SetActiveDamage(bool active);
    // A body touched an armed hit box of this object.
    virtual void OnHit(vHitBox& hitBox, eng::Collider& other);
    // Scales the hit by the box's share and hands it to the other volume's fighter, else to its
    // damage receivers.
    void ApplyDamage(vHitBox& hitBox, eng::Collider& other, Damage damage);

    // The list of bodies hit by a box in this window (made on first use).
    std::vector<eng::Ref<eng::GameObject>>& TargetsOf(vHitBox& hitBox);

private:
    std::vector<eng::Ref<vHitBox>> boxesCopy_;  // SetActiveDamage's copy of hitBoxes, kept for its capacity
    bool copyingBoxes_ = false;                 // boxesCopy_ is being walked (a nested call copies its own)
};

}  // namespace Kestrova
