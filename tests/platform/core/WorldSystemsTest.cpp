// The world's systems are stepped from a kept list: in their order, a system made during a
// step joins from the next step on, and one made inside a walk does not disturb that walk.
#include "TestSupport.h"

#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<std::string> g_log;

class LateSystem : public WorldSystem {
public:
    int Order() const override { return -10; }  // sorts before the one that made it
    void FixedStep(float) override { g_log.push_back("late.fixed"); }
    void AfterRoutines(float) override { g_log.push_back("late.after"); }
    void Draw() override { g_log.push_back("late.draw"); }
    void EndOfFrame() override { g_log.push_back("late.end"); }
};

class MakerSystem : public WorldSystem {
public:
    World* world = nullptr;
    bool make = false;
    void FixedStep(float) override {
        g_log.push_back("maker.fixed");
        if (make && world) {
            make = false;
            world->GetSystem<LateSystem>();
        }
    }
    void AfterRoutines(float) override { g_log.push_back("maker.after"); }
    void Draw() override { g_log.push_back("maker.draw"); }
    void EndOfFrame() override { g_log.push_back("maker.end"); }
};

TEST(WorldSystemsTest, ASystemMadeDuringAStepJoinsFromTheNextStepInItsOrder) {
    World world;
    auto& maker = world.GetSystem<MakerSystem>();
    maker.world = &world;
    world.Frame(0.02);  // one fixed step
    ASSERT_EQ(g_log, (std::vector<std::string>{"maker.fixed", "maker.after", "maker.draw", "maker.end"}));

    g_log.clear();
    maker.make = true;
    world.Frame(0.02);
    EXPECT_EQ(g_log, (std::vector<std::string>{"maker.fixed", "late.after", "maker.after", "late.draw", "maker.draw",
                                               "late.end", "maker.end"}));
    g_log.clear();
    world.Frame(0.02);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.fixed", "maker.fixed", "late.after", "maker.after", "late.draw",
                                               "maker.draw", "late.end", "maker.end"}));
    EXPECT_EQ(world.Systems().size(), 2u);
    EXPECT_EQ(world.FindSystem<LateSystem>(), world.Systems().front());
}

}  // namespace
