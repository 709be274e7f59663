/*
 * Loads templates and scenes from JSON written into a temporary directory and checks the objects
 * that come out. A small behaviour registered here supplies the fields the JSON sets and the
 * operations its call lists reach by name. The fixture points SceneManager at the test's world and
 * directory, so a test writes a file first and then loads it by name. The tests cover references
 * inside copied templates, replacing one scene with another, refusing bad or too deeply nested
 * files whole, and passing arguments to calls.
 */
#include "TestSupport.h"
#include "platform/scene/Calls.h"
#include "platform/scene/SceneLoader.h"

#include <fstream>

using namespace eng;
using testsupport::Step;

namespace {

// Carries the kinds of field a loader has to fill: single references, a list of them, a number and
// a call list. `hits` and `last` record which operations ran.
class Linker : public Behaviour {
public:
    Ref<GameObject> target;
    Ref<Transform> point;
    std::vector<Ref<GameObject>> list;
    float speed = 1;
    int hits = 0;
    std::string last;
    Calls onHit;
    void Hit() { ++hits; }
    void Say(const std::string& s) { last = s; }
};

// These strings are the keys that "fields" and "op" use in the JSON below. `hits` and `last` are
// not registered, so a file cannot set them. The refusal cases rely on "sped" and "Fly" being
// absent here.
STORMCAPE_REGISTER(Linker) {
    r.Field("target", &Linker::target);
    r.Field("point", &Linker::point);
    r.Field("list", &Linker::list);
    r.Field("speed", &Linker::speed);
    r.Field("onHit", &Linker::onHit);
    r.Op("Hit", &Linker::Hit);
    r.Op("Say", &Linker::Say);
}

class SceneLoaderTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // An ofstream does not create directories, so both must exist before the first Write.
        std::filesystem::create_directories(dir.path() / "scenes");
        std::filesystem::create_directories(dir.path() / "templates");
        // The template store is reached through a static accessor and is not owned by the fixture,
        // so it is emptied before and after each test to keep a template from one directory out of
        // the next test.
        Templates::Get().Clear();
        // The order of the list gives the scene indices: "A" is 0 and "B" is 1, which LoadScene(1)
        // depends on.
        SceneManager::Configure(world.get(), dir.path(), {"A", "B"});
    }
    void TearDown() override {
        Templates::Get().Clear();
        WorldTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line loads it. Writing to an existing name replaces its content, which the table loops
    // use to reuse A.json.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; }
    testsupport::TempDir dir;
};

TEST_F(SceneLoaderTest, TemplateCopiesPointInsideThemselvesAndKeepOutsideReferences) {
    // The root refers to "hand", which is listed after it, so a reference has to resolve whatever
    // the order of the objects.
    Write("templates/enemy.json", R"({"objects": [
        {"id": "root", "name": "Enemy", "tag": "Enemy", "components": [
            {"type": "Linker", "fields": {"target": {"ref": "hand"}, "point": {"ref": "hand"},
                                          "list": [{"ref": "root"}, {"ref": "hand"}],
                                          "onHit": [{"target": "root", "type": "Linker", "op": "Hit"}]}}]},
        {"id": "hand", "name": "Hand", "parent": "root", "position": [0, 1, 0]}]})");
    GameObject* outside = world->CreateGameObject("outside");
    GameObject* tmpl = Templates::Get().Find("enemy");
    ASSERT_NE(tmpl, nullptr);
    // The JSON cannot name an object of the world, so this reference is added in code. It becomes
    // the third list entry, the one a copy must not redirect.
    tmpl->GetComponent<Linker>()->list.push_back(outside);

    GameObject* a = Instantiate(tmpl, Vec3(5, 0, 0), math::Euler(0, 90, 0));
    GameObject* b = Instantiate(tmpl, Vec3(-5, 0, 0), math::Identity());
    ASSERT_NE(a, nullptr);
    auto* la = a->GetComponent<Linker>();
    GameObject* handA = a->transform()->Find("Hand")->gameObject();
    EXPECT_EQ(la->target.Get(), handA);
    EXPECT_EQ(la->point.Get(), handA->transform());
    ASSERT_EQ(la->list.size(), 3u);
    EXPECT_EQ(la->list[0].Get(), a);
    EXPECT_EQ(la->list[1].Get(), handA);
    EXPECT_EQ(la->list[2].Get(), outside);
    // The second copy must have a hand of its own; sharing one between copies would pass the
    // checks on the first copy alone.
    EXPECT_NE(b->GetComponent<Linker>()->target.Get(), handA);
    EXPECT_EQ(a->tag, "Enemy");
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never run";
    // The child keeps its local offset under the rotated copy: +y stays up.
    EXPECT_NEAR(handA->transform()->position().y, 1.0f, 1e-5);
    // The copy stands at (5, 0, 0) and the hand's offset is (0, 1, 0). A turn about y leaves that
    // offset alone, so the hand ends at (5, 1, 0).
    EXPECT_NEAR(handA->transform()->position().x, 5.0f, 1e-5);
    // The copied call list reaches the copy, not the template.
    la->onHit.Invoke();
    EXPECT_EQ(la->hits, 1);
    EXPECT_EQ(tmpl->GetComponent<Linker>()->hits, 0);
}

