#pragma once
// A canvas built in the test, and pointer / input frames driven through the UI system.
#include "TestSupport.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace uitest {

class UiWorldTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::Screen::SetSize(1280, 720);
        eng::Cursor::SetVisible(true);
        eng::Selectable::SetCurrent(nullptr);
        canvas = world->CreateGameObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
    }
    void TearDown() override {
        eng::Screen::SetSize(1280, 720);
        WorldTest::TearDown();
    }
    eng::UiSystem& ui() { return world->GetSystem<eng::UiSystem>(); }

    // A child of `parent` (the canvas when null) with a rectangle centred at `pos` (canvas units
    // from the parent's centre).
    eng::GameObject* Rect(const std::string& name, eng::Vec2 pos, eng::Vec2 size, eng::GameObject* parent = nullptr) {
        eng::GameObject* go = world->CreateGameObject(name, (parent ? parent : canvas)->transform());
        auto* rt = go->AddComponent<eng::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    eng::Image* Panel(const std::string& name, eng::Vec2 pos, eng::Vec2 size, eng::Color c = {1, 1, 1, 1},
                      eng::GameObject* parent = nullptr) {
        auto* img = Rect(name, pos, size, parent)->AddComponent<eng::Image>();
        img->color = c;
        return img;
    }
    eng::Button* AddButton(const std::string& name, eng::Vec2 pos, eng::Vec2 size = {200, 80}) {
        eng::GameObject* go = Panel(name, pos, size)->gameObject();
        auto* b = go->AddComponent<eng::Button>();
        b->onClick.AddListener([this, name] { clicks[name]++; });
        return b;
    }
    // Canvas units from the screen centre to pixels (scale 1 at 1280 x 720).
    static eng::Vec2 At(eng::Vec2 units) { return eng::Vec2{640, 360} + units; }

    // One frame: the pointer at `p` with the primary button up or down.
    void Pointer(eng::Vec2 p, bool down) {
        eng::Input::NewFrame();
        eng::Input::SetMousePosition(p);
        eng::Input::SetMouseButton(0, down);
        ui().ProcessInput();
        world->Frame(1.0 / 60.0);
    }
    void Click(eng::Vec2 p) {
        Pointer(p, true);
        Pointer(p, false);
    }
    // One frame with a named button pressed, then one with it released.
    void Tap(const std::string& input) {
        eng::Input::NewFrame();
        eng::Input::SetButton(input, true, "test");
        ui().ProcessInput();
        world->Frame(1.0 / 60.0);
        eng::Input::NewFrame();
        eng::Input::SetButton(input, false, "test");
        ui().ProcessInput();
        world->Frame(1.0 / 60.0);
    }
    const eng::UiDrawCmd* Cmd(const eng::UiDrawList& list, const eng::GameObject* source, eng::UiDrawCmd::Kind kind) {
        for (auto& c : list)
            if (c.source == source && c.kind == kind) return &c;
        return nullptr;
    }

    eng::GameObject* canvas = nullptr;
    std::map<std::string, int> clicks;
};

}  // namespace uitest
