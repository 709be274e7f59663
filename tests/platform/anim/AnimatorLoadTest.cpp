// Controller files: faults reported at load, calls that name what does not exist, the cache,
// scenes with a broken controller, and bone lookup.
#include "AnimTestSupport.h"
#include "platform/scene/SceneManager.h"

#include <fmt/format.h>

using namespace eng;
using animtest::AnimTest;

namespace {

class AnimatorLoadTest : public AnimTest {};

// A base controller with one piece replaced per case.
std::string Controller(const std::string& states, const std::string& transitions = "[]",
                       const std::string& extraLayer = "") {
    // The states and transitions arguments are whole JSON arrays. An extra layer is pasted right
    // behind the first one, so it must begin with a comma. Go and Speed are declared in every
    // controller built here, which lets a case break one thing without a second fault about an
    // unknown parameter.
    return fmt::format(R"({{
        "parameters": [{{"name": "Go", "type": "trigger"}}, {{"name": "Speed", "type": "float"}}],
        "layers": [{{"name": "Base Layer", "states": {}, "transitions": {}}}{}]}})",
                       states, transitions, extraLayer);
}
// Idle is listed first and so is the starting state. Attack has no loop flag, which matters to the
// case of the exit time that is never reached.
const char* kTwoStates = R"([{"name": "Idle", "length": 1, "loop": true}, {"name": "Attack", "length": 1}])";

