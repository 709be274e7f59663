// Every registered field of every component type survives spawning a template: the value a
// template file gives is the value its copy holds. The values are changed from each type's
// defaults, so a field a clone forgets (or resets) shows up as the default.
#include "TestSupport.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClips.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Calls.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

using namespace eng;

namespace {

Transform* RootOf(const GameObject* go) {
    Transform* t = go->transform();
    while (t->parent()) t = t->parent();
    return t;
}

// Writes references as "inside:Name" when they point into the tree of `root`, so a copy whose
// reference was left pointing at the template reads differently from one pointing at itself.
WriteContext NamesFrom(GameObject* root) {
    WriteContext ctx;
    ctx.idOf = [root](const GameObject* go) {
        return (RootOf(go)->gameObject() == root ? "inside:" : "outside:") + go->name;
    };
    return ctx;
}

Component* ComponentOf(GameObject* go, const TypeInfo* info) {
    for (auto& c : go->components())
        if (Registry::Get().Find(*c) == info) return c.get();
    return nullptr;
}

bool MentionsRef(const Json& j) { return j.dump().find("\"ref\"") != std::string::npos; }

// A changed value for what a field wrote, in order of preference (the first one the field reads
// is used): numbers +1 / +0.5, flags flipped, text appended, references pointed at the template's
// second object, lists changed element by element or given one element.
std::vector<Json> Changes(const Json& v) {
    if (v.is_boolean()) return {!v.get<bool>()};
    if (v.is_number_integer()) return {v.get<long long>() + 1, v.get<long long>() - 1};
    if (v.is_number()) return {v.get<double>() + 0.5};
    // "music": a named choice; 1.5: a number written as text ("inf")
    if (v.is_string()) return {v.get<std::string>() + "x", "music", 1.5};
    if (v.is_null()) return {Json{{"ref", "other"}}, "x"};  // a reference or a named clip
    if (v.is_object() && v.contains("ref")) return {Json{{"ref", v["ref"] == "other" ? "root" : "other"}}};
    if (v.is_array() && !v.empty()) {
        Json out = Json::array();
        for (auto& e : v) {
            auto c = Changes(e);
            out.push_back(c.empty() ? e : c.front());
        }
        return {out};
    }
    if (v.is_array())
        return {
            Json::array({1}),
            Json::array({0.5}),
            Json::array({"x"}),
            Json::array({true}),
            Json::array({Json{{"ref", "other"}}}),
            Json::array({Json::array({1.5, 2.5, 3.5})}),
            Json::array({Json::array({0.5, 0.25, 0.75, 1})}),
            Json::array(
                {Json{{"target", Json{{"ref", "other"}}}, {"type", "GameObject"}, {"op", "SetActive"}, {"arg", true}}}),
            Json::array({Json::object()})};
    return {};
}

// Finds, for one field of one type, a changed value that the field reads, and which component
// (if any) the referenced object must carry for it.
class FieldProbe {
public:
    FieldProbe(const TypeInfo& type, const TypeInfo::Field& field) : type_(type), field_(field) {
        for (auto& n : Registry::Get().TypeNames()) {
            const TypeInfo* t = Registry::Get().Find(n);
            if (t->create && n != "Transform") targets_.push_back(n);
        }
    }

    Json Default() {
        Json w;
        Reads(nullptr, "", &w);
        return w;
    }

