#pragma once
// The primitive meshes renderers can show, in the object's local space (metres before scale):
// box 1 x 1 x 1, sphere 1 across, capsule and cylinder 1 across and 2 tall (along y),
// plane 10 x 10 in x/z facing +y. Drawn without face culling, so winding does not matter.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"  // Bounds

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class PrimitiveKind { Box, Sphere, Capsule, Cylinder, Plane };

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;  // triangles
};

// "box" (or "cube"), "sphere", "capsule", "cylinder", "plane"; false for anything else.
bool PrimitiveFromName(const std::string& name, PrimitiveKind& out);
// `coarse`: the round meshes with a quarter of the triangles, for what covers few pixels (far
// or small, as most limbs of a crowd are) and for the shadow map. Boxes and planes have one.
MeshData BuildPrimitive(PrimitiveKind kind, bool coarse = false);
// Whether `kind` has a coarse mesh apart from its full one.
inline bool HasCoarseMesh(PrimitiveKind kind) { return kind != PrimitiveKind::Box && kind != PrimitiveKind::Plane; }
Bounds PrimitiveLocalBounds(PrimitiveKind kind);

}  // namespace eng
