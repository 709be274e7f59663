/*
 * Turns the hero toward an enemy when striking and keeps a lock on one between strikes. Update
 * owns the lock: a press takes or drops it, and further calls keep the hero facing the target
 * until it dies or is too far away. OnStrike prefers a living locked target and otherwise picks
 * one for that strike without locking it. Both choose through Nearest, and distance and angle are
 * measured on the ground plane, so height plays no part.
 */
#include "game/character/MeleeAimAssist.h"

#include "game/character/vThirdPersonMotor.h"
#include "game/combat/vCharacter.h"

#include <cmath>

namespace Kestrova {

namespace {

eng::Vec3 Flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

// An object without a vCharacter counts as not alive, so the enemy tag alone does not make it a
// target.
bool Alive(const eng::GameObject* go) {
    if (!go || !go->activeInHierarchy() || go->DestroyRequested()) return false;
    auto* c = go->GetComponent<vCharacter>();
    return c && !c->isDead;
}

void FaceToward(eng::Transform* t, eng::Vec3 point) {
    eng::Vec3 d = Flat(point - t->position());
    // Directly above, below or on the point there is no direction to normalize, so the present
    // facing stays.
    if (glm::length(d) < 1e-3f) return;
    t->SetRotation(eng::math::LookRotation(glm::normalize(d)));
}

const std::string kEnemyTag = "Enemy";

}  // namespace

// Returns the index of the nearest living candidate within reach and inside the cone around aim,
// or -1 when none qualifies or aim has no horizontal part.
int ChooseSoftLockTarget(eng::Vec3 from, eng::Vec3 aim, const AimCandidate* candidates, size_t count, float reach,
                         float halfAngleDegrees) {
    eng::Vec3 a = Flat(aim);
    if (glm::length(a) < 1e-4f) return -1;
    a = glm::normalize(a);
    // The angle is counted to either side of aim: 60 degrees gives a minimum cosine of 0.5 and a
    // cone 120 degrees wide.
    const float minCos = std::cos(glm::radians(halfAngleDegrees));
    int best = -1;
    float bestDist = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!candidates[i].alive) continue;
        eng::Vec3 d = Flat(candidates[i].position - from);
        float dist = glm::length(d);
        if (dist > reach) continue;
        // One standing inside the hero counts as in front.
        if (dist > 1e-3f && glm::dot(d / dist, a) < minCos) continue;
        // The strict comparison lets the earlier candidate win a tie.
        if (best < 0 || dist < bestDist) {
            best = static_cast<int>(i);
            bestDist = dist;
        }
    }
    return best;
}

eng::GameObject* MeleeAimAssist::Nearest(vThirdPersonMotor& hero, eng::Vec3 aim, float reach, float halfAngle) {
    eng::World* w = hero.gameObject()->world();
    if (!w) return nullptr;
    const eng::Vec3 from = hero.transform()->position();
    eng::GameObject* best = nullptr;
    float bestDist = 0;
    // Walked in place, one candidate at a time: a strike allocates nothing.
    for (auto& go : w->objects()) {
        if (!go->CompareTag(kEnemyTag) || !Alive(go.get())) continue;
        AimCandidate c{go->transform()->position(), true};
        // With a single candidate the answer is 0 for accepted or -1 for rejected, so this applies
        // the same reach and cone test while the loop keeps the nearest itself.
        if (ChooseSoftLockTarget(from, aim, &c, 1, reach, halfAngle) != 0) continue;
        float dist = glm::length(Flat(c.position - from));
        if (!best || dist < bestDist) {
            best = go.get();
            bestDist = dist;
        }
    }
    return best;
}

eng::GameObject* MeleeAimAssist::OnStrike(vThirdPersonMotor& hero) {
    // A locked target is faced without a reach or cone test; a dead one falls through to the soft
    // pick.
    if (eng::GameObject* l = locked_.Get(); l && Alive(l)) {
        FaceToward(hero.transform(), l->transform()->position());
        return l;
    }
    // Aimed where the player pushes, or where the hero faces when the stick is at rest.
    eng::Vec3 aim = glm::length(hero.moveDirection) > 0.1f ? hero.moveDirection : hero.transform()->forward();
    eng::GameObject* t = Nearest(hero, aim, softLockReach, softLockHalfAngle);
    if (t) FaceToward(hero.transform(), t->transform()->position());
    return t;
}

void MeleeAimAssist::Release(vThirdPersonMotor& hero) {
    locked_.Reset();
    // Strafing is switched off only if the lock switched it on, so a hero who was strafing
    // beforehand carries on.
    if (strafedByLock_) hero.isStrafing = false;
    strafedByLock_ = false;
}

void MeleeAimAssist::Update(vThirdPersonMotor& hero, bool lockPressed, bool strafeWhileLocked) {
    eng::GameObject* l = locked_.Get();
    if (lockPressed) {
        // A press while locked only releases; picking another target takes a second press.
        if (l) {
            Release(hero);
            return;
        }
        // Taken around where the camera looks (the hero's facing without one).
        eng::Vec3 view = hero.transform()->forward();
        if (eng::Transform* cam = hero.rotateReference.Get()) view = cam->forward();
        l = Nearest(hero, view, lockOnReach, lockOnHalfAngle);
        if (!l) return;
        locked_ = l;
        if (strafeWhileLocked && !hero.isStrafing) {
            hero.isStrafing = true;  // circle the target instead of running off along the stick
            strafedByLock_ = true;
        }
    }
    if (!l) return;
    eng::Vec3 to = l->transform()->position() - hero.transform()->position();
    // This also runs on the frame the lock is taken. The break distance is compared with the flat
    // offset, so a target high overhead does not break the lock by height.
    if (!Alive(l) || glm::length(Flat(to)) > lockOnBreak || hero.isDead) {
        Release(hero);
        return;
    }
    FaceToward(hero.transform(), l->transform()->position());
}

}  // namespace Kestrova
