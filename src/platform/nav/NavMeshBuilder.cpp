/*
 * Bakes level triangles into the byte block of a single Detour navmesh tile. MakeRecastConfig
 * turns settings in metres into grid cells; BuildNavMeshData then voxelises the triangles, filters
 * and erodes the walkable surface, splits it into regions and traces those into polygons with a
 * height detail mesh. Each stage consumes the one before, so their order is fixed. A failed stage
 * returns an error text, while input with no triangles or no resulting polygons returns early
 * without one.
 */
#include "platform/nav/NavMeshBuilder.h"

#include "platform/core/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace eng {

namespace {

// Recast reports through its context; its errors become our warnings.
class LogContext final : public rcContext {
public:
    // The base constructor turns on logging and timing together; only logging is wanted.
    LogContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        std::string line(msg, static_cast<size_t>(len));
        // The first error is kept for the result, since later ones may only follow from it; each
        // one is still logged.
        if (firstError.empty()) firstError = line;
        Log::Warning("navmesh: recast: {}", line);
    }
};

// Recast objects must go back through Recast's own free functions. These deleters let every early
// return in the bake release what was built so far.
struct FreeHf {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeChf {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeCset {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePmesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDmesh {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

NavMeshBuildResult Fail(NavMeshBuildResult r, LogContext& ctx, const char* step) {
    r.error = ctx.firstError.empty() ? std::string(step) + " failed" : ctx.firstError;
    return r;
}

}  // namespace

void MakeRecastConfig(const NavMeshSettings& s, const float* bmin, const float* bmax, rcConfig& c) {
    std::memset(&c, 0, sizeof c);
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid never grants more than the
    // settings allow. With 0.25 m cells both ways, a height of 1.9 m becomes 8 cells, a climb of
    // 0.6 m becomes 2 and a radius of 0.6 m becomes 3.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    // Twelve metres expressed in cells: 48 at a cell size of 0.25 m.
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    // Both region limits are areas in cells, so their size on the ground follows cellSize: at 0.25
    // m, 64 cells are 4 m² and 400 cells are 25 m².
    c.minRegionArea = 8 * 8;      // cells; drops specks on top of small props
    c.mergeRegionArea = 20 * 20;  // cells
    c.maxVertsPerPoly = 6;
    c.detailSampleDist = c.cs * 6.0f;
    c.detailSampleMaxError = c.ch * 1.0f;
    rcVcopy(c.bmin, bmin);
    rcVcopy(c.bmax, bmax);
    // Head room above the highest surface so the top of a box gets walkable spans.
    c.bmax[1] += s.agentHeight;
    // Width and height here are the cell counts along x and z; the vertical extent plays no part.
    rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
}

NavMeshBuildResult BuildNavMeshData(const NavGeometry& g, const NavMeshSettings& s) {
    NavMeshBuildResult r;
    // Also guards rcCalcBounds below, which reads the first vertex unconditionally.
    if (g.empty()) return r;
    LogContext ctx;

    float bmin[3], bmax[3];
    rcCalcBounds(g.verts.data(), g.vertexCount(), bmin, bmax);
    rcConfig cfg;
    MakeRecastConfig(s, bmin, bmax, cfg);
    if (cfg.width <= 0 || cfg.height <= 0) return r;
    // Recast's memory grows with the grid's area (a 6 km ground asks for tens of gigabytes) and
    // a single Detour tile cannot hold a mesh that large anyway: refuse before allocating.
    const double cells = static_cast<double>(cfg.width) * static_cast<double>(cfg.height);
    if (cfg.width > kNavMaxGridSide || cfg.height > kNavMaxGridSide || cells > kNavMaxGridCells) {
        r.error = fmt::format(
            "the level is {:.0f} x {:.0f} m, larger than one bake covers at cell size {} m ({} x {} cells; at most "
            "{} a side and {} in all); raise cellSize or make the ground smaller",
            bmax[0] - bmin[0], bmax[2] - bmin[2], cfg.cs, cfg.width, cfg.height, kNavMaxGridSide, kNavMaxGridCells);
        return r;
    }

    std::unique_ptr<rcHeightfield, FreeHf> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(std::move(r), ctx, "heightfield");
    // Zero is Recast's unwalkable area; the next call marks only the triangles that are flat
    // enough and face up.
    std::vector<unsigned char> areas(static_cast<size_t>(g.triangleCount()), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.vertexCount(), g.tris.data(),
                            g.triangleCount(), areas.data());
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.vertexCount(), g.tris.data(), areas.data(), g.triangleCount(),
                              *solid, cfg.walkableClimb))
        return Fail(std::move(r), ctx, "rasterize");
    // This pass can make low obstacles walkable again, such as kerbs within climbing height, so it
    // runs before the ledge filter, which may still reject them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeChf> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail(std::move(r), ctx, "compact heightfield");
    // The compact field replaces the voxel columns, so their memory is released before the later
    // stages allocate.
    solid.reset();
    // The ground a solid stands on is not walkable, however tall the solid (a roof is: it lies
    // above the marked band).
    for (const NavGeometry::Solid& v : g.solids)
        rcMarkConvexPolyArea(&ctx, v.footprint.data(), static_cast<int>(v.footprint.size() / 3), v.bottom - cfg.ch,
                             v.top - 2 * cfg.ch, RC_NULL_AREA, *chf);
    // Runs after the solids are marked, so the agent's radius is also kept clear around them.
    // Eroding first would leave walkable cells right up to their outlines.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(std::move(r), ctx, "erode");
    // rcBuildRegions grows its regions from these distances, so they must exist first.
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail(std::move(r), ctx, "distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(std::move(r), ctx, "regions");

    std::unique_ptr<rcContourSet, FreeCset> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail(std::move(r), ctx, "contours");
    std::unique_ptr<rcPolyMesh, FreePmesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail(std::move(r), ctx, "poly mesh");
    std::unique_ptr<rcPolyMeshDetail, FreeDmesh> dmesh(rcAllocPolyMeshDetail());
    // Samples heights from the compact field, which therefore has to live until here.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail(std::move(r), ctx, "detail mesh");
    if (pmesh->npolys == 0) return r;

    // The crowd's filter accepts only polygons carrying kNavPolyWalk; with flags left at zero no
    // search would find any.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavPolyWalk : 0;

    dtNavMeshCreateParams p;
    // Fields not set below stay zero, which means no off-mesh links and a tile at grid position 0,
    // 0.
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike their namesakes in cfg, which count cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    // The polygon vertices are still in grid units; Detour uses cs, ch and bmin to turn them back
    // into world positions.
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&p, &navData, &navDataSize)) {
        r.error = "Detour refused the polygon mesh (" + std::to_string(pmesh->nverts) + " vertices, " +
                  std::to_string(pmesh->npolys) + " polygons)";
        return r;
    }
    // The bytes are copied so the result owns them, and Detour's buffer goes back through dtFree,
    // the counterpart of its allocator.
    r.data.assign(navData, navData + navDataSize);
    dtFree(navData);
    r.polyCount = pmesh->npolys;
    return r;
}

}  // namespace eng
