#pragma once
// One camera's scene as the GPU draws it: the renderers it sees, grouped so that each group is
// one instanced draw of one primitive mesh with one blend mode and one shader. Renderers differ
// per instance only by colour and flash, so a group is (mesh, full or coarse mesh, plain or
// patterned scenery, opaque or transparent): plain groups use a shader without the pattern
// code, which is most of the cost of a pixel, and round meshes that cover few pixels use the
// coarse mesh, since the triangles of a crowd's limbs are most of the cost of a crowd. Opaque groups come first, one
// per mesh and shader, plain ones before the scenery (they stand in front of it, so the ground behind them is not
// shaded for nothing), in scene order within a group. Transparent renderers (colour alpha below 1) follow, back to
// front from the camera; a run of neighbours with the same mesh and shader shares one group,
// so their order is kept.
// Built without GL, so the grouping is tested headless.
#include "platform/core/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/Primitives.h"

#include <cstdint>
#include <vector>

namespace eng {

class MeshRenderer;
class SceneEffects;

// What the shader reads per instance, in the instance buffer's layout (31 floats, packed).
struct DrawInstance {
    glm::mat4 model;    // local to world, game convention
    glm::mat3 normal;   // turns local normals into world directions (length does not matter)
    Color color;        // alpha < 1 blends
    float pattern = 0;  // 1: scenery, patterned as ground or wall from its world position
    float flash = 0;    // 0..1: how white a struck character flashes
};
static_assert(sizeof(DrawInstance) == 31 * sizeof(float), "the instance buffer expects packed floats");

// Scenery is what stands still (no body moves it) and is at least this big across, in metres:
// ground, walls, pillars; crates, figures and vehicles stay plain.
constexpr float kSceneryMinSize = 2.0f;

// A round renderer whose bounding sphere is less than this many pixels across is drawn with
// its coarse mesh: its outline is then within a pixel of the full one.
constexpr float kCoarseBelowPixels = 64.0f;

struct DrawGroup {
    PrimitiveKind mesh = PrimitiveKind::Box;
    bool transparent = false;
    bool patterned = false;  // scenery: drawn with the pattern shader
    bool coarse = false;     // drawn with the mesh's coarse version (Primitives.h)
    uint32_t first = 0;      // index of the group's first instance in DrawList::instances
    uint32_t count = 0;      // instances, >= 1
};

// What a camera sees and where it stands, for culling and for the back-to-front order.
struct DrawView {
    Frustum frustum;
    Vec3 position{0};
    Vec3 forward{0, 0, 1};  // unit length
    int cullingMask = -1;   // bit n set: objects on layer n are drawn
    // Pixels that one metre spans one metre ahead (0: the full meshes whatever the size).
    float focalPixels = 0;
    bool coarseOnly = false;  // every round mesh coarse (the shadow map)
    // The shadow map: a caster is drawn only when it, swept along `forward` (the light) down to
    // `shadowDrop` metres below its foot, touches `receivers` (the camera's view), so what casts
    // its shadow only behind or beside the camera costs nothing.
    const Frustum* receivers = nullptr;
    float shadowDrop = 0;
};

struct DrawList {
    std::vector<DrawInstance> instances;  // grouped: each group's instances are contiguous
    std::vector<DrawGroup> groups;        // in draw order

    // Storage kept between frames so a steady frame allocates nothing.
    struct Pending {
        DrawInstance instance;
        PrimitiveKind mesh;
        bool transparent;
        bool coarse;
        float depth;  // along the camera's forward
    };
    std::vector<Pending> pending;
    std::vector<uint32_t> backToFront;  // indices into pending
};

// Fills `out` (its storage reused) with the renderers of `candidates` that `view` shows:
// enabled, on an active object not being destroyed, not fully transparent (alpha 0), on a
// layer in the culling mask, with bounds touching the frustum. With `effects`, struck
// renderers carry their flash and the live dust puffs join as transparent spheres.
// `opaqueOnly`: transparent renderers are left out (what casts a shadow).
void BuildDrawList(const std::vector<MeshRenderer*>& candidates, const DrawView& view, DrawList& out,
                   const SceneEffects* effects = nullptr, bool opaqueOnly = false);

// The matrix that turns a model matrix's local normals into world directions, up to length:
// the cofactor matrix, with the sign that keeps a mirrored object's normals pointing out.
glm::mat3 NormalMatrix(const glm::mat4& model);

}  // namespace eng
