// The engine's own invariants stop the program with a line that names them (debug and
// sanitizer builds).
#include "TestSupport.h"
#include "platform/core/Assert.h"

using namespace eng;

namespace {

int g_updates = 0;
class Stepper : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        ++g_updates;
    }
};

#if STORMCAPE_ASSERTS

class InvariantAssertDeathTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        WorldTest::SetUp();
    }
};

TEST_F(InvariantAssertDeathTest, AComponentHandedToASecondObjectStops) {
    GameObject* a = world->CreateGameObject("a");
    GameObject* b = world->CreateGameObject("b");
    Stepper* s = a->AddComponent<Stepper>();
    EXPECT_DEATH(b->Attach(std::unique_ptr<Component>(s)), "invariant broken: a component belongs to one object only");
}

TEST_F(InvariantAssertDeathTest, ABehaviourFreedWhileStillInTheStepListsStops) {
    GameObject* a = world->CreateGameObject("a");
    Stepper* s = a->AddComponent<Stepper>();
    testsupport::Step(*world, 1);
    ASSERT_EQ(s->updates, 1);
    // Removing a live behaviour by hand skips the world's destroy step, which unfiles it.
    EXPECT_DEATH(a->RemoveComponent(s),
                 "invariant broken: a behaviour leaves the world's step lists before it is freed");
}

#endif

// What the checks guard keeps working without them: a behaviour added to an object already
// marked for destruction is never stepped.
TEST(InvariantTest, ABehaviourAddedToAnObjectBeingDestroyedIsNeverStepped) {
    World world;
    GameObject* a = world.CreateGameObject("a");
    world.CreateGameObject("b")->AddComponent<Stepper>();  // a neighbour that does step
    Destroy(a);
    a->AddComponent<Stepper>();
    Ref<GameObject> ref(a);
    g_updates = 0;
    world.Frame(1.0 / 60);
    EXPECT_FALSE(ref) << "destroyed at the end of the frame";
    EXPECT_EQ(g_updates, 1) << "only the neighbour stepped";
}

}  // namespace
