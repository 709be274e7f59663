#include "game/camera/SmoothCameraAdvanced.h"

#include "game/camera/PropsVandraObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"

namespace game {

using eng::Vec3;

std::vector<CameraControl> SmoothCameraAdvanced::DefaultControls() {
    return {
        {ControlTarget::Distance, 2, MouseAxis::ScrollWheel},
        {ControlTarget::Height, 1, MouseAxis::ScrollWheel},
        {ControlTarget::PanY, 0.5f, MouseAxis::ScrollWheel},
        {ControlTarget::PanX, -1, MouseAxis::None, "LeftArrow"},
        {ControlTarget::PanX, 1, MouseAxis::None, "RightArrow"},
    };
}

SmoothCameraAdvanced* SmoothCameraAdvanced::Instance() {
    if (instance_) return instance_.Get();
    eng::World* w = eng::World::Current();
    if (!w) return nullptr;
    if (auto* found = w->FindObjectOfType<SmoothCameraAdvanced>()) {
        instance_ = found;
    } else if (eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera")) {
        auto* added = cam->AddComponent<SmoothCameraAdvanced>();
        added->SetTypeName("SmoothCameraAdvanced");
        instance_ = added;
    }
    return instance_.Get();
}

void SmoothCameraAdvanced::Awake() {
    if (!instance_) instance_ = this;
    if (target) FocusOn(target.Get());
}

void SmoothCameraAdvanced::OnDestroy() {
    if (instance_.Get() == this) instance_.Reset();
}

eng::Transform* SmoothCameraAdvanced::CameraTransform() {
    if (!cameraIgnored_) {
        bumper.Ignore(gameObject());
        cameraIgnored_ = true;
    }
    return transform();
}

void SmoothCameraAdvanced::SetTarget(eng::GameObject* t) {
    if (target) bumper.Unignore(target.Get());
    target = t;
    if (t) bumper.Ignore(t);
}

void SmoothCameraAdvanced::FocusOn(eng::GameObject* t) {
    SmoothCameraAdvanced* cam = Instance();
    if (!cam || !t) return;
    cam->SetTarget(t);
    cam->transform()->SetParent(t->transform(), true);
    auto* prop = t->GetComponent<PropsVandraObject>();
    float h = 0;
    if (prop && prop->RendererHeight(h)) {
        cam->lookAtOffset = Vec3(0, h, 0);
        cam->height.SetCurrent(h + 0.5f);
        cam->distance.SetCurrent(h + 1);
        cam->panY.SetCurrent(0);
        cam->panX.SetCurrent(0);
    }
}

void SmoothCameraAdvanced::LateUpdate() {
    // After every Update, so the camera sees where the target ended this frame.
    float dt = eng::Time::deltaTime();
    ApplyControls(dt);
    FollowTarget(dt);
}

void SmoothCameraAdvanced::ApplyControls(float dt) {
    for (const CameraControl& c : controls) {
        float v = c.Value(dt);
        if (v == 0) continue;
        switch (c.target) {
            case ControlTarget::Height: height = height + v; break;
            case ControlTarget::Distance: distance = distance + v; break;
            case ControlTarget::PanX: panX = panX + v; break;
            case ControlTarget::PanY: panY = panY + v; break;
            case ControlTarget::Pivot: break;
        }
    }
}

void SmoothCameraAdvanced::KeepClear(const Vec3& aim) {
    // The bumper only looks straight back from the target; anything else between the point
    // looked at and the camera (a wall beside it, a crate, a prop) pulls the camera in front
    // of it, so it never sits inside a solid or looks through one. The sphere is the near
    // plane's room. The sweep does not report a solid the sphere already touches at the point
    // looked at (the hero's head beside a crate or a wall, as when jumping past one): the plain
    // ray still meets its face, and the camera keeps its room in front of that.
    eng::Transform* cam = CameraTransform();
    Vec3 d = cam->position() - aim;
    float len = glm::length(d);
    if (len < 1e-3f) return;
    d /= len;
    eng::RaycastHit h;
    float keep = len;
    if (eng::Physics::SphereCast(aim, kClearance, d, h, len, bumper.layerMask)) keep = std::max(h.distance, 0.0f);
    if (eng::Physics::Raycast(aim, d, h, len, bumper.layerMask))
        keep = std::min(keep, std::max(h.distance - kClearance, 0.0f));
    if (keep >= len) return;
    if (keep >= kMinDistance) {
        cam->SetPosition(aim + d * keep);
        return;
    }
    // So close that only the hero would fill the view (backed against a wall): look down
    // from above the point instead, as far up and back as is clear.
    const Vec3 up{0, 1, 0};
    float lift = eng::Physics::SphereCast(aim, kClearance, up, h, kOverHeight, bumper.layerMask)
                     ? std::max(h.distance, 0.0f)
                     : kOverHeight;
    Vec3 top = aim + up * lift;
    float back = eng::Physics::SphereCast(top, kClearance, d, h, kMinDistance, bumper.layerMask)
                     ? std::max(h.distance, 0.0f)
                     : kMinDistance;
    cam->SetPosition(top + d * back);
}

void SmoothCameraAdvanced::FollowTarget(float dt) {
    if (!target) return;
    eng::Transform* t = target->transform();
    eng::Transform* cam = CameraTransform();
    Vec3 wanted = t->TransformPoint(Vec3(panX.Current(), height.Current(), -distance.Current()));
    Vec3 p = cam->position();
    if (glm::length(wanted - p) < 1e-5f) {
        // At rest on its spot: something may still have come to stand there.
        KeepClear(t->TransformPoint(lookAtOffset + Vec3(panX.Current(), panY.Current(), 0)));
        return;
    }
    wanted = bumper.AdjustPosition(t, cam, wanted, dt * damping);
    float move = eng::math::Clamp01(dt * damping);
    switch (translationType) {
        case InterpolationType::Instant: cam->SetPosition(wanted); break;
        case InterpolationType::LinearInterpolation: cam->SetPosition(p + (wanted - p) * move); break;
        case InterpolationType::SphericalLinearInterpolation:
            cam->SetPosition(eng::math::Slerp(p, wanted, move));
            break;
    }
    Vec3 aim = t->TransformPoint(lookAtOffset + Vec3(panX.Current(), panY.Current(), 0));
    KeepClear(aim);
    eng::Quat want = eng::math::LookRotation(aim - cam->position(), t->up());
    float turn = eng::math::Clamp01(dt * rotationDamping);
    switch (rotationType) {
        case InterpolationType::Instant: cam->SetRotation(want); break;
        case InterpolationType::LinearInterpolation: {
            eng::Quat q = cam->rotation();
            if (glm::dot(q, want) < 0) want = -want;  // blend along the short way
            cam->SetRotation(glm::normalize(q * (1 - turn) + want * turn));
            break;
        }
        case InterpolationType::SphericalLinearInterpolation:
            cam->SetRotation(eng::math::Slerp(cam->rotation(), want, turn));
            break;
    }
}

STORMCAPE_REGISTER(SmoothCameraAdvanced) {
    r.Field("target", &SmoothCameraAdvanced::target);
    r.Field("bumper", &SmoothCameraAdvanced::bumper);
    r.Field("controls", &SmoothCameraAdvanced::controls);
    r.Field("lookAtOffset", &SmoothCameraAdvanced::lookAtOffset);
    r.Field("rotationType", &SmoothCameraAdvanced::rotationType);
    r.Field("translationType", &SmoothCameraAdvanced::translationType);
    r.Field("distance", &SmoothCameraAdvanced::distance);
    r.Field("height", &SmoothCameraAdvanced::height);
    r.Field("panX", &SmoothCameraAdvanced::panX);
    r.Field("panY", &SmoothCameraAdvanced::panY);
    r.Field("damping", &SmoothCameraAdvanced::damping);
    r.Field("rotationDamping", &SmoothCameraAdvanced::rotationDamping);
    r.Op("FocusOn", [](SmoothCameraAdvanced&, const eng::OpArg& a) {
        SmoothCameraAdvanced::FocusOn(eng::ArgAs<eng::GameObject*>(a));
    });
}

}  // namespace game
