#pragma once
#include "platform/render/Renderer.h"

namespace game {

// A prop the camera can focus on; the camera frames it by the height of the renderer on the
// prop's child "JNT_Root" (looked up once and kept).
class PropsVandraObject : public eng::Behaviour {
public:
    eng::Renderer* Renderer();
    // The height of the renderer's bounding box; false when the prop has no such renderer.
    bool RendererHeight(float& height);

private:
    eng::Ref<eng::Renderer> renderer_;
    bool looked_ = false;
};

}  // namespace game
