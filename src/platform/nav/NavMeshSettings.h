#pragma once
// What a navmesh bake is tuned for, read per scene from the scene file's settings:
//
//   "settings": {"navmesh": {"agentRadius": 0.5, "agentHeight": 2.0, "agentMaxClimb": 0.4,
//                            "agentMaxSlope": 45, "cellSize": 0.2, "cellHeight": 0.1}}
//
// agentRadius    metres kept clear of walls and ledges (the mesh is shrunk by it)  [> 0]
// agentHeight    metres of headroom a walkable surface needs                     [> 0]
// agentMaxClimb  metres of step an agent walks up or down                        [>= 0]
// agentMaxSlope  steepest walkable slope, degrees                                [0, 90)
// cellSize       horizontal voxel size, metres; smaller is finer and slower     [> 0]
// cellHeight     vertical voxel size, metres                                     [> 0]
// Missing keys keep these defaults; bad values are logged and replaced by the default.
#include "platform/scene/Registry.h"

#include <cstdint>

namespace eng {

struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;

    bool operator==(const NavMeshSettings&) const = default;

    // Reads the "navmesh" object of a scene's settings (null or missing: defaults).
    // `where` names the source in log lines.
    static NavMeshSettings FromSceneSettings(const Json& sceneSettings, const std::string& where);
    // Folds the values into a hash (for the bake cache).
    uint64_t Hash(uint64_t seed) const;
};

}  // namespace eng