TEST_F(SceneLoaderTest, SceneLoadReplacesObjectsKeepsPersistentOnesAndTellsListeners) {
    // "y/Inner" starts from the id "y" and goes down by name to its child, whose own id is "yi".
    // The path also leads through an inactive object, which a reference may do although Find skips
    // it.
    Write("scenes/A.json", R"({"objects": [
        {"id": "x", "name": "X", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Linker", "fields": {"speed": 2.5, "target": {"ref": "y/Inner"}}}]},
        {"id": "y", "name": "Y", "active": false},
        {"id": "yi", "name": "Inner", "parent": "y"}]})");
    Write("scenes/B.json", R"({"objects": [{"id": "z", "name": "Z"}]})");
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded().AddListener([&loaded](const std::string& n) { loaded.push_back(n); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    GameObject* x = GameObject::Find("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->layer, 3);
    EXPECT_NEAR(x->transform()->eulerAngles().y, 90.0f, 1e-3);
    EXPECT_FLOAT_EQ(x->GetComponent<Linker>()->speed, 2.5f);
    ASSERT_TRUE(x->GetComponent<Linker>()->target);
    EXPECT_EQ(x->GetComponent<Linker>()->target->name, "Inner");
    EXPECT_EQ(GameObject::Find("Y"), nullptr) << "inactive objects are not found";

    GameObject* kept = world->CreateGameObject("kept");
    world->DontDestroyOnLoad(kept);
    // Loading B destroys X, so a raw pointer would dangle. A Ref can still be tested afterwards
    // and turns false once its object is gone.
    Ref<GameObject> xr = x, kr = kept;
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A") << "loads wait for the end of the frame";
    Step(*world, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_FALSE(xr);
    EXPECT_TRUE(kr);
    EXPECT_NE(GameObject::Find("Z"), nullptr);
    // Both the immediate load and the one deferred to the end of the frame tell the listener, once
    // each and in order.
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
}

TEST_F(SceneLoaderTest, MalformedScenesAreRefusedWholeWithTheFileAndObjectNamed) {
    struct Case {
        std::string text;
        const char* expect;  // a fragment of the first error
    };
    // Puts the value into the file as raw JSON text, so a caller that wants a string adds the
    // quotes itself.
    auto speed = [](const std::string& value) {
        return R"({"objects": [{"id": "a", "components": [{"type": "Linker", "fields": {"speed": )" + value + "}}]}]}";
    };
    // The sizes pick the check that has to answer. 80000 brackets break the limit of 64 levels,
    // while 40 pass it and fail on type, the outer list holding one item: the next list. 1e400 is
    // beyond the range of a double. 17u << 20 is 17 MiB of spaces ahead of a two-character
    // document.
    const Case cases[] = {
        {R"({"objects": [ {"id": "a", )", "malformed JSON"},
        // Deep enough to overflow the stack of anything that walks it recursively (a dump did).
        {speed(std::string(80000, '[') + std::string(80000, ']')), "nested more than 64 levels"},
        {speed(std::string(40, '[') + std::string(40, ']')), "expected a number, got a list of 1 item"},
        {speed("\"" + std::string(300000, 'x') + "\""), "expected a number, got \"xxxx"},
        {speed("1e400"), "a number is too large"},
        {std::string(17u << 20, ' ') + "{}", "too large"},
        {R"({"objects": [{"id": "a", "components": [{"type": "NoSuchType"}]}]})",
         "object 'a': unknown component type 'NoSuchType'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Linker", "fields": {"sped": 1}}]}]})",
         "unknown field 'sped'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Linker", "fields": {"target": {"ref": "ghost"}}}]}]})",
         "unknown object id 'ghost'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Linker", "fields": {"speed": "fast"}}]}]})",
         "expected a number"},
        {R"({"objects": [{"id": "a", "layer": 40}]})", "layer"},
        {R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})", "cycle"},
        {R"({"objects": [{"id": "a", "colour": 1}]})", "unknown key 'colour'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Linker", "fields": {"onHit": [{"target": "a", "type": "Linker", "op": "Fly"}]}}]}]})",
         "no operation 'Fly'"},
        {R"({"objects": [{"id": "a", "template": "missing"}]})", "missing"},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "duplicate object id"},
    };
    // A live scene with exactly one object comes first, so each refusal below has something it
    // could damage.
    Write("scenes/B.json", R"({"objects": [{"id": "good", "name": "Good"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("B"));
    for (const Case& c : cases) {
        // Some cases run to megabytes, so the trace shows only their start.
        SCOPED_TRACE(c.text.substr(0, 120));
        Write("scenes/A.json", c.text);
        // A fresh capture for each case means the refusal message must come from this load and not
        // from an earlier one.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(SceneManager::LoadSceneNow("A", &error));
        EXPECT_NE(error.find("A.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_LT(error.size(), 400u) << "quotes at most an excerpt of the file";
        EXPECT_TRUE(log.Contains("scene \"A\" refused"));
        EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
        EXPECT_NE(GameObject::Find("Good"), nullptr) << "the current scene stays whole";
        EXPECT_EQ(world->objects().size(), 1u) << "nothing of the refused scene is kept";
    }
    EXPECT_FALSE(SceneManager::LoadSceneNow("NoSuchScene"));
}

// A chain of `count` objects, each the parent of the next, listed root first or leaf first.
std::string Chain(int count, bool leafFirst, const std::string& leafTemplate = "") {
    std::string list;
    for (int k = 0; k < count; ++k) {
        // The number in an id is the depth, whatever the listing order: with a count of 3, leaf
        // first lists o2, o1, o0, and o0 is the root both ways.
        int i = leafFirst ? count - 1 - k : k;
        std::string entry = "{\"id\": \"o" + std::to_string(i) + "\"";
        if (i > 0) entry += ", \"parent\": \"o" + std::to_string(i - 1) + "\"";
        if (i == count - 1 && !leafTemplate.empty()) entry += ", \"template\": \"" + leafTemplate + "\"";
        // The separator follows k and not i, because o0 comes last when the leaf is first.
        list += (k ? ",\n" : "") + entry + "}";
    }
    return "{\"objects\": [" + list + "]}";
}

// Waking and moving a hierarchy recurse through it: a chain tens of thousands deep overflowed
// the stack while the scene was still being put together.
TEST_F(SceneLoaderTest, ScenesNestedTooDeeplyAreRefusedBeforeAnythingWalksThem) {
    Write("templates/stack.json", Chain(60, false));
    struct Case {
        int count;
        bool leafFirst;
        std::string leafTemplate;
        bool loads;
    };
    // Leaf first puts each child ahead of its parent, so the depth cannot be had by adding one to
    // a parent already seen.
    const Case cases[] = {
        {kMaxHierarchyDepth, false, "", true},
        {kMaxHierarchyDepth + 1, false, "", false},
        {kMaxHierarchyDepth + 1, true, "", false},
        {50000, false, "", false},
        {50000, true, "", false},
        {40, false, "stack", true},  // 39 + the template's 60
        {42, true, "stack", false},  // 41 + 60: the copy counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.leafFirst ? " leaf first" : " root first") + " " + c.leafTemplate);
        Write("scenes/A.json", Chain(c.count, c.leafFirst, c.leafTemplate));
        std::string error;
        EXPECT_EQ(SceneManager::LoadSceneNow("A", &error), c.loads) << error;
        if (c.loads) {
            // Objects without a name are found by their id. The scene's own chain ends at o39 in
            // the template case, so "o59" can only be the last object of the copy.
            GameObject* leaf = GameObject::Find(c.leafTemplate.empty() ? "o" + std::to_string(c.count - 1) : "o59");
            ASSERT_NE(leaf, nullptr);
            int depth = 0;
            for (Transform* t = leaf->transform(); t; t = t->parent()) ++depth;
            // The scene's leaf and the template's root are one object, counted once: 40 - 1 + 60 =
            // 99, just inside the limit of 100.
            EXPECT_EQ(depth, c.leafTemplate.empty() ? c.count : c.count - 1 + 60);
        } else {
            EXPECT_NE(error.find("nest deeper than 100 levels"), std::string::npos) << error;
        }
    }
}

TEST_F(SceneLoaderTest, ButtonCallsReachOperationsWithTheirArguments) {
    // The third call names the type "GameObject", so it acts on the object itself and not on a
    // component.
    Write("scenes/A.json", R"({"objects": [
        {"id": "t", "name": "T", "components": [{"type": "Linker"}]},
        {"id": "s", "name": "S", "components": [{"type": "Linker", "fields": {"onHit": [
            {"target": "t", "type": "Linker", "op": "Say", "arg": "hello"},
            {"target": "t", "type": "Linker", "op": "Hit"},
            {"target": "h", "type": "GameObject", "op": "SetActive", "arg": true}]}}]},
        {"id": "h", "name": "H", "active": false}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    auto* t = GameObject::Find("T")->GetComponent<Linker>();
    GameObject::Find("S")->GetComponent<Linker>()->onHit.Invoke();
    EXPECT_EQ(t->last, "hello");
    EXPECT_EQ(t->hits, 1);
    // H was loaded inactive and Find skips inactive objects, so finding it proves that the call
    // passed `true`.
    EXPECT_NE(GameObject::Find("H"), nullptr);
    // Messages reach every component that has the operation.
    EXPECT_TRUE(GameObject::Find("T")->SendMessage("Hit"));
    EXPECT_EQ(t->hits, 2);
    // The result tells whether anything took the message; an unknown operation gives false.
    EXPECT_FALSE(GameObject::Find("T")->SendMessage("Nothing"));
}

}  // namespace
