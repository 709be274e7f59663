#pragma once
// Fixtures for the animator tests: controllers written to a temp folder, and two state
// behaviours that record what they hear.
#include "TestSupport.h"
#include "platform/anim/Animator.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace animtest {

struct Heard {
    std::string who;   // the behaviour's id
    std::string what;  // "enter", "update", "exit"
    float t;           // the state's normalized time in the notice
    bool inTransition;
};
inline std::vector<Heard> g_heard;

// Records every notice.
class Recorder : public eng::StateMachineBehaviour {
public:
    std::string id = "?";
    void OnStateEnter(eng::Animator& a, const eng::AnimatorStateInfo& s, int layer) override {
        Note(a, s, layer, "enter");
    }
    void OnStateUpdate(eng::Animator& a, const eng::AnimatorStateInfo& s, int layer) override {
        Note(a, s, layer, "update");
    }
    void OnStateExit(eng::Animator& a, const eng::AnimatorStateInfo& s, int layer) override {
        Note(a, s, layer, "exit");
    }

private:
    void Note(eng::Animator& a, const eng::AnimatorStateInfo& s, int layer, const char* what) {
        g_heard.push_back({id, what, s.normalizedTime, a.IsInTransition(layer)});
    }
};

// A damage window as the melee attack states use it: open from `open` to `close` of each
// loop (time taken modulo 1), closed at once when the state is left.
class Window : public eng::StateMachineBehaviour {
public:
    float open = 0.05f;
    float close = 0.9f;
    bool isOpen = false;
    std::vector<float> opened, closed;  // the times at which it happened
    bool closedByExit = false;
    void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&, int) override { closedByExit = false; }
    void OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo& s, int) override {
        float t = s.normalizedTime - std::floor(s.normalizedTime);
        if (t >= open && t <= close && !isOpen) {
            isOpen = true;
            opened.push_back(s.normalizedTime);
        } else if (t > close && isOpen) {
            isOpen = false;
            closed.push_back(s.normalizedTime);
        }
    }
    void OnStateExit(eng::Animator&, const eng::AnimatorStateInfo& s, int) override {
        if (!isOpen) return;
        isOpen = false;
        closed.push_back(s.normalizedTime);
        closedByExit = true;
    }
};

class AnimTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_heard.clear();
        eng::AnimatorControllers::Get().SetDirectory(dir.path());
    }
    void TearDown() override {
        eng::AnimatorControllers::Get().SetDirectory({});
        eng::AnimatorControllers::Get().Clear();
        WorldTest::TearDown();
    }
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(dir.path() / (name + ".json")) << json;
    }
    // An animator on a new object, with the controller written first.
    eng::Animator* Make(const std::string& controllerName, const std::string& json,
                        const std::string& object = "hero") {
        Write(controllerName, json);
        return Spawn(controllerName, object);
    }
    // An animator on a new object, naming a controller already written (or never written).
    eng::Animator* Spawn(const std::string& controllerName, const std::string& object = "hero") {
        eng::GameObject* go = world->CreateGameObject(object);
        auto* a = go->AddComponent<eng::Animator>();
        a->SetController(controllerName);
        return a;
    }
    // Advances one animator directly, `n` updates of `dt` seconds.
    static void Run(eng::Animator* a, int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) a->Advance(dt);
    }
    static std::vector<std::string> Sequence() {
        std::vector<std::string> out;
        for (auto& h : g_heard) out.push_back(h.who + "." + h.what);
        return out;
    }
    static int Count(const std::string& who, const std::string& what) {
        int n = 0;
        for (auto& h : g_heard) n += h.who == who && h.what == what;
        return n;
    }
    testsupport::TempDir dir;
};

}  // namespace animtest
