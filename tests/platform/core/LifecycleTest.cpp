/*
 * Runs a small world frame by frame and checks which callbacks a behaviour gets and in what order
 * as its object is created, switched off and on, and destroyed. Recorder writes its callbacks to
 * the shared g_calls, and the tests compare that log, or counts and positions in it, with what
 * they expect. The fixture empties the log before a test, and a test empties it again once its
 * set-up calls are of no more interest. Destroy only marks an object until the frame ends, so
 * tests hold Ref handles to see when it is really gone.
 */
#include "TestSupport.h"

using namespace eng;
using testsupport::Step;

namespace {

// One log for all recorders, outside the objects, so that it can still be read after a recorder
// has been freed and keeps the order of calls between different ones.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
public:
    // Tests set this after AddComponent, so on an active object Awake and OnEnable are already
    // logged under "r".
    std::string id = "r";
    // Switched off where a test compares the whole log: the per-frame calls would make the result
    // depend on how many frames ran.
    bool logFrames = true;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override {
        if (logFrames) g_calls.push_back(id + ".FixedUpdate");
    }
    void Update() override {
        if (logFrames) g_calls.push_back(id + ".Update");
    }
    void LateUpdate() override {
        if (logFrames) g_calls.push_back(id + ".LateUpdate");
    }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The log is a global and outlives a test, so what the last one left must go.
        g_calls.clear();
    }
    // Gives the first match, or -1 when the call never came.
    static int IndexOf(const std::string& s) {
        for (size_t i = 0; i < g_calls.size(); ++i)
            if (g_calls[i] == s) return static_cast<int>(i);
        return -1;
    }
    static int CountOf(const std::string& s) { return static_cast<int>(std::count(g_calls.begin(), g_calls.end(), s)); }
};

