/*
 * Probes for an obstacle behind a target and, on finding one, gives a camera position at the
 * obstacle in place of the wanted one. AdjustPosition calls IsBumped first, which leaves either a
 * ray contact in hit or the probe spot in bumperPoint_, then reads the one that belongs to the
 * collision type. The ignore list feeds the trigger volume; the ray compares its contact with the
 * target's own object only.
 */
#include "game/camera/CameraBumper.h"

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using eng::Vec3;

void CameraBumper::Ignore(eng::GameObject* go) {
    if (!go) return;
    for (auto& r : ourIgnores)
        if (r.Get() == go) return;
    ourIgnores.emplace_back(go);
}

void CameraBumper::Unignore(eng::GameObject* go) {
    // Entries whose object is gone are dropped as well, so a null argument just purges the list.
    std::erase_if(ourIgnores, [go](const eng::Ref<eng::GameObject>& r) { return !r || r.Get() == go; });
}

bool CameraBumper::IsBumped(eng::Transform* target) {
    if (!target) return false;
    switch (collisionType) {
        case BumperCollision::None: return false;
        case BumperCollision::Raycast: {
            Vec3 origin = target->TransformPoint(offset);
            eng::RaycastHit h;
            hasHit = eng::Physics::Raycast(origin, -target->forward(), h, distanceCheck, layerMask);
            if (!hasHit) return false;
            // Written only on a contact: after a miss, hit still holds the older one and hasHit
            // tells them apart. Hitting the target itself leaves hasHit true but does not count as
            // bumped.
            hit = h;
            return h.gameObject() != target->gameObject();
        }
        case BumperCollision::Collider: {
            eng::World* w = eng::World::Current();
            // Built on first use and then reused; a new one is made only if the reference no
            // longer resolves.
            if (!ourBumper && w) {
                eng::GameObject* go = w->CreateGameObject("Bumper");
                ourBumper = go;
                ourDetectionTrigger = go->AddComponent<DetectionTrigger>();
                // A trigger hears bodies only; a kinematic body lets it move freely.
                auto* rb = go->AddComponent<eng::Rigidbody>();
                rb->isKinematic = true;
                rb->useGravity = false;
            }
            if (!ourBumper) return false;
            // One unit behind the target: at (0, 0, 5) facing +z with no offset, the probe sits at
            // (0, 0, 4).
            bumperPoint_ = target->position() + offset - target->forward();
            ourBumper->transform()->SetPosition(bumperPoint_);
            if (!ourDetectionTrigger) return false;
            ourDetectionTrigger->Ignores = ourIgnores;
            return ourDetectionTrigger->IsTripped();
        }
    }
    return false;
}

Vec3 CameraBumper::AdjustPosition(eng::Transform* target, eng::Transform*, const Vec3& wanted, float t) {
    if (!IsBumped(target)) return wanted;
    t = eng::math::Clamp01(t);
    if (collisionType == BumperCollision::Collider) {
        // The volume gives no contact point: settle just behind the target instead.
        Vec3 base = target->position();
        return {bumperPoint_.x, eng::math::Lerp(base.y + newCameraHeight, wanted.y, t), bumperPoint_.z};
    }
    // x and z jump to the contact at once and only the height is blended: contact height 2,
    // newCameraHeight 1, wanted height 5 and t 0.5 give 4.
    return {hit.point.x, eng::math::Lerp(hit.point.y + newCameraHeight, wanted.y, t), hit.point.z};
}

void CameraBumper::Describe(eng::StructBuilder<CameraBumper>& b) {
    b.Field("collisionType", &CameraBumper::collisionType);
    b.Field("distanceCheck", &CameraBumper::distanceCheck);
    b.Field("newCameraHeight", &CameraBumper::newCameraHeight);
    b.Field("offset", &CameraBumper::offset);
    b.Field("layerMask", &CameraBumper::layerMask);
    b.Field("ourIgnores", &CameraBumper::ourIgnores);
}

}  // namespace game