    // The first changed value that reads, or null when none does.
    bool Find(const Json& current, Json& value) {
        if (current.is_object() && !current.contains("ref"))
            return Struct(
                current, [](const Json& s) { return s; }, value);
        if (current.is_array() && !current.empty() && current[0].is_object() && !current[0].contains("ref")) {
            // A list of described values: the first one's fields changed.
            auto wrap = [current](const Json& s) {
                Json list = current;
                list[0] = s;
                return list;
            };
            return Struct(current[0], wrap, value);
        }
        for (auto& c : Changes(current)) {
            if (c.is_array() && c.size() == 1 && c[0].is_object() && c[0].empty()) {
                // A list of described values: one element, then that element's fields changed.
                Json written;
                if (!TryTargets(c, &written) || !written.is_array() || written.size() != 1) continue;
                if (Struct(
                        written[0], [](const Json& s) { return Json::array({s}); }, value))
                    return true;
                continue;
            }
            if (TryTargets(c, nullptr)) {
                value = c;
                return true;
            }
        }
        return false;
    }
    const std::string& otherType() const { return otherType_; }

private:
    // Changes a described value field by field; `wrap` makes the field's JSON from the value's.
    template <class Wrap>
    bool Struct(const Json& current, Wrap wrap, Json& value) {
        Json changed = Json::object();
        for (auto& [key, sub] : current.items())
            for (auto& c : Changes(sub)) {
                if (TryTargets(wrap(Json{{key, c}}), nullptr)) {
                    changed[key] = c;
                    break;
                }
            }
        if (changed.empty() || !TryTargets(wrap(changed), nullptr)) return false;
        value = wrap(changed);
        return true;
    }

    bool TryTargets(const Json& value, Json* written) {
        if (Reads(&value, otherType_, written)) return true;
        if (!MentionsRef(value) || !otherType_.empty()) return false;
        for (auto& t : targets_)
            if (Reads(&value, t, written)) {
                otherType_ = t;
                return true;
            }
        return false;
    }

    // Reads `value` (when given) into a fresh component on "root", with "other" a child of it
    // carrying a component of `other` (when named); gives what the field then writes.
    bool Reads(const Json* value, const std::string& other, Json* written) {
        auto root = std::make_unique<GameObject>("Root");
        auto second = std::make_unique<GameObject>("Other");
        second->transform()->SetParent(root->transform(), false);
        if (!other.empty()) second->Attach(Registry::Get().Find(other)->create());
        Component* c = root->Attach(type_.create());
        bool ok = true;
        if (value) {
            std::vector<std::string> errors;
            LoadContext ctx;
            ctx.file = "probe";
            ctx.errors = &errors;
            ctx.resolveObject = [&](const std::string& id) -> GameObject* {
                return id == "root" ? root.get() : id == "other" ? second.get() : nullptr;
            };
            ok = field_.read(*c, *value, ctx) && errors.empty();
        }
        if (ok && written) *written = field_.write(*c, NamesFrom(root.get()));
        second.reset();
        return ok;
    }

    const TypeInfo& type_;
    const TypeInfo::Field& field_;
    std::vector<std::string> targets_;
    std::string otherType_;
};

// A described value with runtime state beside its field, on a component with its own.
struct Aim {
    float range = 1;
    int hits = 0;  // runtime
    static void Describe(StructBuilder<Aim>& b) { b.Field("range", &Aim::range); }
};
class Aimer : public Behaviour {
public:
    Aim aim;
    std::vector<Aim> aims;
    int shots = 0;  // runtime
};
STORMCAPE_REGISTER_AS(Aimer, CloneTestAimer) {
    r.Field("aim", &Aimer::aim);
    r.Field("aims", &Aimer::aims);
}

class CloneFidelityTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::filesystem::create_directories(dir.path() / "templates");
        Templates::Get().Clear();
        Templates::Get().SetDirectory(dir.path() / "templates");
        // Fields naming a controller or a clip read only names that exist: "x" is made to.
        const std::filesystem::path content = STORMCAPE_CONTENT_DIR;
        std::filesystem::create_directories(dir.path() / "animators");
        std::filesystem::create_directories(dir.path() / "audio");
        std::filesystem::copy_file(content / "animators" / "humanoid.json", dir.path() / "animators" / "x.json");
        std::filesystem::copy_file(content / "audio" / "click.json", dir.path() / "audio" / "x.json");
        AnimatorControllers::Get().SetDirectory(dir.path() / "animators");
        AudioClips::SetDirectory(dir.path() / "audio");
    }
    void TearDown() override {
        AnimatorControllers::Get().SetDirectory({});
        AudioClips::SetDirectory({});
        Templates::Get().Clear();
        WorldTest::TearDown();
    }
    testsupport::TempDir dir;
};

