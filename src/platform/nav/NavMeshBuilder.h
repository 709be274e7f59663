#pragma once
// Recast bake of a solo (single-tile) Detour navmesh from world triangles.
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshSettings.h"

#include <string>
#include <vector>

struct rcConfig;

namespace eng {

// Poly flag every walkable polygon carries (Detour's default filter needs a non-zero flag).
constexpr unsigned short kNavPolyWalk = 1;

// Largest grid one bake takes: past it Recast's memory and the single tile's limits give out.
constexpr int kNavMaxGridSide = 4096;
constexpr double kNavMaxGridCells = 8.0 * 1024 * 1024;

struct NavMeshBuildResult {
    std::vector<unsigned char> data;  // Detour tile data; empty when nothing is walkable
    int polyCount = 0;
    std::string error;  // set when Recast refused the input (not for "nothing walkable")
};

// The Recast configuration the bake uses for these settings over the box [bmin, bmax].
void MakeRecastConfig(const NavMeshSettings& s, const float* bmin, const float* bmax, rcConfig& out);

// Runs the whole pipeline (rasterize, filter, regions, contours, polys, detail, Detour data).
NavMeshBuildResult BuildNavMeshData(const NavGeometry& geometry, const NavMeshSettings& settings);

}  // namespace eng
