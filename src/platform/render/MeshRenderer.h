#pragma once
// A primitive mesh ("box", "sphere", "capsule", "cylinder", "plane") in one colour, placed and
// scaled by its object's Transform, lit by the scene's sun and ambient light.
#include "platform/core/Transform.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"

#include <string>

namespace eng {

class MeshRenderer final : public Renderer {
public:
    std::string mesh = "box";
    Color color{1, 1, 1, 1};

    // The mesh's kind; an unknown name was reported at Awake and draws as a box.
    PrimitiveKind kind() const;
    Bounds localBounds() const { return PrimitiveLocalBounds(kind()); }
    Bounds bounds() const override;
    // The model matrix it is drawn with: its Transform's, moved along with the nearest body
    // above it (itself included) that is drawn between physics steps.
    glm::mat4 drawMatrix() const { return drawMatrix(transform()->localToWorldMatrix()); }
    // The same from its Transform's localToWorldMatrix(), for callers that have it already.
    // `onBody`, when given, tells whether a body (one of its object's or its parents') moves it.
    glm::mat4 drawMatrix(const glm::mat4& localToWorld, bool* onBody = nullptr) const;
    void Awake() override;
};

// The world-space box around a local box after `localToWorld` (rotation and scale included).
Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld);

}  // namespace eng