TEST_F(CloneFidelityTest, EveryRegisteredFieldSetInATemplateReachesItsSpawnedCopy) {
    LogCapture quiet;  // components complain about made-up names; that is not under test here
    int checked = 0, templateNumber = 0;
    std::set<std::string> seen;
    for (const std::string& typeName : Registry::Get().TypeNames()) {
        const TypeInfo* info = Registry::Get().Find(typeName);
        if (!info->create || typeName == "Transform") continue;  // abstract, or every object's own
        for (const TypeInfo::Field& field : info->fields) {
            const std::string what = typeName + "." + field.name;
            FieldProbe probe(*info, field);
            const Json before = probe.Default();
            Json value;
            if (!probe.Find(before, value)) {
                ADD_FAILURE() << what << ": no changed value found that the field reads (default " << before.dump()
                              << ")";
                continue;
            }
            Json other = {{"id", "other"}, {"name", "Other"}, {"parent", "root"}};
            if (!probe.otherType().empty()) other["components"] = Json::array({Json{{"type", probe.otherType()}}});
            // Inactive, so that nothing on the copy wakes and changes its own values.
            Json doc = {
                {"objects",
                 Json::array(
                     {Json{{"id", "root"},
                           {"name", "Root"},
                           {"active", false},
                           {"components", Json::array({Json{{"type", typeName}, {"fields", {{field.name, value}}}}})}},
                      other})}};
            const std::string name = "t" + std::to_string(templateNumber++);
            std::ofstream(dir.path() / "templates" / (name + ".json")) << doc.dump();
            std::vector<std::string> errors;
            GameObject* tmpl = Templates::Get().Find(name, &errors);
            if (!tmpl) {
                ADD_FAILURE() << what << ": template refused: " << (errors.empty() ? "" : errors.front());
                continue;
            }
            Component* original = ComponentOf(tmpl, info);
            ASSERT_NE(original, nullptr) << what;
            const Json wanted = field.write(*original, NamesFrom(tmpl));
            if (wanted == before) {
                ADD_FAILURE() << what << ": " << value.dump() << " did not change the value " << before.dump();
                continue;
            }
            GameObject* copy = Instantiate(tmpl);
            ASSERT_NE(copy, nullptr) << what;
            Component* c = ComponentOf(copy, info);
            ASSERT_NE(c, nullptr) << what << ": the copy lacks the component";
            EXPECT_EQ(field.write(*c, NamesFrom(copy)).dump(), wanted.dump()) << what << " was not carried to the copy";
            ++checked;
            seen.insert(what);
        }
    }
    // The table really covers the kinds of fields the game has.
    EXPECT_GT(checked, 300);
    for (const char* f : {"Rigidbody.interpolate", "Rigidbody.constraints", "vCharacter.maxHealth",
                          "v_AIMotor.tagsToDetect", "vMeleeManager.Members", "HingeJoint.connectedBody",
                          "Button.onClick", "MeshCollider.vertices", "AudioSource.group", "Animator.updateMode"})
        EXPECT_TRUE(seen.count(f)) << f << " was not checked";
}

