/*
 * Finds a child's renderer on first request and derives the prop's height from its bounds.
 */
#include "game/camera/PropsVandraObject.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

namespace game {

eng::Renderer* PropsVandraObject::Renderer() {
    if (!looked_) {
        // Set before the search, so a failed lookup is not repeated either; a child added later
        // stays unseen.
        looked_ = true;
        if (eng::Transform* root = transform()->Find("JNT_Root"))
            renderer_ = root->gameObject()->GetComponent<eng::Renderer>();
    }
    return renderer_.Get();
}

bool PropsVandraObject::RendererHeight(float& height) {
    eng::Renderer* r = Renderer();
    if (!r) return false;
    // Extents are half sizes: 0.9 gives a height of 1.8.
    height = r->bounds().extents.y * 2.0f;
    return true;
}

STORMCAPE_REGISTER(PropsVandraObject) {}

}  // namespace game
