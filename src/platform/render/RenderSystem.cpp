#include "platform/render/RenderSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/Frustum.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sun.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

RenderSystem::RenderSystem() : poser_(std::make_unique<PrimitiveFigurePoser>()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetPoser(std::unique_ptr<FigurePoser> poser) { poser_ = std::move(poser); }

namespace {

constexpr AnimatorParam kInputMagnitude{"InputMagnitude"};
constexpr AnimatorParam kInputHorizontal{"InputHorizontal"};

// Components of type T on the world's active objects, into `out` (its storage reused).
template <class T>
void Collect(const World& w, std::vector<T*>& out) {
    out.clear();
    for (auto& go : w.objects())
        if (go->activeInHierarchy() && !go->DestroyRequested())
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !t->DestroyRequested()) out.push_back(t);
}

void CollectDrawingCameras(const World& w, std::vector<Camera*>& out) {
    Collect(w, out);
    std::erase_if(out, [](const Camera* c) { return !c->isActiveAndEnabled(); });
    // Insertion sort: stable, and no scratch buffer for the handful of cameras there are.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

}  // namespace

std::vector<Camera*> RenderSystem::DrawingCameras() {
    std::vector<Camera*> out;
    if (World* w = World::Current()) CollectDrawingCameras(*w, out);
    return out;
}

void RenderSystem::UpdateVisibility() {
    World* w = World::Current();
    if (!w) return;
    CollectDrawingCameras(*w, cameras_);
    frusta_.clear();
    for (Camera* c : cameras_) frusta_.push_back(Frustum::FromMatrix(c->viewProjection()));
    // Disabled renderers and inactive objects went invisible through OnDisable already.
    Collect(*w, visibles_);
    for (Renderer* r : visibles_) {
        if (!r->isActiveAndEnabled()) continue;
        Bounds b = r->bounds();
        bool seen = std::any_of(frusta_.begin(), frusta_.end(), [&b](const Frustum& f) { return f.Intersects(b); });
        r->SetVisible(seen);
    }
}

void RenderSystem::PoseFigures() {
    World* w = World::Current();
    if (!w || !poser_) return;
    Collect(*w, animators_);
    for (Animator* a : animators_) {
        if (!a->isActiveAndEnabled() || !a->hasController()) continue;
        layers_.resize(static_cast<size_t>(a->layerCount()));
        for (int i = 0; i < a->layerCount(); ++i) {
            AnimatorLayerPose p = a->GetLayerPose(i);
            FigureLayer& l = layers_[static_cast<size_t>(i)];
            l.state.assign(p.state);
            l.time = p.time;
            l.weight = i == 0 ? 1.0f : p.weight;
            l.magnitude = -1;
            l.sideways = 0;
            l.next.assign(p.nextState);
            l.nextTime = p.nextTime;
            l.blend = p.nextState.empty() ? 0.0f : p.transition;
        }
        if (!layers_.empty() && a->HasParameter(kInputMagnitude)) {
            layers_[0].magnitude = std::max(0.0f, a->GetFloat(kInputMagnitude));
            if (a->HasParameter(kInputHorizontal)) layers_[0].sideways = a->GetFloat(kInputHorizontal);
        }
        poser_->Pose(*a->transform(), layers_);
    }
}

DrawView RenderSystem::ViewOf(const Camera& camera) {
    DrawView v;
    v.frustum = Frustum::FromMatrix(camera.viewProjection());
    v.position = camera.transform()->position();
    v.forward = camera.transform()->forward();
    v.cullingMask = camera.cullingMask;
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    v.focalPixels = static_cast<float>(Screen::height()) / (2 * std::tan(glm::radians(fov) / 2));
    return v;
}

void RenderSystem::Draw() {
    GraphicsDevice* dev = GraphicsDevice::current();
    if (dev) PoseFigures();
    if (dev || cameraPass) UpdateVisibility();
    World* w = World::Current();
    stats_ = {};
    if (!dev || !w) return;

    // The camera list from the camera pass above serves the drawing too.
    const std::vector<Camera*>& cams = cameras_;
    Color clear = cams.empty() ? Color{0, 0, 0, 1} : cams.front()->backgroundColor;
    dev->BeginFrame(Screen::width(), Screen::height(), clear);
    Collect(*w, renderers_);
    effects_.Advance(Time::deltaTime());
    for (size_t i = 0; i < cams.size(); ++i) {
        // The sun's shadows are drawn once, around what the first camera looks at; the later
        // cameras (overlays) see the same map.
        if (const int mapSize = dev->shadowMapSize(); i == 0 && mapSize > 0) {
            const ShadowBox box = SunShadowBox(ShadowFocus(*cams[0]), mapSize);
            DrawView sun;
            sun.frustum = Frustum::FromMatrix(box.viewProjection);
            sun.forward = Sun::direction();
            sun.cullingMask = cams[0]->cullingMask;
            // A shadow texel is centimetres across: the coarse meshes cast the same shadow.
            sun.coarseOnly = true;
            // Only what may shade something the first camera sees: ground as far as this below
            // a caster's foot (a street under a roof) still takes its shadow.
            sun.receivers = &frusta_[0];
            sun.shadowDrop = 10.0f;
            BuildDrawList(renderers_, sun, casters_, nullptr, true);
            stats_.shadowDrawCalls += dev->DrawShadows(box, casters_);
            stats_.shadowCasters += static_cast<int>(casters_.instances.size());
        }
        BuildDrawList(renderers_, ViewOf(*cams[i]), list_, &effects_);
        stats_.drawCalls += dev->DrawScene(*cams[i], list_, i == 0);
        stats_.instances += static_cast<int>(list_.instances.size());
        stats_.groups += static_cast<int>(list_.groups.size());
    }
    ui_.clear();
    // Found, not created: adding a system while the world walks its systems is not allowed.
    if (UiSystem* uis = w->FindSystem<UiSystem>()) uis->BuildDrawList(ui_);
    dev->DrawUi(ui_, Screen::width(), Screen::height());
}

}  // namespace eng
