/*
 * Builds the unit primitives as indexed triangles with normals, and gives their names and local
 * boxes. Boxes and planes are made of quads; spheres, capsules and cylinder walls come from
 * turning a profile around y. Each helper appends to the mesh and offsets its indices by the
 * vertices already there, so shapes can be put together from several calls. Triangles wind
 * counter-clockwise seen from outside.
 */
#include "platform/render/Primitives.h"

#include <cmath>

namespace eng {

// Matches only these exact spellings, and leaves `out` unchanged when it returns false.
bool PrimitiveFromName(const std::string& n, PrimitiveKind& out) {
    if (n == "box" || n == "cube" || n == "Cube" || n == "Box")
        out = PrimitiveKind::Box;
    else if (n == "sphere" || n == "Sphere")
        out = PrimitiveKind::Sphere;
    else if (n == "capsule" || n == "Capsule")
        out = PrimitiveKind::Capsule;
    else if (n == "cylinder" || n == "Cylinder")
        out = PrimitiveKind::Cylinder;
    else if (n == "plane" || n == "Plane")
        out = PrimitiveKind::Plane;
    else
        return false;
    return true;
}

// Must agree with the shapes BuildPrimitive makes, since MeshRenderer derives world boxes from
// these extents. Capsules and cylinders are 2 tall and 1 wide; the plane is 10 by 10 with no
// height.
Bounds PrimitiveLocalBounds(PrimitiveKind k) {
    switch (k) {
        case PrimitiveKind::Capsule:
        case PrimitiveKind::Cylinder: return {Vec3(0), Vec3(0.5f, 1.0f, 0.5f)};
        case PrimitiveKind::Plane: return {Vec3(0), Vec3(5, 0, 5)};
        default: return {Vec3(0), Vec3(0.5f)};
    }
}

namespace {
constexpr float kPi = 3.14159265358979f;

// The corners must run counter-clockwise seen from the side `n` points to. Each quad has its own
// four vertices, so neighbouring faces keep separate normals and a box has hard edges.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around y: rings from bottom to top with radius and height per ring.
void Lathe(MeshData& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
    auto base = static_cast<uint32_t>(m.positions.size());
    for (size_t r = 0; r < profile.size(); ++r)
        for (int s = 0; s <= segments; ++s) {
            // The last point of a ring repeats the first, so the index loop can use s + 1 without
            // wrapping.
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::cos(a), cz = std::sin(a);
            m.positions.push_back({profile[r].x * cx, profile[r].y, profile[r].x * cz});
            m.normals.push_back(math::Normalized(Vec3(normals[r].x * cx, normals[r].y, normals[r].x * cz)));
        }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 24 segments the stride is 25, so ring 1 starts at base + 25 and the ring above
            // it at base + 50. The triangles face outward only if the profile runs from bottom to
            // top.
            uint32_t i0 = base + r * stride + s, i1 = i0 + 1, j0 = i0 + stride, j1 = j0 + 1;
            m.indices.insert(m.indices.end(), {i0, j0, i1, i1, j0, j1});
        }
}

// A fan around a centre vertex, with its own rim so the cap's normals stay apart from those of the
// wall it closes.
void Disc(MeshData& m, float y, float radius, bool up, int segments) {
    auto centre = static_cast<uint32_t>(m.positions.size());
    Vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        m.normals.push_back(n);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = centre + 1 + s, b = a + 1;
        // The angle runs from x toward z, which is clockwise seen from above, so the upward disc
        // swaps the two rim points.
        if (up)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

// Appends rings to both lists together, as Lathe reads one normal per profile point.
void Hemisphere(std::vector<Vec2>& prof, std::vector<Vec2>& nrm, float radius, float yCentre, bool top, int rings) {
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rings);
        // Bottom cap: from the pole (-90 deg) up to the equator; top cap: equator to pole.
        float phi = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
        prof.push_back({radius * std::cos(phi), yCentre + radius * std::sin(phi)});
        nrm.push_back({std::cos(phi), std::sin(phi)});
    }
}
}  // namespace

MeshData BuildPrimitive(PrimitiveKind k, bool coarse) {
    MeshData m;
    // Coarse halves both counts: a sphere drops from 17 * 25 = 425 vertices to 9 * 13 = 117. The
    // box and plane ignore it.
    const int seg = coarse ? 12 : 24;
    const int rings = coarse ? 8 : 16;  // pole to pole
    switch (k) {
        case PrimitiveKind::Box: {
            float h = 0.5f;
            Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
            Quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
            Quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
            Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
            Quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
            Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
            break;
        }
        case PrimitiveKind::Sphere: {
            std::vector<Vec2> p, n;
            for (int i = 0; i <= rings; ++i) {
                float phi = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
                p.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi)});
                n.push_back({std::cos(phi), std::sin(phi)});
            }
            Lathe(m, p, n, seg);
            break;
        }
        case PrimitiveKind::Capsule: {
            std::vector<Vec2> p, n;
            // The bottom cap goes first to keep the profile rising. It ends on an equator at y
            // -0.5 and the top cap starts on one at 0.5; Lathe joins these two rings into the
            // straight wall, and their level normals shade it smoothly into the caps.
            Hemisphere(p, n, 0.5f, -0.5f, false, rings / 2);
            Hemisphere(p, n, 0.5f, 0.5f, true, rings / 2);
            Lathe(m, p, n, seg);
            break;
        }
        case PrimitiveKind::Cylinder: {
            // Two rings are enough for a straight wall, and the discs then close its ends.
            Lathe(m, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, seg);
            Disc(m, 1, 0.5f, true, seg);
            Disc(m, -1, 0.5f, false, seg);
            break;
        }
        case PrimitiveKind::Plane: Quad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0}); break;
    }
    return m;
}

}  // namespace eng
