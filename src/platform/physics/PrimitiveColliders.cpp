// Box, sphere and capsule volumes: their sizes, world bounds, surface triangles and Bullet shapes.
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Registry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

using physics_detail::kMinSize;

namespace {

// Gives the warnings below a name to print, "?" for a collider without an object. The pointer is
// into the object's own name, so use it at once and don't keep it.
const char* ObjectName(const Collider& c) { return c.gameObject() ? c.gameObject()->name.c_str() : "?"; }

// A usable length: positive and finite, else kMinSize.
float Positive(float v) { return std::isfinite(v) && v > 0 ? v : kMinSize; }

Vec3 MulPoint(const glm::mat4& m, const Vec3& p) { return Vec3(m * glm::vec4(p, 1.0f)); }

// Margins eat into Bullet's convex shapes; keep them well inside small volumes.
void FitMargin(btCollisionShape* s, float smallestHalf) { s->setMargin(std::min(0.04f, smallestHalf * 0.2f)); }

// A sphere of `radius` about `centre` as rings from the +axis pole to the -axis pole; with
// `stretch` > 0 the two halves are pushed apart along the axis and joined by a cylinder (capsule).
void AppendRoundSurface(std::vector<Vec3>& out, const Vec3& centre, const Vec3& axis, const Vec3& u, const Vec3& v,
                        float radius, float stretch) {
    // Both counts are compile-time constants, so every sphere and capsule gets the same number of
    // slices whatever its radius.
    constexpr int kSlices = 12, kStacks = 8;  // kStacks even: the equator splits the halves
    std::vector<std::vector<Vec3>> rings;
    auto ring = [&](int stack, float shift) {
        float phi = glm::pi<float>() * static_cast<float>(stack) / kStacks;  // 0 at +axis
        std::vector<Vec3> r(kSlices);
        for (int sl = 0; sl < kSlices; ++sl) {
            float theta = glm::two_pi<float>() * static_cast<float>(sl) / kSlices;
            // At the poles sin(phi) is zero, so the twelve points of the first and last rings fall
            // together on the axis.
            r[sl] = centre + axis * (std::cos(phi) * radius + shift) +
                    (u * std::cos(theta) + v * std::sin(theta)) * (std::sin(phi) * radius);
        }
        rings.push_back(std::move(r));
    };
    for (int st = 0; st <= kStacks / 2; ++st) ring(st, stretch);
    // A capsule repeats the equator: stacks 0..4 shifted by +stretch, then 4..8 by -stretch, ten
    // rings whose two equators bound the cylinder. A plain sphere starts the second half at 5,
    // giving nine rings, as a second equator would only add a strip of no height.
    for (int st = stretch > 0 ? kStacks / 2 : kStacks / 2 + 1; st <= kStacks; ++st) ring(st, -stretch);
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int sl = 0; sl < kSlices; ++sl) {
            // Wraps slice 11 back to slice 0, which closes the ring.
            int n = (sl + 1) % kSlices;
            const Vec3 &a = rings[i][sl], &b = rings[i + 1][sl], &c = rings[i + 1][n], &d = rings[i][n];
            if (i != 0) out.insert(out.end(), {a, b, c});
            if (i + 2 != rings.size()) out.insert(out.end(), {a, c, d});
        }
}

}  // namespace

// ---- Box ----

