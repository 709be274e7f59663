/*
 * Drives the UI system through simulated frames and checks what it clicks, focuses, scrolls and
 * draws. Input goes in through the fixture's pointer and key helpers, which start an input frame,
 * let the UI process it and then step the world. Results come back through the shared click
 * counts, the current selection, or a draw list built on demand. Pointer positions are given in
 * canvas units from the screen centre, which equal pixels at the fixture's 1280 x 720, with y
 * growing upwards.
 */
#include "UiTestSupport.h"

#include "platform/input/Bindings.h"
#include "platform/ui/ScrollRect.h"

using namespace eng;

namespace {

class UiSystemTest : public uitest::UiWorldTest {};

TEST_F(UiSystemTest, OnlyAnActiveInteractableButtonClicksAndOnlyOnce) {
    AddButton("On", {-300, 0});
    AddButton("Off", {0, 0})->interactable = false;
    AddButton("Hidden", {300, 0})->gameObject()->SetActive(false);
    AddButton("Disabled", {0, 200})->SetEnabled(false);
    for (Vec2 p : {Vec2{-300, 0}, Vec2{0, 0}, Vec2{300, 0}, Vec2{0, 200}}) {
        // Each button gets three frames down and two up, so a click fired per held frame, or again
        // while the button stays up, would push the count past one.
        Pointer(At(p), true);
        Pointer(At(p), true);  // held for a while: still no click
        Pointer(At(p), true);
        Pointer(At(p), false);
        Pointer(At(p), false);
    }
    EXPECT_EQ(clicks["On"], 1);
    EXPECT_EQ(clicks["Off"], 0);
    EXPECT_EQ(clicks["Hidden"], 0);
    EXPECT_EQ(clicks["Disabled"], 0);
}

TEST_F(UiSystemTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    AddButton("A", {-300, 0});
    AddButton("B", {300, 0});
    Pointer(At({-300, 0}), true);  // press on A, slide off, release on B
    Pointer(At({300, 0}), true);
    Pointer(At({300, 0}), false);
    // Both buttons span only y -40 to 40, so y -300 misses them.
    Pointer(At({0, -300}), true);  // press on nothing, release on A
    Pointer(At({-300, 0}), false);
    EXPECT_EQ(clicks["A"], 0);
    EXPECT_EQ(clicks["B"], 0);
    // A press and release between two frames still counts.
    Input::NewFrame();
    // Press and release land in the same input frame, which Pointer cannot do as it sets one state
    // per frame. The button is already up when the UI looks, so the click has to come from the
    // recorded changes, not the held state.
    Input::SetMousePosition(At({300, 0}));
    Input::SetMouseButton(0, true);
    Input::SetMouseButton(0, false);
    ui().ProcessInput();
    world->Frame(1.0 / 60.0);
    EXPECT_EQ(clicks["B"], 1);
}

TEST_F(UiSystemTest, TheTopmostGraphicTakesThePointerAndLabelsPassItToTheirButton) {
    Button* b = AddButton("Play", {0, 0});
    auto* label = Rect("Label", {0, 0}, {0, 0}, b->gameObject());
    auto* lrt = label->GetComponent<RectTransform>();
    // Anchors on the parent's corners with a zero size stretch the label over the whole button, so
    // the click at the centre lands on the text first.
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    label->AddComponent<Text>()->text = "PLAY";
    Click(At({0, 0}));
    EXPECT_EQ(clicks["Play"], 1);

    Image* cover = Panel("Cover", {0, 0}, {400, 400}, {0, 0, 0, 0.5f});  // later sibling: on top
    // The cover is half transparent but still takes the click, so the count stays at 1 until it
    // stops being a raycast target.
    Click(At({0, 0}));
    EXPECT_EQ(clicks["Play"], 1);
    cover->raycastTarget = false;
    Click(At({0, 0}));
    EXPECT_EQ(clicks["Play"], 2);
}

TEST_F(UiSystemTest, HoverPressAndDisabledTintTheButtonImage) {
    Button* b = AddButton("B", {0, 0});
    Image* img = b->GetComponent<Image>();
    img->color = {0.8f, 0.6f, 0.4f, 1};
    b->normalColor = {1, 1, 1, 1};
    b->highlightedColor = {0.5f, 1, 1, 1};
    b->pressedColor = {1, 0.5f, 1, 1};
    b->disabledColor = {1, 1, 0.5f, 0.5f};
    auto drawnColour = [&] {
        UiDrawList list;
        ui().BuildDrawList(list);
        const UiDrawCmd* q = Cmd(list, b->gameObject(), UiDrawCmd::Kind::Quad);
        // A missing quad gives -1 in each channel, which fails the comparisons below instead of
        // crashing.
        return q ? q->color : Color{-1, -1, -1, -1};
    };
    struct Case {
        const char* what;
        Vec2 pointer;
        bool down;
        bool interactable;
        Color want;
    };
    // The state's tint multiplies the image's own colour, and one state applies at a time. Hovered
    // red is 0.8 * 0.5 = 0.4; pressed green is 0.6 * 0.5 = 0.3 while red returns to 0.8, so the
    // highlight is not stacked under the press.
    const Case cases[] = {
        {"away", At({500, 300}), false, true, {0.8f, 0.6f, 0.4f, 1}},
        {"hovered", At({10, 10}), false, true, {0.4f, 0.6f, 0.4f, 1}},
        {"pressed", At({10, 10}), true, true, {0.8f, 0.3f, 0.4f, 1}},
        {"disabled under the pointer", At({10, 10}), false, false, {0.8f, 0.6f, 0.2f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->interactable = c.interactable;
        Pointer(c.pointer, c.down);
        Color got = drawnColour();
        EXPECT_NEAR(got.r, c.want.r, 1e-4f);
        EXPECT_NEAR(got.g, c.want.g, 1e-4f);
        EXPECT_NEAR(got.b, c.want.b, 1e-4f);
        EXPECT_NEAR(got.a, c.want.a, 1e-4f);
        // Releases the button so the next case does not start with it held.
        Pointer(c.pointer, false);
    }
}

TEST_F(UiSystemTest, ArrowsMoveAVisibleFocusToTheNearestButtonAndSubmitClicksIt) {
    //  A(-250, 120)            B(250, 120)
    //  C(-250,-120)    D(40,-100)        E(300,-130)
    AddButton("A", {-250, 120});
    AddButton("B", {250, 120});
    AddButton("C", {-250, -120});
    AddButton("D", {40, -100});
    AddButton("E", {300, -130});
    auto focused = [] { return Selectable::current() ? Selectable::current()->gameObject()->name : std::string("-"); };
    Tap(inputs::kUiRight);
    EXPECT_EQ(focused(), "A");  // nothing had the focus: the first button takes it
    EXPECT_TRUE(ui().focusVisible());
    // D is closer to A in a straight line (290 across, 220 down, about 364 units) than B at 500,
    // yet B is expected: lying off the pressed direction counts against a button.
    Tap(inputs::kUiRight);
    EXPECT_EQ(focused(), "B");
    Tap(inputs::kUiDown);
    EXPECT_EQ(focused(), "E");  // straight below B, nearer in line than D
    Tap(inputs::kUiLeft);
    EXPECT_EQ(focused(), "D");
    Tap(inputs::kUiLeft);
    EXPECT_EQ(focused(), "C");
    Tap(inputs::kUiUp);
    EXPECT_EQ(focused(), "A");
    Tap(inputs::kUiUp);
    EXPECT_EQ(focused(), "A");  // nothing above: the focus stays

    UiDrawList list;
    ui().BuildDrawList(list);
    const UiDrawCmd* outline = Cmd(list, GameObject::Find("A"), UiDrawCmd::Kind::Outline);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(&list.back(), outline);  // drawn over everything

    Tap(inputs::kSubmit);
    EXPECT_EQ(clicks["A"], 1);
    // Reading a missing name with [] would add an entry, so the size proves that no other button
    // clicked only because no other name was looked up before.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiSystemTest, FocusSkipsDisabledButtonsAndIgnoresKeysWhileTheCursorIsHidden) {
    AddButton("A", {-300, 0});
    AddButton("B", {0, 0})->interactable = false;
    AddButton("C", {300, 0});
    Tap(inputs::kUiRight);
    Tap(inputs::kUiRight);
    EXPECT_EQ(Selectable::current()->gameObject()->name, "C");
    // Pointer motion hides the focus; Submit then only shows it again, it does not click.
    Pointer(At({0, -300}), false);
    // The second position differs from the first, so this frame holds motion wherever the mouse
    // was before the test.
    Pointer(At({0, -310}), false);
    EXPECT_FALSE(ui().focusVisible());
    Tap(inputs::kSubmit);
    EXPECT_EQ(clicks["C"], 0);
    EXPECT_TRUE(ui().focusVisible());
    Cursor::SetVisible(false);  // in play: arrows steer the hero, not the menu
    // A lies to the left and is interactable, and the focus is showing, so with a visible cursor
    // these two taps would move the focus and click.
    Tap(inputs::kUiLeft);
    Tap(inputs::kSubmit);
    EXPECT_EQ(Selectable::current()->gameObject()->name, "C");
    EXPECT_EQ(clicks["C"], 0);
}

TEST_F(UiSystemTest, DrawOrderIsCanvasSortingThenHierarchyInPixelsScaledToTheScreen) {
    canvas->GetComponent<Canvas>()->sortingOrder = 5;
    Panel("top", {0, 0}, {100, 100});
    GameObject* lowCanvas = world->CreateGameObject("Low");
    lowCanvas->AddComponent<Canvas>();  // sortingOrder 0: drawn first though it came later
    Image* parent = Panel("parent", {0, 0}, {400, 200}, {1, 1, 1, 1}, lowCanvas);
    Image* child = Panel("child", {0, 0}, {100, 50}, {1, 1, 1, 1}, parent->gameObject());
    auto* label = Rect("label", {0, 0}, {200, 50}, lowCanvas);
    Text* text = label->AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 30;
    Image* hp = Panel("hp", {0, -200}, {300, 20}, {1, 0, 0, 1}, lowCanvas);
    hp->filled = true;
    hp->SetFillAmount(0.25f);

    // The screen size is global; the fixture's TearDown puts it back.
    Screen::SetSize(2560, 1440);  // twice the reference: everything doubles
    UiDrawList list;
    ui().BuildDrawList(list);
    std::vector<std::string> order;
    for (auto& c : list) order.push_back(c.source->name);
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child", "label", "hp", "top"}));
    // The centre is (1280, 720) and the child's 100 x 50 becomes 200 x 100, so its lower left
    // corner is (1280 - 100, 720 - 50).
    EXPECT_EQ(Cmd(list, child->gameObject(), UiDrawCmd::Kind::Quad)->rect, (UiRect{1180, 670, 200, 100}));
    EXPECT_FLOAT_EQ(Cmd(list, label, UiDrawCmd::Kind::Text)->fontPixels, 60.0f);
    const UiDrawCmd* bar = Cmd(list, hp->gameObject(), UiDrawCmd::Kind::Quad);
    EXPECT_EQ(bar->rect, (UiRect{980, 300, 150, 40}));  // a quarter of 600 px, from the left
    // The texture is cut to the same quarter as the rectangle, so the picture is cropped rather
    // than squeezed.
    EXPECT_FLOAT_EQ(bar->uv.w, 0.25f);
    hp->SetFillAmount(3.0f);
    EXPECT_FLOAT_EQ(hp->fillAmount, 1.0f);
}

TEST_F(UiSystemTest, AScrollViewClipsItsContentAndScrollsWithinItsEnds) {
    GameObject* view = Rect("View", {0, 0}, {400, 200});
    view->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    auto* sr = view->AddComponent<ScrollRect>();
    sr->horizontal = false;
    sr->scrollSensitivity = 50;
    GameObject* content = Rect("Content", {0, 0}, {400, 600}, view);
    auto* crt = content->GetComponent<RectTransform>();
    crt->anchorMin = crt->anchorMax = {0.5f, 1};
    crt->pivot = {0.5f, 1};  // top-aligned list
    sr->content = crt;
    Image* row = Panel("Row", {0, -500}, {380, 80}, {1, 1, 1, 1}, content);  // far below the view
    (void)row;

    UiDrawList list;
    ui().BuildDrawList(list);
    const UiDrawCmd* r = Cmd(list, row->gameObject(), UiDrawCmd::Kind::Quad);
    ASSERT_NE(r, nullptr);
    // No viewport is assigned, so the clip is the view's own rectangle: 400 x 200 around (640,
    // 360).
    EXPECT_EQ(r->clip, (UiRect{440, 260, 400, 200}));
    EXPECT_EQ(r->rect.Intersect(r->clip).h, 0.0f);  // out of view

    auto wheel = [&](float notches) {
        Input::NewFrame();
        Input::SetMousePosition(At({0, 0}));
        Input::AddMouseScroll({0, notches});
        ui().ProcessInput();
        world->Frame(1.0 / 60.0);
    };
    wheel(-2);  // down: the content rises by 100
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 100);
    // Twenty notches ask for 1000 units more, but the travel ends at content height less view
    // height, 600 - 200 = 400.
    for (int i = 0; i < 20; ++i) wheel(-1);
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 400);  // the bottom reached the view's bottom
    EXPECT_NEAR(sr->normalizedPosition().y, 1.0f, 1e-4f);
    for (int i = 0; i < 20; ++i) wheel(1);
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 0);

    // A drag past the threshold scrolls too, and a button under it does not click.
    Button* b = content->AddComponent<Button>();
    b->onClick.AddListener([this] { clicks["content"]++; });
    // Gives the content a graphic for the pointer to hit, nearly invisible but still a target.
    content->AddComponent<Image>()->color = {0, 0, 0, 0.01f};
    Pointer(At({0, 0}), true);
    Pointer(At({0, 30}), true);
    Pointer(At({0, 60}), false);
    // The whole 60 pixels count, including the part moved before the drag began and the move in
    // the release frame.
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 60);
    EXPECT_EQ(clicks["content"], 0);
}

}  // namespace