// A template whose field values were changed by code after loading (as a level setup script
// does) spawns copies with those values, including inherited fields.
TEST_F(CloneFidelityTest, ValuesChangedOnATemplateInCodeReachTheCopyAndRuntimeStateDoesNot) {
    std::ofstream(dir.path() / "templates" / "body.json") << R"({"objects": [
        {"id": "root", "name": "Body", "components": [
            {"type": "Rigidbody", "fields": {"mass": 3}}, {"type": "BoxCollider"}]}]})";
    GameObject* tmpl = Templates::Get().Find("body");
    ASSERT_NE(tmpl, nullptr);
    auto* rb = tmpl->GetComponent<Rigidbody>();
    rb->interpolate = true;
    rb->isKinematic = true;
    tmpl->GetComponent<BoxCollider>()->isTrigger = true;  // a field of the Collider base

    GameObject* copy = Instantiate(tmpl, Vec3(0, 5, 0), math::Identity());
    auto* crb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(crb, nullptr);
    EXPECT_NE(crb, rb);
    EXPECT_TRUE(crb->interpolate);
    EXPECT_TRUE(crb->isKinematic);
    EXPECT_FLOAT_EQ(crb->mass, 3.0f);
    EXPECT_TRUE(copy->GetComponent<BoxCollider>()->isTrigger);
    EXPECT_EQ(rb->physicsSlot, nullptr) << "the template never joins the world";
    EXPECT_NE(crb->physicsSlot, nullptr) << "the copy has its own place in the physics world";
}

TEST_F(CloneFidelityTest, RuntimeStateBesideFieldsStartsFreshInTheCopyNestedValuesIncluded) {
    std::ofstream(dir.path() / "templates" / "aimer.json") << R"({"objects": [
        {"id": "root", "name": "Aimer", "active": false, "components": [
            {"type": "CloneTestAimer", "fields": {"aim": {"range": 3}, "aims": [{"range": 2}, {"range": 4}]}}]}]})";
    GameObject* tmpl = Templates::Get().Find("aimer");
    ASSERT_NE(tmpl, nullptr);
    auto* a = tmpl->GetComponent<Aimer>();
    a->aim.hits = 5;
    a->aims[1].hits = 7;
    a->shots = 9;
    auto* c = Instantiate(tmpl)->GetComponent<Aimer>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->aim.range, 3.0f);
    ASSERT_EQ(c->aims.size(), 2u);
    EXPECT_FLOAT_EQ(c->aims[1].range, 4.0f);
    EXPECT_EQ(c->aim.hits, 0);
    EXPECT_EQ(c->aims[1].hits, 0);
    EXPECT_EQ(c->shots, 0);
}

// Persistent calls are settings and travel with the copy; listeners added by code belong to the
// code that added them and stay with the original.
TEST_F(CloneFidelityTest, CopiedCallListsKeepTheirCallsAndLeaveCodeListenersBehind) {
    std::ofstream(dir.path() / "templates" / "button.json") << R"({"objects": [
        {"id": "root", "name": "Btn", "active": false, "components": [
            {"type": "Button", "fields": {"onClick": [
                {"target": "root", "type": "GameObject", "op": "SetActive", "arg": false}]}}]}]})";
    GameObject* tmpl = Templates::Get().Find("button");
    ASSERT_NE(tmpl, nullptr);
    int heard = 0;
    tmpl->GetComponent<Button>()->onClick.AddListener([&heard] { ++heard; });
    GameObject* copy = Instantiate(tmpl);
    Calls& calls = copy->GetComponent<Button>()->onClick;
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_EQ(calls.calls[0].target.Get(), copy) << "the call targets the copy, not the template";
    EXPECT_EQ(calls.Count(), 1u) << "only the persistent call";
    copy->SetActive(true);
    calls.Invoke();
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(copy->activeSelf());
    tmpl->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(heard, 1);
}

