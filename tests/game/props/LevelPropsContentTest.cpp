// The play scene as generated: every level has a weapon a few steps ahead of its start, things
// to smash, a health pick-up, and keeps its props off the patrol points.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A spot on the ground plane; height is left out, so distances between spots are horizontal.
struct P {
    float x = 0, z = 0;
};

TEST(LevelPropsContentTest, EveryLevelHasAWeaponThingsToSmashAndHealthClearOfItsPatrolPoints) {
    std::ifstream f(std::string(STORMCAPE_CONTENT_DIR) + "/scenes/5. MainScene.json");
    ASSERT_TRUE(f.good());
    const nlohmann::json scene = nlohmann::json::parse(f);
    std::map<std::string, const nlohmann::json*> byId;
    // The map points into `scene`, which therefore has to stay alive and unchanged while the
    // lambdas below use it.
    for (const auto& o : scene["objects"]) byId[o.value("id", "")] = &o;
    // World position on the ground of an object under a level root (roots sit at the origin).
    auto world = [&](const nlohmann::json& o) {
        // Adds up the x and z offsets from the object to its root. Rotation and scale of the
        // parents are not applied, so the sum holds only for parents that have neither. A child at
        // x 1, z -1 under a group at x 2, z 3 comes out at x 3, z 2.
        P p;
        for (const nlohmann::json* q = &o; q;) {
            if (q->contains("position"))
                p.x += (*q)["position"][0].get<float>(), p.z += (*q)["position"][2].get<float>();
            auto it = byId.find(q->value("parent", ""));
            q = it == byId.end() ? nullptr : it->second;
        }
        return p;
    };
    auto levelOf = [&](const nlohmann::json& o) {
        for (const nlohmann::json* q = &o; q;) {
            const std::string id = q->value("id", "");
            // A parented object whose id happens to start with "level" is not taken for a root;
            // the climb goes on past it.
            if (id.rfind("level", 0) == 0 && !q->contains("parent")) return id;
            auto it = byId.find(q->value("parent", ""));
            q = it == byId.end() ? nullptr : it->second;
        }
        return std::string();
    };
    std::map<std::string, std::map<std::string, std::vector<P>>> props;  // level -> template -> spots
    std::map<std::string, std::vector<P>> points;                        // level -> patrol points
    for (const auto& o : scene["objects"]) {
        const std::string level = levelOf(o);
        if (level.empty()) continue;
        if (o.contains("template")) props[level][o["template"].get<std::string>()].push_back(world(o));
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "vWaypoint" || c["type"] == "vPoint") points[level].push_back(world(o));
    }
    for (int n = 1; n <= 20; ++n) {
        const std::string level = "level" + std::to_string(n);
        SCOPED_TRACE(level);
        // Indexing creates empty entries for missing levels and templates, so an absent prop
        // counts as 0 and fails the expectation instead of throwing. The empty lists add no spots
        // to the loop below.
        auto& mine = props[level];
        EXPECT_EQ(mine["sword"].size() + mine["bat"].size(), 1u);
        EXPECT_GE(mine["crate"].size() + mine["barrel"].size(), 2u);
        EXPECT_GE(mine["healthPickup"].size(), 1u);
        for (const auto& [tpl, spots] : mine) {
            if (tpl == "enemy") continue;
            // Spike traps must keep nearly twice the distance of other props. A prop 1.9 m from a
            // patrol point passes, a trap there fails; the 0.02 allows for rounding, so 1.79 still
            // passes for a prop.
            const float keep = tpl == "spikeTrap" ? 3.5f : 1.8f;
            for (const P& s : spots)
                for (const P& p : points[level])
                    EXPECT_GE(std::hypot(s.x - p.x, s.z - p.z), keep - 0.02f) << tpl << " by a patrol point";
        }
    }
    // These minimums are totals over the whole scene, so a single level may have no shield or
    // trap.
    int shields = 0, traps = 0;
    for (auto& [level, mine] : props) shields += mine["shield"].size(), traps += mine["spikeTrap"].size();
    EXPECT_GE(shields, 5);
    EXPECT_GE(traps, 4);
}

}  // namespace
