/*
 * Keeps recent bakes in one process-wide list ordered by use, and turns raw tile data into a
 * Detour mesh. Find moves a hit to the front and Store inserts there, so what falls off the back
 * is the least recently used bake.
 */
#include "platform/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <list>
#include <utility>

namespace eng {

namespace {
std::list<std::pair<uint64_t, BakedNavMesh>>& Entries() {
    static std::list<std::pair<uint64_t, BakedNavMesh>> entries;  // most recent first
    return entries;
}
}  // namespace

const BakedNavMesh* NavMeshCache::Find(uint64_t key) {
    auto& e = Entries();
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it->first == key) {
            // Relinks the node without copying it, so the address returned stays good until that
            // entry is replaced, evicted or cleared.
            e.splice(e.begin(), e, it);
            return &e.front().second;
        }
    return nullptr;
}

void NavMeshCache::Store(uint64_t key, BakedNavMesh baked) {
    auto& e = Entries();
    // Keeps keys unique; a pointer Find gave out for the old entry dies here.
    e.remove_if([key](const auto& p) { return p.first == key; });
    e.emplace_front(key, std::move(baked));
    while (e.size() > kCapacity) e.pop_back();
}

void NavMeshCache::Clear() { Entries().clear(); }
size_t NavMeshCache::Size() { return Entries().size(); }

std::shared_ptr<dtNavMesh> MakeDetourNavMesh(const unsigned char* data, int size) {
    if (!data || size <= 0) return nullptr;
    // Detour releases tile data with dtFree, so the copy has to come from dtAlloc.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
    if (!copy) return nullptr;
    std::memcpy(copy, data, static_cast<size_t>(size));
    dtNavMesh* nav = dtAllocNavMesh();
    if (!nav) {
        dtFree(copy);
        return nullptr;
    }
    // The mesh takes ownership of the copy and frees it with itself.
    if (dtStatusFailed(nav->init(copy, size, DT_TILE_FREE_DATA))) {
        dtFreeNavMesh(nav);  // frees nothing of `copy` when init failed
        dtFree(copy);
        return nullptr;
    }
    return std::shared_ptr<dtNavMesh>(nav, [](dtNavMesh* m) { dtFreeNavMesh(m); });
}

}  // namespace eng