TEST_F(LifecycleTest, AwakeAndEnableComeAtOnceAndStartBeforeTheFirstStep) {
    GameObject* go = world->CreateGameObject("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // A frame of 0.02 s instead of the usual 1/60 s, because the order check below needs a fixed
    // step within this very frame.
    Step(*world, 1, 0.02);
    ASSERT_GE(g_calls.size(), 5u);
    EXPECT_EQ(g_calls[2], "r.Start");
    // Start is known to be at index 2, so each comparison also proves that the later call
    // happened: a missing one has index -1 and fails.
    EXPECT_LT(IndexOf("r.Start"), IndexOf("r.FixedUpdate"));
    EXPECT_LT(IndexOf("r.FixedUpdate"), IndexOf("r.Update"));
    EXPECT_LT(IndexOf("r.Update"), IndexOf("r.LateUpdate"));
    Step(*world, 3, 0.02);
    EXPECT_EQ(CountOf("r.Start"), 1);
    // One frame above and three here make four updates, while Start stays at one.
    EXPECT_EQ(CountOf("r.Update"), 4);
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationEnablesWithoutSecondAwake) {
    GameObject* parent = world->CreateGameObject("p");
    GameObject* child = world->CreateGameObject("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    r->logFrames = false;
    Step(*world, 1);
    g_calls.clear();
    parent->SetActive(false);
    // The call comes inside SetActive, with no frame in between.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched; only the state worked out through its parents has
    // changed. That is why switching the parent on again brings the child back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(r->isActiveAndEnabled());
    parent->SetActive(true);
    // The log was not cleared, so the first entry is the old one. Neither Awake nor Start is
    // repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnlyWhenActivated) {
    GameObject* parent = world->CreateGameObject("p");
    parent->SetActive(false);
    GameObject* child = world->CreateGameObject("c", parent->transform());
    // Under an inactive parent AddComponent runs no callback, so logFrames is set before anything
    // could be logged.
    child->AddComponent<Recorder>()->logFrames = false;
    Step(*world, 2);
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    Step(*world, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefReadsEmpty) {
    GameObject* go = world->CreateGameObject("doomed");
    auto* r = go->AddComponent<Recorder>();
    Ref<GameObject> ref = go;
    Ref<Recorder> cref = r;
    Step(*world, 1);
    world->Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // A marked object can no longer be found by name, though handles to it still read as set.
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
    g_calls.clear();
    Step(*world, 1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(CountOf("r.Update"), 0) << "no frame calls after Destroy";
    // Both calls come in the frame that frees the object, OnDisable first, and no update precedes
    // them.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    g_calls.clear();
    Step(*world, 3);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, DestroyAfterDelayCountsGameTime) {
    GameObject* go = world->CreateGameObject("later");
    Ref<GameObject> ref = go;
    Time::SetTimeScale(0.5f);
    world->Destroy(go, 1.0f);
    Step(*world, 100);  // 1.67 s real = 0.83 s game
    EXPECT_TRUE(ref);
    // 130 frames in all are 2.17 s real and 1.08 s of game time, past the delay of 1 s.
    Step(*world, 30);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndDisabledComponentsGetNoEnable) {
    GameObject* parent = world->CreateGameObject("p");
    GameObject* child = world->CreateGameObject("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    r->id = "child";
    r->logFrames = false;
    auto* off = parent->AddComponent<Recorder>();
    off->id = "off";
    off->logFrames = false;
    // It was enabled when added, so its OnDisable is logged here and then cleared. The count of 0
    // below shows that destroying it does not send a second one.
    off->SetEnabled(false);
    Ref<GameObject> cref = child;
    Step(*world, 1);
    g_calls.clear();
    world->Destroy(parent);
    Step(*world, 1);
    EXPECT_FALSE(cref);
    EXPECT_EQ(CountOf("child.OnDisable"), 1);
    EXPECT_EQ(CountOf("child.OnDestroy"), 1);
    EXPECT_EQ(CountOf("off.OnDisable"), 0);
    EXPECT_EQ(CountOf("off.OnDestroy"), 1);
    EXPECT_TRUE(world->objects().empty());
}

class Spawner : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        // Changing the object list while it is walked must be safe.
        if (updates++ == 0) {
            // Fifty objects are added to the list during the walk that is calling this Update.
            for (int i = 0; i < 50; ++i)
                world()->CreateGameObject("spawned")->AddComponent<Recorder>()->logFrames = false;
            // Destroys its own object from within its own Update, which works because the object
            // lives on until the frame ends.
            world()->Destroy(gameObject());
        }
    }
    World* world() { return gameObject()->world(); }
};

TEST_F(LifecycleTest, CreatingAndDestroyingDuringUpdateIsSafeAndNewcomersStartNextFrame) {
    world->CreateGameObject("spawner")->AddComponent<Spawner>();
    Step(*world, 1);
    // The newcomers were made during Update, and their Start waits for the next frame.
    EXPECT_EQ(CountOf("r.Start"), 0);
    Step(*world, 1);
    EXPECT_EQ(CountOf("r.Start"), 50);
    // Exactly the fifty newcomers: the spawner left at the end of the first frame.
    EXPECT_EQ(world->objects().size(), 50u);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentRoots) {
    GameObject* keep = world->CreateGameObject("keep");
    GameObject* keptChild = world->CreateGameObject("keptChild", keep->transform());
    GameObject* gone = world->CreateGameObject("gone");
    world->DontDestroyOnLoad(keptChild);  // a child asks for its root
    Ref<GameObject> k = keep, kc = keptChild, g = gone;
    // Takes effect at once, unlike Destroy: the handles are read with no frame in between.
    world->DestroyScene();
    EXPECT_TRUE(k);
    EXPECT_TRUE(kc);
    EXPECT_FALSE(g);
}

TEST_F(LifecycleTest, FindByTagSkipsInactiveAndComponentLookupWalksTheHierarchy) {
    GameObject* a = world->CreateGameObject("a");
    GameObject* b = world->CreateGameObject("b", a->transform());
    GameObject* c = world->CreateGameObject("c", b->transform());
    a->tag = "Enemy";
    c->tag = "Enemy";
    auto* rc = c->AddComponent<Recorder>();
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
    a->SetActive(false);
    // c's own flag is still on, but its grandparent a is off, which hides it as well.
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    // The argument true lets the search include inactive objects.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), rc);
    a->SetActive(true);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), rc);
    // The search upward starts at the object itself, so it finds c's own transform and not b's.
    EXPECT_EQ(rc->GetComponentInParent<Transform>(), c->transform());
    EXPECT_EQ(world->FindObjectOfType<Recorder>(), rc);
}

}  // namespace
