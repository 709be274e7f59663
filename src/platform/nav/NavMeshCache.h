#pragma once
// Process-wide store of baked navmeshes keyed by the hash of their input (triangles and
// settings), so loading a scene again does not bake again. Holds the last few bakes.
#include <cstddef>
#include <cstdint>
#include <memory>

class dtNavMesh;

namespace eng {

struct BakedNavMesh {
    std::shared_ptr<dtNavMesh> mesh;  // null when the input had nothing walkable
    int polyCount = 0;
};

class NavMeshCache {
public:
    static constexpr size_t kCapacity = 8;

    // The bake for this key, or null; a hit becomes the most recently used entry.
    static const BakedNavMesh* Find(uint64_t key);
    static void Store(uint64_t key, BakedNavMesh baked);
    static void Clear();
    static size_t Size();
};

// Builds a Detour navmesh over a copy of tile data; null when Detour refuses it.
std::shared_ptr<dtNavMesh> MakeDetourNavMesh(const unsigned char* data, int size);

}  // namespace eng
