/*
 * Reads bake settings from scene JSON and hashes them for the bake cache. Both jobs walk one table
 * of names, members and ranges, so a setting added there is parsed, checked and hashed together. A
 * bad value is logged and leaves its default in place while the remaining keys are still read.
 */
#include "platform/nav/NavMeshSettings.h"

#include "platform/core/Log.h"

#include <cmath>
#include <cstring>

namespace eng {

namespace {
struct Key {
    const char* name;
    float NavMeshSettings::*member;
    float min;
    bool minInclusive;
    float max;  // exclusive
};
// The order of rows is part of the hash: moving one changes the cache key of unchanged settings.
// The upper bound is itself refused, so a slope of 90 falls back to 45 while 89.9 passes.
constexpr Key kKeys[] = {
    {"agentRadius", &NavMeshSettings::agentRadius, 0.0f, false, 100.0f},
    {"agentHeight", &NavMeshSettings::agentHeight, 0.0f, false, 100.0f},
    {"agentMaxClimb", &NavMeshSettings::agentMaxClimb, 0.0f, true, 100.0f},
    {"agentMaxSlope", &NavMeshSettings::agentMaxSlope, 0.0f, true, 90.0f},
    {"cellSize", &NavMeshSettings::cellSize, 0.0f, false, 10.0f},
    {"cellHeight", &NavMeshSettings::cellHeight, 0.0f, false, 10.0f},
};
}  // namespace

NavMeshSettings NavMeshSettings::FromSceneSettings(const Json& sceneSettings, const std::string& where) {
    NavMeshSettings s;
    if (!sceneSettings.is_object() || !sceneSettings.contains("navmesh")) return s;
    const Json& j = sceneSettings["navmesh"];
    if (!j.is_object()) {
        Log::Warning("navmesh: {}: settings \"navmesh\" must be an object; using the defaults", where);
        return s;
    }
    for (auto& [k, v] : j.items()) {
        const Key* key = nullptr;
        for (auto& c : kKeys)
            if (k == c.name) key = &c;
        if (!key) {
            Log::Warning("navmesh: {}: unknown setting \"{}\" ignored", where, k);
            continue;
        }
        const float def = s.*(key->member);
        if (!v.is_number()) {
            Log::Warning("navmesh: {}: \"{}\" must be a number; using {}", where, k, def);
            continue;
        }
        const float f = v.get<float>();
        // A NaN fails either comparison, so it is refused as well.
        const bool aboveMin = key->minInclusive ? f >= key->min : f > key->min;
        if (!std::isfinite(f) || !aboveMin || f >= key->max) {
            Log::Warning("navmesh: {}: \"{}\" = {} is out of range; using {}", where, k, f, def);
            continue;
        }
        s.*(key->member) = f;
    }
    return s;
}

uint64_t NavMeshSettings::Hash(uint64_t seed) const {
    uint64_t h = seed;
    for (auto& c : kKeys) {
        uint32_t bits;
        const float f = this->*(c.member);
        // Hashes the exact bits, so the smallest change in a value gives another key.
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace eng