TEST_F(AnimatorLoadTest, FaultyFilesAreReportedWithFileAndStateAndLeaveTheAnimatorInert) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> fragments;  // all in one error line
    };
    // Most cases carry a single fault, and the fragments name where it sits and what it is. Attack
    // does not loop and is held at normalized time 1, so an exit time of 1.5 cannot come. The
    // firesForever transition has neither a condition nor an exit time. Go is a trigger and cannot
    // be compared with Greater, and Equals is refused for a float. Both 1e39 and 1e300 exceed the
    // largest float, about 3.4e38, and must be refused before they are converted.
    const std::vector<Case> cases = {
        {"malformed", R"({"layers": [ {"name": )", {"malformed"}},
        {"unknownParameter",
         Controller(kTwoStates, R"([{"from": "Idle", "to": "Attack",
             "conditions": [{"parameter": "Nope", "mode": "If"}]}])"),
         {"'Idle'", "unknown parameter 'Nope'"}},
        {"missingTarget",
         Controller(kTwoStates, R"([{"from": "Idle", "to": "Ghost",
             "conditions": [{"parameter": "Go"}]}])"),
         {"from 'Idle'", "no state 'Ghost'"}},
        {"missingSource",
         Controller(kTwoStates, R"([{"from": "Gone", "to": "Idle", "exitTime": 1}])"),
         {"no state 'Gone'"}},
        {"unknownBehaviour",
         Controller(R"([{"name": "Attack", "length": 1, "behaviours": [{"type": "NoSuchBehaviour"}]}])"),
         {"state 'Attack'", "unknown behaviour type 'NoSuchBehaviour'"}},
        {"badBehaviourField",
         Controller(R"([{"name": "Attack", "length": 1,
             "behaviours": [{"type": "TestWindow", "fields": {"open": "soon"}}]}])"),
         {"state 'Attack'", "field 'open'", "expected a number"}},
        {"unknownBehaviourField",
         Controller(R"([{"name": "Attack", "length": 1,
             "behaviours": [{"type": "TestWindow", "fields": {"opn": 0.1}}]}])"),
         {"state 'Attack'", "unknown field 'opn'"}},
        {"modeForType",
         Controller(kTwoStates, R"([{"from": "Idle", "to": "Attack",
             "conditions": [{"parameter": "Go", "mode": "Greater", "value": 1}]}])"),
         {"'Idle'", "does not suit"}},
        {"floatEquals",
         Controller(kTwoStates, R"([{"from": "Idle", "to": "Attack",
             "conditions": [{"parameter": "Speed", "mode": "Equals", "value": 1}]}])"),
         {"'Idle'", "does not suit"}},
        {"missingValue",
         Controller(kTwoStates, R"([{"from": "Idle", "to": "Attack",
             "conditions": [{"parameter": "Speed", "mode": "Greater"}]}])"),
         {"'Idle'", "needs \"value\""}},
        {"duplicateState",
         Controller(R"([{"name": "Idle", "length": 1}, {"name": "Idle", "length": 2}])"),
         {"state 'Idle'", "twice"}},
        {"zeroLength", Controller(R"([{"name": "Idle", "length": 0}])"), {"state 'Idle'", "length"}},
        {"misspeltKey", Controller(R"([{"name": "Idle", "lenght": 1}])"), {"state 'Idle'", "unknown key 'lenght'"}},
        {"unreachableExit",
         Controller(kTwoStates, R"([{"from": "Attack", "to": "Idle", "exitTime": 1.5}])"),
         {"'Attack'", "never be reached"}},
        {"firesForever", Controller(kTwoStates, R"([{"from": "Idle", "to": "Attack"}])"), {"'Idle'", "neither"}},
        {"anyStateExitTime",
         Controller(kTwoStates, R"([{"from": "Any State", "to": "Attack", "exitTime": 0.5}])"),
         {"'Any State'", "exit time"}},
        {"badDefault",
         R"({"layers": [{"name": "L", "defaultState": "Nowhere", "states": [{"name": "A", "length": 1}]}]})",
         {"layer 'L'", "default state 'Nowhere'"}},
        {"noLayers", R"({"parameters": []})", {"layers"}},
        {"badParameterType",
         R"({"parameters": [{"name": "X", "type": "double"}],
             "layers": [{"name": "L", "states": [{"name": "A", "length": 1}]}]})",
         {"parameter 'X'", "unknown type 'double'"}},
        // Found by the fuzz target: beyond float range an int default was undefined behaviour.
        {"hugeIntDefault",
         R"({"parameters": [{"name": "X", "type": "int", "default": 1e39}],
             "layers": [{"name": "L", "states": [{"name": "A", "length": 1}]}]})",
         {"parameter 'X'", "\"default\" is out of range"}},
        {"hugeLength",
         Controller(R"([{"name": "Idle", "length": 1e300}])"),
         {"state 'Idle'", "\"length\" is out of range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture must exist before Make, since the controller is loaded, and its faults are
        // logged, inside that call.
        LogCapture log;
        Animator* a = Make(c.name, c.text);
        // The case name is also the controller name and the stem of the file, so the full path
        // expected in the message can be built from it.
        const std::string file = (dir.path() / (std::string(c.name) + ".json")).string();
        bool found = false;
        for (const std::string& line : log.Lines()) {
            // The path and every fragment must stand in the same line. Starting from the path and
            // combining with "and" prevents a match pieced together from several lines, while one
            // matching line among many is enough.
            bool all = line.find(file) != std::string::npos;
            for (auto& f : c.fragments) all = all && line.find(f) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << "no line names the file and " << c.fragments.front() << "; got:\n"
                           << fmt::format("{}", fmt::join(log.Lines(), "\n"));
        // A second message comes from the animator itself and tells which object is left without a
        // controller; the loader's line knows only the file.
        EXPECT_TRUE(log.Contains(fmt::format("animator on 'hero': controller '{}' could not be loaded", c.name)));
        EXPECT_FALSE(a->hasController());
        // Inert: nothing to ask, nothing moves, nothing more is logged.
        const size_t lines = log.Lines().size();
        a->Play("Idle");
        a->SetTrigger("Go");
        Run(a, 3);
        EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid());
        EXPECT_FALSE(a->IsInTransition(0));
        // With no layers, code that loops over layerCount does nothing, so callers need no check
        // of their own for a failed load.
        EXPECT_EQ(a->layerCount(), 0);
        EXPECT_EQ(log.Lines().size(), lines);
    }
    // The missing file case, through the same path.
    LogCapture log;
    // Spawn does not write a file as Make does, so this name has nothing on disk and gets the
    // message for a missing controller instead of a parse fault.
    Animator* a = Spawn("neverWritten");
    EXPECT_FALSE(a->hasController());
    EXPECT_TRUE(log.Contains("no animation controller named \"neverWritten\""));
}

