// The play scene as generated: no two of its twenty levels share a layout. Seen from each
// level's start marker (its facing up), the ground its structures stand on, and how tall they
// stand there, is compared with every other level's; two levels whose structures cover much
// the same cells at the same heights, or that are built of the same set of pieces, are one
// layout twice.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "TestSupport.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace level_layouts {  // named: in a unity build it shares a unit with other content tests

using testsupport::kLevels;
constexpr float kCell = 0.5f;  // metres
constexpr float kRadPerDeg = 3.14159265f / 180;
constexpr float kMostShared = 0.35f;  // of the cells of both levels together
constexpr float kOverhead = 2.0f;     // parts whose bottom is higher than this (a crane's arm) leave the ground free

using Cell = std::tuple<int, int, int>;  // across, ahead (cells from the start), top (whole metres)

struct Level {
    std::set<Cell> cells;
    std::set<std::string> pieces;  // the names of its structures, loose crates aside
};

float Deg(const nlohmann::json& o) { return o.contains("rotation") ? o["rotation"][1].get<float>() : 0.0f; }

std::map<int, Level> ReadLevels() {
    std::ifstream f(std::string(STORMCAPE_CONTENT_DIR) + "/scenes/5. MainScene.json");
    EXPECT_TRUE(f.good());
    const nlohmann::json scene = nlohmann::json::parse(f);
    std::map<std::string, const nlohmann::json*> byId;
    for (const auto& o : scene["objects"]) byId[o.value("id", "")] = &o;
    std::map<int, Level> out;
    for (int n = 1; n <= kLevels; ++n) {
        const std::string lid = "level" + std::to_string(n);
        const nlohmann::json& start = *byId.at(lid + "Start");
        const float sx = start["position"][0], sz = start["position"][2];
        const float yaw = Deg(start) * kRadPerDeg;
        const float fx = std::sin(yaw), fz = std::cos(yaw);  // ahead
        const float rx = fz, rz = -fx;                       // to the right
        Level& lv = out[n];
        for (const auto& o : scene["objects"]) {
            const std::string id = o.value("id", "");
            if (o.value("parent", "") != lid || id.rfind(lid + "Box", 0) != 0) continue;
            const std::string name = o.value("name", "");
            if (name.rfind("Crate", 0) != 0) lv.pieces.insert(name);
            const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
            const float w = o["scale"][0], h = o["scale"][1], d = o["scale"][2];
            if (y - h / 2 > kOverhead) continue;
            const float by = Deg(o) * kRadPerDeg;
            const float ax = std::cos(by), az = -std::sin(by);  // the box's own x
            const float bx = std::sin(by), bz = std::cos(by);   // its own z
            const int top = static_cast<int>(std::lround(y + h / 2));
            for (float lx = -w / 2; lx <= w / 2 + 1e-3f; lx += kCell)
                for (float lz = -d / 2; lz <= d / 2 + 1e-3f; lz += kCell) {
                    const float px = x + ax * lx + bx * lz - sx, pz = z + az * lx + bz * lz - sz;
                    lv.cells.insert({static_cast<int>(std::lround((px * rx + pz * rz) / kCell)),
                                     static_cast<int>(std::lround((px * fx + pz * fz) / kCell)), top});
                }
        }
    }
    return out;
}

TEST(LevelLayoutsContentTest, NoTwoLevelsShareALayout) {
    const std::map<int, Level> levels = ReadLevels();
    ASSERT_EQ(levels.size(), static_cast<size_t>(kLevels));
    for (const auto& [n, lv] : levels) EXPECT_GE(lv.pieces.size(), 3u) << "level " << n << " has hardly a layout";
    for (int a = 1; a <= kLevels; ++a)
        for (int b = a + 1; b <= kLevels; ++b) {
            const Level &la = levels.at(a), &lb = levels.at(b);
            EXPECT_NE(la.pieces, lb.pieces) << "levels " << a << " and " << b << " are built of the same pieces";
            size_t shared = 0;
            for (const Cell& c : la.cells) shared += lb.cells.count(c);
            const float share =
                static_cast<float>(shared) / static_cast<float>(la.cells.size() + lb.cells.size() - shared);
            EXPECT_LT(share, kMostShared) << "levels " << a << " and " << b << " cover the same ground";
        }
}

}  // namespace level_layouts