Bounds BoxCollider::bounds() const {
    glm::mat4 m = VolumeMatrix();
    Vec3 h = size * 0.5f;
    // Starts as a point at the volume's centre, so growing it over the corners never takes in the
    // world origin. For size (2, 4, 6), corner i = 5 (bits 0 and 2) is (1, -2, 3) before the
    // matrix.
    Bounds b{MulPoint(m, Vec3(0)), Vec3(0)};
    for (int i = 0; i < 8; ++i)
        b.Encapsulate(MulPoint(m, Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)));
    return b;
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& out) const {
    glm::mat4 m = VolumeMatrix();
    Vec3 h = size * 0.5f;
    Vec3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = MulPoint(m, Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // Faces as corner indices (bit 0 = +x, bit 1 = +y, bit 2 = +z).
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Splits each face along its first and third corners: {0, 2, 3, 1} gives 0-2-3 and 0-3-1. With
    // positive sizes the corners run counter-clockwise seen from outside, in right-handed local
    // space; keep that order when editing the table.
    for (auto& f : kFaces) out.insert(out.end(), {p[f[0]], p[f[1]], p[f[2]], p[f[0]], p[f[2]], p[f[3]]});
}

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale, bool) const {
    Vec3 s = size;
    // Written as a negated "all positive" so that NaN fails it too; infinity passes the
    // comparisons and is caught by Finite.
    if (!(s.x > 0 && s.y > 0 && s.z > 0 && physics_detail::Finite(s))) {
        Log::Warning(
            "Physics: BoxCollider on '{}' has size ({}, {}, {}); using {} m for the bad sides - fix the scene: "
            "sizes must be positive",
            ObjectName(*this), s.x, s.y, s.z, kMinSize);
        s = Vec3(Positive(s.x), Positive(s.y), Positive(s.z));
    }
    // Bullet takes half extents. The floor comes after scaling, so a zero scale on a good size
    // still gives a box with some thickness.
    Vec3 half = glm::max(s * 0.5f * scale, Vec3(kMinSize * 0.5f));
    auto* shape = new btBoxShape(physics_detail::ToBt(half));
    // A smallest half side of 0.05 gives a margin of 0.01; from 0.2 upwards it stays at 0.04.
    FitMargin(shape, std::min({half.x, half.y, half.z}));
    return shape;
}

// Each size field CreateShape reads must be mixed in here, or two different shapes could share a
// key.
uint64_t BoxCollider::ShapeKey() const {
    uint64_t h = Collider::ShapeKey();
    physics_detail::HashMix(h, size);
    return h;
}

// ---- Sphere ----

Bounds SphereCollider::bounds() const {
    Vec3 s = SafeScale();
    // The largest axis scale counts, so the volume stays a sphere under uneven scale: radius 0.5
    // at scale (1, 3, 2) gives 1.5.
    float r = std::abs(radius) * std::max({s.x, s.y, s.z});
    return Bounds{transform()->TransformPoint(center), Vec3(r)};
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& out) const {
    Vec3 s = SafeScale();
    float r = Positive(radius) * std::max({s.x, s.y, s.z});
    Transform* t = transform();
    AppendRoundSurface(out, t->TransformPoint(center), t->up(), t->right(), t->forward(), r, 0);
}

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale, bool) const {
    float r = radius;
    if (!(r > 0 && std::isfinite(r))) {
        Log::Warning(
            "Physics: SphereCollider on '{}' has radius {}; using {} m - fix the scene: radii must be positive",
            ObjectName(*this), r, kMinSize);
        r = kMinSize;
    }
    // No FitMargin here: Bullet uses a sphere's radius itself as its margin, and a capsule's
    // likewise.
    return new btSphereShape(std::max(r * std::max({scale.x, scale.y, scale.z}), kMinSize));
}

uint64_t SphereCollider::ShapeKey() const {
    uint64_t h = Collider::ShapeKey();
    physics_detail::HashMix(h, radius);
    return h;
}

// ---- Capsule ----

namespace {
struct CapsuleDims {
    int axis;
    float radius;    // scaled
    float halfLine;  // scaled half distance between the cap centres
};
// Bounds, triangles and the Bullet shape all take their sizes from here, so they agree. The height
// includes the caps: radius 0.5, height 2, direction 1 at scale (1, 2, 1) gives a scaled height of
// 4 and halfLine 2 - 0.5 = 1.5. A height under twice the radius leaves halfLine 0, a sphere.
CapsuleDims Dims(const CapsuleCollider& c, const Vec3& scale) {
    int axis = c.direction >= 0 && c.direction <= 2 ? c.direction : 1;
    float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = Positive(c.radius) * radial;
    float h = std::isfinite(c.height) ? std::max(c.height, 0.0f) * scale[axis] : 0.0f;
    return {axis, std::max(r, kMinSize), std::max(0.0f, h * 0.5f - r)};
}
}  // namespace

