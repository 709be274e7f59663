#pragma once
// Baked navmeshes keyed by the hash of their input (triangles and settings), so a level is
// not baked twice: the last few bakes in memory for the process, and every bake in the cache
// folder for later runs, one file per key:
//
//   <dir>/navmesh-<key, 16 hex digits>.bin
//   header (40 bytes): magic "SCNAVMSH", format version (u32), header size (u32), key (u64),
//                      payload size (u64), FNV-1a 64 of the payload (u64); native byte order
//   payload:           the Detour tile data; empty when the input had nothing walkable
//
// A file is used only when it is a regular file (no symbolic link is followed) of at most
// kMaxFileBytes, its header and checksum match and Detour accepts the data. Anything else is
// reported in one line and removed, and the caller bakes again. Without a folder (the default)
// nothing touches the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class dtNavMesh;

namespace eng {

struct BakedNavMesh {
    std::shared_ptr<dtNavMesh> mesh;  // null when the input had nothing walkable
    int polyCount = 0;
};

class NavMeshCache {
public:
    static constexpr size_t kCapacity = 8;
    // Bump whenever the file layout or the bake's output for the same input changes
    // (MakeRecastConfig, BuildNavMeshData), so files of older builds are baked again.
    static constexpr uint32_t kFileVersion = 2;  // 2: the ground under solids is marked unwalkable
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;

    // The bake for this key, or null; a hit becomes the most recently used entry.
    static const BakedNavMesh* Find(uint64_t key);
    static void Store(uint64_t key, BakedNavMesh baked);
    static void Clear();  // the memory side only
    static size_t Size();

    // The folder for cache files; empty turns the disk side off.
    static void SetDirectory(std::filesystem::path dir);
    static std::filesystem::path FileFor(uint64_t key);  // empty without a folder
    // Reads the file for `key` into `out`. False when there is no folder or no file, or when
    // the file is damaged (then logged once and removed).
    static bool Load(uint64_t key, BakedNavMesh& out);
    // Writes the tile data (empty: nothing walkable) by atomic replace. False when it could
    // not; the first failure for a folder is logged, later ones are quiet.
    static bool Save(uint64_t key, const std::vector<unsigned char>& data);
};

// Builds a Detour navmesh over a copy of tile data; null when Detour refuses it.
std::shared_ptr<dtNavMesh> MakeDetourNavMesh(const unsigned char* data, int size);

}  // namespace eng
