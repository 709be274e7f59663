#include "platform/render/RenderSystem.h"

#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/Frustum.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace eng {

RenderSystem::RenderSystem() : poser_(std::make_unique<PrimitiveFigurePoser>()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetPoser(std::unique_ptr<FigurePoser> poser) { poser_ = std::move(poser); }

std::vector<Camera*> RenderSystem::DrawingCameras() {
    std::vector<Camera*> out;
    World* w = World::Current();
    if (!w) return out;
    for (Camera* c : w->FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && !c->DestroyRequested()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void RenderSystem::UpdateVisibility() {
    World* w = World::Current();
    if (!w) return;
    std::vector<Frustum> frusta;
    for (Camera* c : DrawingCameras()) frusta.push_back(Frustum::FromMatrix(c->viewProjection()));
    // Disabled renderers and inactive objects went invisible through OnDisable already.
    for (Renderer* r : w->FindObjectsOfType<Renderer>()) {
        if (!r->isActiveAndEnabled() || r->DestroyRequested()) continue;
        Bounds b = r->bounds();
        bool seen = std::any_of(frusta.begin(), frusta.end(), [&b](const Frustum& f) { return f.Intersects(b); });
        r->SetVisible(seen);
    }
}

void RenderSystem::PoseFigures() {
    World* w = World::Current();
    if (!w || !poser_) return;
    for (Animator* a : w->FindObjectsOfType<Animator>()) {
        if (!a->isActiveAndEnabled() || !a->hasController()) continue;
        std::vector<FigureLayer> layers;
        for (int i = 0; i < a->layerCount(); ++i) {
            AnimatorLayerPose p = a->GetLayerPose(i);
            layers.push_back({std::string(p.state), p.time, i == 0 ? 1.0f : p.weight});
        }
        poser_->Pose(*a->transform(), layers);
    }
}

void RenderSystem::Draw() {
    GraphicsDevice* dev = GraphicsDevice::current();
    if (dev) PoseFigures();
    if (dev || cameraPass) UpdateVisibility();
    World* w = World::Current();
    if (!dev || !w) return;

    std::vector<Camera*> cams = DrawingCameras();
    Color clear = cams.empty() ? Color{0, 0, 0, 1} : cams.front()->backgroundColor;
    dev->BeginFrame(Screen::width(), Screen::height(), clear);
    std::vector<MeshRenderer*> all = w->FindObjectsOfType<MeshRenderer>();
    for (size_t i = 0; i < cams.size(); ++i) {
        Frustum f = Frustum::FromMatrix(cams[i]->viewProjection());
        std::vector<const MeshRenderer*> seen;
        for (MeshRenderer* r : all)
            if (r->isActiveAndEnabled() && !r->DestroyRequested() && r->color.a > 0 && f.Intersects(r->bounds()))
                seen.push_back(r);
        dev->DrawScene(*cams[i], seen, i == 0);
    }
    UiDrawList ui;
    // Found, not created: adding a system while the world walks its systems is not allowed.
    if (UiSystem* uis = w->FindSystem<UiSystem>()) uis->BuildDrawList(ui);
    dev->DrawUi(ui, Screen::width(), Screen::height());
}

}  // namespace eng