Bounds CapsuleCollider::bounds() const {
    CapsuleDims d = Dims(*this, SafeScale());
    Transform* t = transform();
    // The comparisons yield 1 for the chosen axis and 0 for the others. Only the rotation is
    // applied, since halfLine is already scaled.
    Vec3 axis = t->rotation() * Vec3(d.axis == 0, d.axis == 1, d.axis == 2);
    Vec3 c = t->TransformPoint(center);
    Bounds b{c, Vec3(d.radius)};
    // A capsule is the hull of its two end spheres, so the boxes of those spheres bound it tightly
    // at any rotation.
    b.Encapsulate(Bounds{c + axis * d.halfLine, Vec3(d.radius)});
    b.Encapsulate(Bounds{c - axis * d.halfLine, Vec3(d.radius)});
    return b;
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& out) const {
    CapsuleDims d = Dims(*this, SafeScale());
    Transform* t = transform();
    Quat q = t->rotation();
    Vec3 a(d.axis == 0, d.axis == 1, d.axis == 2);
    // For X, u is Y and v is Z; for Y, u is X and v is -Z; for Z, u is X and v is Y.
    Vec3 u(a.y + a.z, a.x, 0), v = glm::cross(a, u);  // two axes across the capsule
    AppendRoundSurface(out, t->TransformPoint(center), q * a, q * u, q * v, d.radius, d.halfLine);
}

btCollisionShape* CapsuleCollider::CreateShape(const Vec3& scale, bool) const {
    // Decides only whether to warn; Dims puts in the replacement values. Height needs its own
    // finite test because NaN < 0 is false.
    bool bad = !(radius > 0 && std::isfinite(radius)) || !std::isfinite(height) || height < 0 || direction < 0 ||
               direction > 2;
    if (bad)
        Log::Warning(
            "Physics: CapsuleCollider on '{}' has radius {}, height {}, direction {}; using radius >= {} m, "
            "height >= 0, direction 0..2 (else 1) - fix the scene",
            ObjectName(*this), radius, height, direction, kMinSize);
    CapsuleDims d = Dims(*this, scale);
    btCollisionShape* s = nullptr;
    // Bullet's capsule height is the distance between the cap centres, hence halfLine * 2 and not
    // the full height. Its plain capsule stands along Y.
    if (d.axis == 0)
        s = new btCapsuleShapeX(d.radius, d.halfLine * 2);
    else if (d.axis == 2)
        s = new btCapsuleShapeZ(d.radius, d.halfLine * 2);
    else
        s = new btCapsuleShape(d.radius, d.halfLine * 2);
    return s;
}

uint64_t CapsuleCollider::ShapeKey() const {
    uint64_t h = Collider::ShapeKey();
    physics_detail::HashMix(h, radius);
    physics_detail::HashMix(h, height);
    // Mixed in as set, not as corrected by Dims, so directions 1 and 7 are hashed as different
    // values though they build the same shape.
    physics_detail::HashMix(h, direction);
    return h;
}

STORMCAPE_REGISTER(BoxCollider) {
    r.Inherit("Collider");
    // The registered name is a separate string: renaming the member does not change it.
    r.Field("size", &BoxCollider::size);
}
STORMCAPE_REGISTER(SphereCollider) {
    r.Inherit("Collider");
    r.Field("radius", &SphereCollider::radius);
}
STORMCAPE_REGISTER(CapsuleCollider) {
    r.Inherit("Collider");
    r.Field("radius", &CapsuleCollider::radius);
    r.Field("height", &CapsuleCollider::height);
    r.Field("direction", &CapsuleCollider::direction);
}

}  // namespace eng
