/*
 * Resolves a renderer's mesh name to a primitive, computes its world box, and picks the matrix to
 * draw it with, following a physics body when one carries it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <cmath>

namespace eng {

// PrimitiveFromName leaves `k` alone for an unknown name, so the box set here stands.
PrimitiveKind MeshRenderer::kind() const {
    PrimitiveKind k = PrimitiveKind::Box;
    PrimitiveFromName(mesh, k);
    return k;
}

void MeshRenderer::Awake() {
    PrimitiveKind k;
    if (!PrimitiveFromName(mesh, k))
        Log::Error("render: \"{}\" has unknown mesh \"{}\" (box, sphere, capsule, cylinder or plane); drawing a box",
                   gameObject() ? gameObject()->name : std::string(), mesh);
}

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
    Vec3 c = Vec3(m * Vec4(local.center, 1));
    // Each world axis gathers the absolute contributions of the local extents.
    Vec3 e(0);
    // A unit box turned 45 degrees about y gets an x extent of 0.707 * 0.5 twice, about 0.707.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * local.extents[j];
    return {c, e};
}

Bounds MeshRenderer::bounds() const { return TransformBounds(localBounds(), transform()->localToWorldMatrix()); }

glm::mat4 MeshRenderer::drawMatrix(const glm::mat4& m, bool* onBody) const {
    for (Transform* t = transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        Rigidbody* rb = go ? go->GetComponent<Rigidbody>() : nullptr;
        // The nearest body decides, even if it does not interpolate. Without one `onBody` is never
        // written, so the caller must set it beforehand.
        if (!rb) continue;
        if (onBody) *onBody = true;
        return rb->interpolate && rb->isActiveAndEnabled() ? rb->visualOffset() * m : m;
    }
    return m;
}

STORMCAPE_REGISTER(MeshRenderer) {
    r.Field("mesh", &MeshRenderer::mesh);
    r.Field("color", &MeshRenderer::color);
}

}  // namespace eng