// Everything a poser or a script could observe, to show a call changed nothing.
std::string Snapshot(Animator* a) {
    // Times are printed to four decimals, so two animators that took the same steps give equal
    // text. The text is meant for comparing one animator with another, not with a fixed string.
    std::string s;
    for (int l = 0; l < a->layerCount(); ++l) {
        // The next state is included because a wrongly accepted Play or CrossFade may show there
        // first, while the current state is still the old one.
        auto c = a->GetCurrentAnimatorStateInfo(l), n = a->GetNextAnimatorStateInfo(l);
        s += fmt::format("{}:{}@{:.4f}>{}@{:.4f} w{};", l, c.name, c.normalizedTime, n.name, n.normalizedTime,
                         a->GetLayerWeight(l));
    }
    // The controller under test must declare all four names with these types, as a read of a
    // missing name logs a line and gives a default. Go is a trigger and is read with GetBool,
    // which is true while the trigger is set.
    s += fmt::format("Go={} Speed={} Count={} Flag={}", a->GetBool("Go"), a->GetFloat("Speed"), a->GetInteger("Count"),
                     a->GetBool("Flag"));
    return s;
}

TEST_F(AnimatorLoadTest, CallsNamingWhatDoesNotExistLogOneLineAndChangeNothing) {
    // The defaults 0.5 and 3 differ from zero and from every value the cases try to write, so a
    // write that slips through shows in the snapshot. Dead exists only in the second layer, which
    // lets one case ask for a real state in the wrong layer.
    const std::string text = R"({
        "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 0.5},
                       {"name": "Count", "type": "int", "default": 3}, {"name": "Flag", "type": "bool"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true},
                                                     {"name": "Walk", "length": 1, "loop": true}],
                    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Go"}]}]},
                   {"name": "FullBody", "states": [{"name": "Empty", "length": 1, "loop": true, "motion": null},
                                                   {"name": "Dead", "length": 1}]}]})";
    struct Case {
        const char* name;
        std::function<void(Animator*)> call;
        const char* fragment;
    };
    // Each call names something missing or uses the wrong type. The effects would be visible if
    // let through: SetBool on Go would set the trigger and start the walk, and SetInteger on Speed
    // would replace 0.5 with 9.
    const std::vector<Case> cases = {
        {"Play unknown state", [](Animator* a) { a->Play("Nope"); }, "no state 'Nope'"},
        {"Play state of another layer", [](Animator* a) { a->Play("Dead", 0); },
         "no state 'Dead' in layer 'Base Layer'"},
        {"Play on a missing layer", [](Animator* a) { a->Play("Idle", 7); }, "no layer 7"},
        {"CrossFade unknown state", [](Animator* a) { a->CrossFade("Nope", 0.1f); }, "no state 'Nope'"},
        {"CrossFadeInFixedTime unknown", [](Animator* a) { a->CrossFadeInFixedTime("Nope", 0.1f, 1); }, "no state"},
        {"SetTrigger unknown", [](Animator* a) { a->SetTrigger("Nope"); }, "no parameter 'Nope'"},
        {"ResetTrigger unknown", [](Animator* a) { a->ResetTrigger("Nope"); }, "no parameter 'Nope'"},
        {"SetTrigger on a float", [](Animator* a) { a->SetTrigger("Speed"); }, "'Speed' is a float, not a trigger"},
        {"SetInteger on a float", [](Animator* a) { a->SetInteger("Speed", 9); }, "is a float, not an int"},
        {"SetFloat on an int", [](Animator* a) { a->SetFloat("Count", 9); }, "is an int, not a float"},
        {"SetFloat damped unknown", [](Animator* a) { a->SetFloat("Nope", 1, 0.2f, 0.02f); }, "no parameter"},
        {"SetBool on a trigger", [](Animator* a) { a->SetBool("Go", true); }, "is a trigger, not a bool"},
        {"SetBool unknown", [](Animator* a) { a->SetBool("Nope", true); }, "no parameter 'Nope'"},
    };
    Write("misuse", text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault is told once per animator, so every case gets a new pair; otherwise a line
        // already told in an earlier case could be missing here. The twin takes the same updates
        // without the bad call and serves as the expected result.
        Animator* a = Spawn("misuse", "hero");
        Animator* twin = Spawn("misuse", "twin");
        Run(a, 3);
        Run(twin, 3);
        // The capture starts after spawning and running, so the only line it can hold at the check
        // below comes from the call itself.
        LogCapture log;
        c.call(a);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.fragment), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("'hero'"), std::string::npos) << "names the object";
        c.call(a);
        EXPECT_EQ(log.Lines().size(), 1u) << "the same fault is told once per animator";
        // State requests and triggers act in a later update, so both animators must run on before
        // they are compared. A snapshot taken right after the call could miss a request that was
        // wrongly queued.
        Run(a, 3);
        Run(twin, 3);
        EXPECT_EQ(Snapshot(a), Snapshot(twin));
    }
}

