/*
 * Turns the candidate renderers and dust puffs into instances sorted for drawing. A first pass
 * culls them, fills one pending entry for each survivor and counts the opaque ones per bucket. The
 * counts then fix where each opaque group starts, so a second pass can drop instances straight
 * into place, and the transparent ones are sorted by depth and appended behind them. Both passes
 * must compute the same bucket for an entry, or the groups would overlap.
 */
#include "platform/render/DrawList.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneEffects.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>

namespace eng {

glm::mat3 NormalMatrix(const glm::mat4& model) {
    Vec3 a(model[0]), b(model[1]), c(model[2]);
    // No division by the determinant, so an object flattened to zero thickness still gets finite
    // values. Scaling x by 2 gives the diagonal (1, 2, 2), which is the inverse transpose (0.5, 1,
    // 1) times 2.
    glm::mat3 cof(glm::cross(b, c), glm::cross(c, a), glm::cross(a, b));
    // The inverse transpose is the cofactor matrix over the determinant; only its sign matters
    // once the shader normalises.
    return glm::dot(a, cof[0]) < 0 ? -cof : cof;
}

void BuildDrawList(const std::vector<MeshRenderer*>& candidates, const DrawView& view, DrawList& out,
                   const SceneEffects* effects, bool opaqueOnly) {
    out.instances.clear();
    out.groups.clear();
    out.pending.clear();
    out.backToFront.clear();
    // Opaque buckets: the plain meshes (full, then coarse), then the patterned ones.
    constexpr size_t kMeshes = 5, kBuckets = 4 * kMeshes;
    auto bucket = [](const DrawList::Pending& p) {
        // Mesh 2, coarse and patterned, lands in 2 + 5 + 10 = 17. The group loop below decodes
        // this number again, so the two must change together, and mesh values must stay below
        // kMeshes.
        return static_cast<size_t>(p.mesh) + (p.coarse ? kMeshes : 0) + (p.instance.pattern > 0.5f ? 2 * kMeshes : 0);
    };
    std::array<uint32_t, kBuckets> opaque{};
    // Whether bounds `b`, `depth` metres ahead, are fewer pixels across than a full mesh needs
    // (never nearer than 1 cm).
    auto small = [&view](const Bounds& b, float depth) {
        // Half extents of 0.5 m make a sphere 1.73 m across; with 800 focal pixels that is 46
        // pixels at 30 m (coarse) and 69 at 20 m (full).
        const float across = 2 * glm::length(b.extents) * view.focalPixels / std::max(depth, 0.01f);
        return view.focalPixels > 0 && across < kCoarseBelowPixels;
    };
    auto add = [&out, &opaque, &bucket](const DrawList::Pending& p) {
        if (p.transparent)
            out.backToFront.push_back(static_cast<uint32_t>(out.pending.size()));
        else
            ++opaque[bucket(p)];
        out.pending.push_back(p);
    };

    for (const MeshRenderer* r : candidates) {
        // Written as !(a > 0) so that a NaN alpha is skipped too.
        if (!r->isActiveAndEnabled() || r->DestroyRequested() || !(r->color.a > 0)) continue;
        if (opaqueOnly && r->color.a < 1) continue;
        const GameObject* go = r->gameObject();
        if (!go || go->DestroyRequested()) continue;
        // The unsigned cast and the & 31 keep the shift well defined for a mask with its top bit
        // set and for layer numbers outside 0..31.
        if (!(static_cast<unsigned>(view.cullingMask) >> (go->layer & 31) & 1u)) continue;
        glm::mat4 world = r->transform()->localToWorldMatrix();
        Bounds b = TransformBounds(r->localBounds(), world);
        if (!view.frustum.Intersects(b)) continue;
        if (view.receivers) {
            // The floor of 0.05 bounds the sweep when the light is nearly level. A box 2 m tall, a
            // drop of 1 m and a light with y = -0.5 give a shift of 3 / 0.5 = 6 m.
            const float down = std::max(-view.forward.y, 0.05f);
            const Vec3 shift = view.forward * ((2 * b.extents.y + view.shadowDrop) / down);
            // This box encloses the caster at both ends of the sweep: centred halfway, and grown
            // by half the shift on each axis.
            if (!view.receivers->Intersects({b.center + shift * 0.5f, b.extents + glm::abs(shift) * 0.5f})) continue;
        }
        DrawList::Pending p;
        bool moved = false;
        p.instance.model = r->drawMatrix(world, &moved);
        // Taken from the matrix that is drawn, which need not equal `world`, so the lighting
        // matches the drawn pose.
        p.instance.normal = NormalMatrix(p.instance.model);
        p.instance.color = r->color;
        const bool scenery = !moved && 2 * std::max({b.extents.x, b.extents.y, b.extents.z}) >= kSceneryMinSize;
        p.instance.pattern = scenery ? 1.0f : 0.0f;
        p.instance.flash = effects && effects->anyFlash() ? effects->FlashOf(r->transform()) : 0.0f;
        p.mesh = r->kind();
        p.transparent = r->color.a < 1;
        // Depth is that of the centre, so it can be negative for a large object the camera stands
        // in.
        p.depth = glm::dot(b.center - view.position, view.forward);
        p.coarse = HasCoarseMesh(p.mesh) && (view.coarseOnly || small(b, p.depth));
        add(p);
    }
    if (effects && !opaqueOnly)
        for (const SceneEffects::Puff& puff : effects->puffs()) {
            if (puff.age < 0) continue;
            const float size = SceneEffects::PuffSize(puff);
            if (!view.frustum.Intersects({puff.position, Vec3(size / 2)})) continue;
            DrawList::Pending p;
            p.instance.model = glm::scale(glm::translate(glm::mat4(1), puff.position), Vec3(size));
            // A puff is only moved and scaled evenly, so its normals keep their directions.
            p.instance.normal = glm::mat3(1);
            p.instance.color = SceneEffects::PuffColour(puff);
            p.mesh = PrimitiveKind::Sphere;
            p.transparent = true;
            p.depth = glm::dot(puff.position - view.position, view.forward);
            p.coarse = small({puff.position, Vec3(size / 2)}, p.depth);
            add(p);
        }

    // Opaque: one group per bucket, placed by counting so the scene order holds inside a group.
    out.instances.resize(out.pending.size());
    std::array<uint32_t, kBuckets> next{};
    uint32_t at = 0;
    for (size_t k = 0; k < kBuckets; ++k) {
        if (!opaque[k]) continue;
        // Bucket 17 decodes to mesh 17 % 5 = 2, patterned since 17 >= 10, and coarse since 17 / 5
        // = 3 is odd.
        out.groups.push_back(
            {static_cast<PrimitiveKind>(k % kMeshes), false, k >= 2 * kMeshes, (k / kMeshes) % 2 == 1, at, opaque[k]});
        // With 3 instances in bucket 0 and 2 in bucket 10, the groups start at 0 and 3, and `at`
        // ends at 5, where the transparent instances begin.
        next[k] = at;
        at += opaque[k];
    }
    for (const DrawList::Pending& p : out.pending)
        if (!p.transparent) out.instances[next[bucket(p)]++] = p.instance;

    // Transparent: farthest first; equal depths keep the scene order, so the picture is steady.
    const auto& pend = out.pending;
    // std::sort is not stable, so the index breaks ties explicitly.
    std::sort(out.backToFront.begin(), out.backToFront.end(), [&pend](uint32_t x, uint32_t y) {
        return pend[x].depth != pend[y].depth ? pend[x].depth > pend[y].depth : x < y;
    });
    for (uint32_t i : out.backToFront) {
        const DrawList::Pending& p = pend[i];
        const bool patterned = p.instance.pattern > 0.5f;
        const DrawGroup* last = out.groups.empty() ? nullptr : &out.groups.back();
        // Only the latest group may grow, as joining an earlier one would break the depth order:
        // sphere, sphere, box, sphere makes three groups.
        if (!last || !last->transparent || last->mesh != p.mesh || last->patterned != patterned ||
            last->coarse != p.coarse)
            out.groups.push_back({p.mesh, true, patterned, p.coarse, at, 0});
        ++out.groups.back().count;
        out.instances[at++] = p.instance;
    }
}

}  // namespace eng
