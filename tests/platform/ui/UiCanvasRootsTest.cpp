// The layout starts from the canvases and scroll views that joined the UI system, not from a
// walk of every object: canvases that wake late, come and go, or nest are laid out as the
// scene has them, and a scene full of other objects costs the layout nothing.
#include "UiTestSupport.h"

#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <ctime>
#include <functional>

using namespace eng;

namespace {

class UiCanvasRootsTest : public uitest::UiWorldTest {
protected:
    // A root canvas holding one full-screen image named `image`.
    GameObject* CanvasWith(const std::string& name, const std::string& image, bool active = true) {
        GameObject* c = world->CreateGameObject(name);
        c->SetActive(active);
        c->AddComponent<Canvas>();
        Panel(image, {0, 0}, {100, 100}, {1, 1, 1, 1}, c);
        return c;
    }
    // The images drawn, in draw order.
    std::vector<std::string> Drawn() {
        UiDrawList list;
        ui().BuildDrawList(list);
        std::vector<std::string> names;
        for (auto& cmd : list)
            if (cmd.kind == UiDrawCmd::Kind::Quad) names.push_back(cmd.source->name);
        return names;
    }
};

TEST_F(UiCanvasRootsTest, CanvasesThatWakeLateComeAndGoOrNestAreLaidOutAsTheSceneHasThem) {
    Panel("first", {0, 0}, {100, 100});  // on the fixture's canvas
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> drawn;
    };
    GameObject *late = nullptr, *after = nullptr, *added = nullptr, *nested = nullptr;
    const Case cases[] = {
        {"a canvas switched off from the start is not drawn",
         [&] {
             late = CanvasWith("Late", "late", false);
             after = CanvasWith("After", "after");
         },
         {"first", "after"}},
        // It woke after "After" but comes before it in the scene: ties keep the scene order.
        {"switched on, it is drawn in its place in the scene",
         [&] { late->SetActive(true); },
         {"first", "late", "after"}},
        {"a higher sorting order goes over the rest",
         [&] { late->GetComponent<Canvas>()->sortingOrder = 3; },
         {"first", "after", "late"}},
        {"a disabled canvas is not drawn",
         [&] { late->GetComponent<Canvas>()->SetEnabled(false); },
         {"first", "after"}},
        {"enabled again, it is", [&] { late->GetComponent<Canvas>()->SetEnabled(true); }, {"first", "after", "late"}},
        {"a canvas added to an object already in the scene",
         [&] {
             added = world->CreateGameObject("Added");
             Panel("added", {0, 0}, {100, 100}, {1, 1, 1, 1}, added);
             added->AddComponent<Canvas>();
         },
         {"first", "after", "added", "late"}},
        {"a canvas inside another is part of it, not a root of its own",
         [&] {
             nested = CanvasWith("Nested", "nested");
             nested->transform()->SetParent(after->transform(), false);
             nested->GetComponent<Canvas>()->sortingOrder = 99;
         },
         {"first", "after", "nested", "added", "late"}},
        {"a destroyed canvas is gone",
         [&] {
             Destroy(after);
             testsupport::Step(*world, 1);
         },
         {"first", "added", "late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

TEST_F(UiCanvasRootsTest, AScrollViewsViewportThatWakesLateStillClipsItsContent) {
    GameObject* holder = world->CreateGameObject("Holder", canvas->transform());
    holder->SetActive(false);
    holder->AddComponent<RectTransform>();
    GameObject* viewport = Rect("Viewport", {0, 0}, {400, 200}, holder);
    Image* row = Panel("Row", {0, -150}, {380, 80}, {1, 1, 1, 1}, viewport);
    auto* sr = holder->AddComponent<ScrollRect>();
    sr->viewport = viewport->GetComponent<RectTransform>();
    sr->content = row->GetComponent<RectTransform>();
    holder->SetActive(true);  // the scroll view wakes now, after the canvas
    UiDrawList list;
    ui().BuildDrawList(list);
    const UiDrawCmd* r = Cmd(list, row->gameObject(), UiDrawCmd::Kind::Quad);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->clip, (UiRect{440, 260, 400, 200})) << "clipped to the viewport";
}

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

TEST_F(UiCanvasRootsTest, ALevelsThousandsOfOtherObjectsCostTheLayoutNothing) {
    for (int i = 0; i < 6; ++i) AddButton("B" + std::to_string(i), {-500.0f + 200.0f * static_cast<float>(i), 0});
    // The quickest of several layouts, in this thread's CPU time.
    auto layout = [&] {
        double best = 1e9;
        for (int run = 0; run < 30; ++run) {
            const double t0 = ThreadSeconds();
            for (int k = 0; k < 20; ++k) ui().Layout();
            best = std::min(best, ThreadSeconds() - t0);
        }
        return best;
    };
    const double small = layout();
    // A level's worth of scenery, props and switched-off pieces, none of it UI.
    for (int i = 0; i < 20000; ++i) world->CreateGameObject("Scenery")->SetActive(i % 2 == 0);
    const double crowded = layout();
    EXPECT_EQ(ui().nodes().size(), 7u) << "the canvas and its six buttons";
    EXPECT_LT(crowded, small * 2 + 20e-6) << "small " << small * 1e6 << " us, crowded " << crowded * 1e6 << " us";
}

}  // namespace