TEST_F(AnimatorLoadTest, AFileIsParsedOnceAndSharedByAllWhoNameIt) {
    const std::string first = Controller(kTwoStates);
    Animator* a = Make("shared", first);
    Animator* b = Spawn("shared", "other");
    ASSERT_TRUE(a->hasController());
    // Both animators must hold the very same asset, not two equal ones.
    EXPECT_EQ(a->controllerAsset(), b->controllerAsset());
    // Rewritten on disk: animators still get what was read first, until the cache is cleared.
    Write("shared", Controller(R"([{"name": "Changed", "length": 1}])"));
    // The name with its extension must lead to the same cache entry as the bare name. If it were a
    // separate key, this animator would read the rewritten file and have the state Changed.
    Animator* c = Spawn("shared.json", "third");
    EXPECT_EQ(c->controllerAsset(), a->controllerAsset());
    EXPECT_TRUE(c->HasState(0, "Idle"));
    // Clearing makes the cache forget its files but takes nothing from animators already using
    // them: the fourth one reads the new text while the first still has Idle.
    AnimatorControllers::Get().Clear();
    Animator* d = Spawn("shared", "fourth");
    EXPECT_NE(d->controllerAsset(), a->controllerAsset());
    EXPECT_TRUE(d->HasState(0, "Changed"));
    EXPECT_TRUE(a->HasState(0, "Idle")) << "earlier animators keep theirs";
}