// Writing a component's fields and reading them into a fresh one gives the same component.
TEST_F(CloneFidelityTest, WrittenFieldsReadBackIntoAFreshComponent) {
    std::ofstream(dir.path() / "templates" / "agent.json") << R"({"objects": [
        {"id": "root", "name": "A", "components": [
            {"type": "NavMeshAgent", "fields": {"speed": 7.5, "autoBraking": false, "radius": 0.25}},
            {"type": "Rigidbody", "fields": {"constraints": 112, "interpolate": true}}]}]})";
    GameObject* tmpl = Templates::Get().Find("agent");
    ASSERT_NE(tmpl, nullptr);
    for (auto& c : tmpl->components()) {
        if (c.get() == tmpl->transform()) continue;
        const TypeInfo* info = Registry::Get().Find(*c);
        ASSERT_NE(info, nullptr);
        const Json saved = Registry::Get().WriteFields(*c);
        auto fresh = info->create();
        std::vector<std::string> errors;
        LoadContext ctx;
        ctx.errors = &errors;
        for (auto& [k, v] : saved.items())
            ASSERT_TRUE(info->FindField(k)->read(*fresh, v, ctx)) << info->name << "." << k;
        EXPECT_EQ(Registry::Get().WriteFields(*fresh).dump(), saved.dump()) << info->name;
    }
    EXPECT_EQ(Registry::Get().WriteFields(*tmpl->GetComponent<NavMeshAgent>())["speed"], 7.5);
}

// The game's own templates (heroes, enemies, pickups, effects) spawn with every registered value
// they were given, on every object of the tree.
class ShippedTemplatesTest : public testsupport::GameWorldTest {};

TEST_F(ShippedTemplatesTest, EveryShippedTemplateSpawnsWithTheValuesItWasGiven) {
    LogCapture quiet;
    int compared = 0;
    std::function<void(GameObject*, GameObject*, GameObject*, GameObject*, const std::string&)> same =
        [&](GameObject* a, GameObject* b, GameObject* rootA, GameObject* rootB, const std::string& path) {
            ASSERT_EQ(a->components().size(), b->components().size()) << path;
            for (size_t i = 0; i < a->components().size(); ++i) {
                Component* ca = a->components()[i].get();
                if (ca == a->transform()) continue;
                Component* cb = b->components()[i].get();
                const TypeInfo* info = Registry::Get().Find(*ca);
                ASSERT_EQ(Registry::Get().Find(*cb), info) << path;
                EXPECT_EQ(Registry::Get().WriteFields(*cb, NamesFrom(rootB)).dump(),
                          Registry::Get().WriteFields(*ca, NamesFrom(rootA)).dump())
                    << path << " " << info->name;
                if (ca->IsBehaviour()) {
                    EXPECT_EQ(static_cast<Behaviour*>(cb)->enabled(), static_cast<Behaviour*>(ca)->enabled()) << path;
                }
                ++compared;
            }
            ASSERT_EQ(a->transform()->childCount(), b->transform()->childCount()) << path;
            for (int i = 0; i < a->transform()->childCount(); ++i) {
                GameObject* childA = a->transform()->GetChild(i)->gameObject();
                same(childA, b->transform()->GetChild(i)->gameObject(), rootA, rootB, path + "/" + childA->name);
            }
        };
    int templates = 0;
    for (auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "templates")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        GameObject* tmpl = Templates::Get().Find(name);
        ASSERT_NE(tmpl, nullptr) << name;
        // Spawned inactive, so that the copy's own start-up does not change its values.
        const bool active = tmpl->activeSelf();
        tmpl->SetActive(false);
        GameObject* copy = Instantiate(tmpl);
        tmpl->SetActive(active);
        ASSERT_NE(copy, nullptr) << name;
        same(tmpl, copy, tmpl, copy, name);
        ++templates;
    }
    EXPECT_GT(templates, 5);
    EXPECT_GT(compared, 50);
    for (const char* hero : {"hero", "enemy"}) {
        GameObject* copy = Instantiate(Templates::Get().Find(hero), Vec3(0), math::Identity());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->GetComponent<Rigidbody>(), nullptr) << hero;
        EXPECT_TRUE(copy->GetComponent<Rigidbody>()->interpolate) << hero << " is drawn between physics steps";
    }
}

}  // namespace