TEST_F(AnimatorLoadTest, ABrokenControllerIsAContentErrorThatRefusesTheScene) {
    // Running on with a hero that never moves helps no one: a broken controller is refused
    // the way a broken scene file is, naming the file and the fault.
    AnimatorControllers::Get().SetDirectory({});  // found next to the scenes
    std::filesystem::create_directories(dir.path() / "scenes");
    std::filesystem::create_directories(dir.path() / "animators");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // is complete before the scene loader opens it.
    std::ofstream(dir.path() / "animators" / "broken.json")
        << Controller(kTwoStates, R"([{"from": "Idle", "to": "X"}])");
    std::ofstream(dir.path() / "animators" / "good.json") << Controller(kTwoStates);
    // A hundred thousand opening brackets would exhaust the stack of a parser that recurses
    // without a limit. The loader must stop at its nesting limit and report that as an ordinary
    // error.
    std::ofstream(dir.path() / "animators" / "deep.json") << std::string(100000, '[');
    struct Case {
        const char* controller;
        const char* error;
    };
    // One case each for a fault in the content, a file that is not there and a file nested too
    // deeply. All three must come out as the same kind of scene error, naming the object and the
    // field.
    for (const Case& c : {Case{"broken", "transition #0 from 'Idle' to 'X'"},
                          Case{"missing", "no animation controller"}, Case{"deep", "nested more than"}}) {
        SCOPED_TRACE(c.controller);
        // The faulty animator comes first and a sound one follows. Hero has a good controller, so
        // if it can be found afterwards, the scene was built in part instead of being refused as a
        // whole.
        std::ofstream(dir.path() / "scenes" / "S.json") << R"({"objects": [
            {"id": "a", "name": "Thief", "components": [{"type": "Animator", "fields": {"controller": ")"
                                                        << c.controller << R"("}}]},
            {"id": "b", "name": "Hero", "components": [{"type": "Animator", "fields": {"controller": "good"}}]}]})";
        SceneManager::Configure(world.get(), dir.path(), {"S"});
        // Without this, the second and third pass could be served good.json from the cache instead
        // of reading it again.
        AnimatorControllers::Get().Clear();
        LogCapture log;
        std::string error;
        EXPECT_FALSE(SceneManager::LoadSceneNow("S", &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("object 'a' field 'controller'"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains("scene \"S\" refused"));
        EXPECT_EQ(GameObject::Find("Hero"), nullptr) << "refused whole";
    }
    // The same scene name now gets sound content, which also shows that the earlier refusals do
    // not stop a later load. The update mode is given by its name and the culling mode by its
    // number.
    std::ofstream(dir.path() / "scenes" / "S.json") << R"({"objects": [
        {"id": "b", "name": "Hero", "components": [{"type": "Animator",
            "fields": {"controller": "good", "updateMode": "AnimatePhysics", "cullingMode": 0, "speed": 2}}]}]})";
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("S", &error)) << error;
    Animator* good = GameObject::Find("Hero")->GetComponent<Animator>();
    ASSERT_TRUE(good->hasController());
    EXPECT_EQ(good->updateMode, AnimatorUpdateMode::AnimatePhysics);
    // Five steps of 0.02 s at speed 2 make 0.2 s, which is 0.2 in normalized time because Idle
    // lasts one second.
    testsupport::Step(*world, 5, 0.02);
    EXPECT_NEAR(good->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST_F(AnimatorLoadTest, BonesAreFoundByNameBelowTheAnimatorOnly) {
    Animator* a = Make("bones", Controller(kTwoStates));
    // Creates an object under the given parent and returns its transform, so that calls can be
    // nested to build a chain from the inside out.
    auto child = [&](const char* name, Transform* parent) {
        return world->CreateGameObject(name, parent)->transform();
    };
    Transform* armature = child("Armature", a->transform());
    Transform* hips = child("Hips", armature);
    Transform* spine = child("Spine", hips);
    Transform* chest = child("Chest", spine);
    // Neck is created by the inner call and gets Head as its child. Like the arm bones between
    // Chest and RightHand, it shows that the search goes through any depth.
    Transform* head = child("Head", child("Neck", chest));
    Transform* hand = child("RightHand", child("RightLowerArm", child("RightUpperArm", chest)));
    world->CreateGameObject("LeftHand");  // not below the animator
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Hips), hips);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), head);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightHand), hand);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
    // LastBone marks the end of the enumeration and stands for no bone, so it must give null like
    // a bone that is absent.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LastBone), nullptr);

    // The lookups above have already found Head once. Renaming it now shows that a remembered
    // result is checked against the current name before it is handed out again.
    head->gameObject()->name = "Skull";
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), nullptr) << "a renamed bone is not kept";
    // The new Head hangs directly from Spine, with no Neck between. It is found all the same,
    // since the name decides and not the place in the chain.
    Transform* other = child("Head", spine);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), other);
    // The hand keeps its name but becomes a root object, so only a check that it is still below
    // the animator can rule it out.
    hand->SetParent(nullptr);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightHand), nullptr) << "a bone moved away is not kept";

    // Each bone's name must lead back to the same bone. Two bones sharing a name, or a name table
    // out of step with the enumeration, would fail here.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        auto bone = static_cast<HumanBodyBones>(i);
        EXPECT_EQ(BoneFromName(BoneName(bone)), bone);
    }
    EXPECT_EQ(BoneFromName("RightLowerArm"), HumanBodyBones::RightLowerArm);
    // The match is case sensitive, and an unknown name gives an empty optional, not some default
    // bone.
    EXPECT_FALSE(BoneFromName("rightlowerarm").has_value());
}

}  // namespace
