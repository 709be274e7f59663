/*
 * Hand-made SDL events and pointer positions go in at one end, through the keyboard, mouse,
 * controller and on-screen controls, and the tests read what comes out of the static Input state.
 * A frame runs in a fixed order: Input::NewFrame ends the last frame's presses and releases, the
 * device takes the events, and EndEvents closes the batch; the readings belong to that frame until
 * the next NewFrame. The on-screen controls are driven through the fixture's Pointer instead. The
 * last test needs no frame at all: it holds the binding tables against the names SDL knows.
 */
#include "../ui/UiTestSupport.h"

#include "platform/input/Bindings.h"
#include "platform/input/SdlInput.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/TouchButton.h"

using namespace eng;

namespace {

// The event is zeroed and only the scancode is set, never the keycode, so these tests work only
// with a device that looks a key up by its physical position.
SDL_Event KeyEvent(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// x and y are window pixels as SDL reports them, with y growing down from the top edge; the device
// turns them into Input's bottom-left origin.
SDL_Event MouseButtonEvent(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The three readings of one name, compared as a whole so that an unexpected extra press or release
// fails too. They are not exclusive: a tap inside one frame reads true for all three.
struct Seen {
    bool down, held, up;
    bool operator==(const Seen&) const = default;
};
Seen Read(const std::string& name) {
    return {Input::GetButtonDown(name), Input::GetButton(name), Input::GetButtonUp(name)};
}

class InputDevicesTest : public uitest::UiWorldTest {
protected:
    // One frame of the keyboard device: the events, then the end-of-events step.
    void KeyboardFrame(SdlInput& dev, std::initializer_list<SDL_Event> events) {
        // This has to come before the events: it ends the previous frame's presses and releases,
        // and called after them it would wipe the ones just made.
        Input::NewFrame();
        for (const SDL_Event& e : events) dev.HandleEvent(e);
        dev.EndEvents();
    }
};

TEST_F(InputDevicesTest, AKeyIsPressedInExactlyOneFrameAndAutoRepeatIsNoNewPress) {
    SdlInput dev;
    KeyboardFrame(dev, {KeyEvent(SDL_SCANCODE_SPACE, true)});
    EXPECT_EQ(Read(inputs::kJump), (Seen{true, true, false}));
    EXPECT_EQ(Read(inputs::kSubmit), (Seen{true, true, false}));  // one key, two names
    EXPECT_TRUE(Input::GetKeyDown("space"));
    // Auto-repeat arrives as another SDL_KEYDOWN with its repeat flag set. Were it taken as a
    // press, a held Space would jump again at the keyboard's repeat rate.
    KeyboardFrame(dev, {KeyEvent(SDL_SCANCODE_SPACE, true, true)});
    EXPECT_EQ(Read(inputs::kJump), (Seen{false, true, false}));
    KeyboardFrame(dev, {});
    EXPECT_EQ(Read(inputs::kJump), (Seen{false, true, false}));
    EXPECT_TRUE(Input::GetKey("space"));
    KeyboardFrame(dev, {KeyEvent(SDL_SCANCODE_SPACE, false)});
    EXPECT_EQ(Read(inputs::kJump), (Seen{false, false, true}));
    KeyboardFrame(dev, {});
    EXPECT_EQ(Read(inputs::kJump), (Seen{false, false, false}));

    // Tapped between two frames: seen as pressed (and released) in that one frame only.
    KeyboardFrame(dev, {KeyEvent(SDL_SCANCODE_J, true), KeyEvent(SDL_SCANCODE_J, false)});
    // Held reads true although the key is already up again, so code that asks only GetButton still
    // sees a tap shorter than a frame.
    EXPECT_EQ(Read(inputs::kFire1), (Seen{true, true, true}));
    KeyboardFrame(dev, {});
    EXPECT_EQ(Read(inputs::kFire1), (Seen{false, false, false}));
}

TEST_F(InputDevicesTest, HeldKeysDriveTheMovementAxesAndOppositeKeysCancel) {
    SdlInput dev;
    KeyboardFrame(dev, {KeyEvent(SDL_SCANCODE_D, true), KeyEvent(SDL_SCANCODE_W, true)});
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kHorizontal), 1);
    // Each axis stands alone and the diagonal is not normalised here: D and W together give (1,
    // 1), whose length is about 1.41.
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kVertical), 1);
    // D is still down from the frame before, since the device remembers held keys between frames:
    // 1 for D and -1 for A add up to 0. Letting go of D then leaves A's -1.
    KeyboardFrame(dev, {KeyEvent(SDL_SCANCODE_A, true)});
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kHorizontal), 0);
    KeyboardFrame(dev, {KeyEvent(SDL_SCANCODE_D, false), KeyEvent(SDL_SCANCODE_W, false)});
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kHorizontal), -1);
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kVertical), 0);
    // Losing the window's focus lets go of everything.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // A is still held and no SDL_KEYUP for it is ever sent. The focus event alone must release it,
    // or the axis would stay at -1.
    KeyboardFrame(dev, {lost});
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kHorizontal), 0);
    EXPECT_FALSE(Input::GetKey("a"));
}

TEST_F(InputDevicesTest, APointerPressOnTheInterfaceIsNoAttack) {
    Panel("Pause", {0, 0}, {200, 200});
    SdlInput dev;
    dev.SetPointerMapping(1, 1, 720);
    // KeyboardFrame does not lay the interface out, so the callback does it before asking what is
    // under the pointer.
    dev.pointerOverUi = [this](float x, float y) {
        ui().Layout();
        return ui().PointerOverUi({x, y});
    };
    KeyboardFrame(dev, {MouseButtonEvent(640, 360, true)});  // on the panel (window y grows down)
    // The raw pointer button still reports the press; only the named input bound to it is withheld
    // when the interface is under the pointer.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetButton(inputs::kFire1));
    // The button is let go first, because the next press must be a new one to read as down.
    KeyboardFrame(dev, {MouseButtonEvent(640, 360, false)});
    KeyboardFrame(dev, {MouseButtonEvent(100, 700, true)});  // bottom-left corner, no UI there
    EXPECT_EQ(Read(inputs::kFire1), (Seen{true, true, false}));
    // 720 - 700 = 20. The earlier press at y 360 lies in the middle whichever way y runs, so only
    // this one proves the flip.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 20);  // bottom-left origin
    KeyboardFrame(dev, {MouseButtonEvent(100, 700, false)});
    EXPECT_EQ(Read(inputs::kFire1), (Seen{false, false, true}));
}

TEST_F(InputDevicesTest, AnOnScreenButtonIsPressedInOneFrameWhileThePointerHoldsIt) {
    auto* tb = Panel("JumpButton", {400, -200}, {120, 120})->gameObject()->AddComponent<TouchButton>();
    tb->input = inputs::kJump;
    Pointer(At({400, -200}), true);
    EXPECT_EQ(Read(inputs::kJump), (Seen{true, true, false}));
    // 20 and 10 away from the centre, well inside the half side of 60: moving about on the button
    // keeps the hold and is no second press.
    Pointer(At({420, -190}), true);
    EXPECT_EQ(Read(inputs::kJump), (Seen{false, true, false}));
    Pointer(At({420, -190}), false);
    EXPECT_EQ(Read(inputs::kJump), (Seen{false, false, true}));
    Pointer(At({420, -190}), false);
    EXPECT_EQ(Read(inputs::kJump), (Seen{false, false, false}));
    // The keyboard and the on-screen button hold the same name independently.
    Input::SetButton(inputs::kJump, true, "keyboard");
    Pointer(At({400, -200}), true);
    Pointer(At({400, -200}), false);
    // The on-screen button's release ended only its own hold. With a single flag for each name, it
    // would have dropped the key that the "keyboard" source still holds.
    EXPECT_TRUE(Input::GetButton(inputs::kJump));
}

TEST_F(InputDevicesTest, JoystickDragMapsToAxesInRangeWithADeadZoneAndTheKnobFollows) {
    Image* base = Panel("Move", {-400, -150}, {200, 200});
    base->gameObject()->tag = "joy1";
    auto* joy = base->gameObject()->AddComponent<Joystick>();  // range: half the side, 100
    joy->deadZone = 0.2f;
    // The knob is a child of the stick, so its anchoredPosition is its offset from the stick's
    // centre and can be compared with the drag directly.
    Image* knob = Panel("Knob", {0, 0}, {80, 80}, {1, 1, 1, 1}, base->gameObject());
    auto* krt = knob->GetComponent<RectTransform>();
    const Vec2 c = At({-400, -150});
    struct Case {
        Vec2 drag;
        Vec2 axes;
        Vec2 knob;
    };
    // The drag's length is cut to the range of 100 and turned into a fraction, then the part past
    // the dead zone is stretched back to 0..1 along the same direction. The knob follows the cut
    // drag without the dead zone, so 10 pixels move it while the axes stay 0. (300, 300) is about
    // 424 long, is cut to 100, and gives 70.711 on each side.
    const Case cases[] = {
        {{10, 0}, {0, 0}, {10, 0}},     // inside the dead zone
        {{60, 0}, {0.5f, 0}, {60, 0}},  // (0.6 - 0.2) / 0.8
        {{0, -100}, {0, -1}, {0, -100}},
        {{300, 0}, {1, 0}, {100, 0}},  // past the rim: clamped, the knob stops at the rim
        {{300, 300}, {0.70711f, 0.70711f}, {70.711f, 70.711f}},
    };
    // One press at the centre serves all the cases. The pointer stays down, and each drag is
    // measured from c, not from the case before.
    Pointer(c, true);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.drag.x << "," << k.drag.y);
        Pointer(c + k.drag, true);
        EXPECT_NEAR(Input::GetAxis(inputs::kHorizontal), k.axes.x, 1e-3f);
        EXPECT_NEAR(Input::GetAxis(inputs::kVertical), k.axes.y, 1e-3f);
        EXPECT_NEAR(krt->anchoredPosition.x, k.knob.x, 1e-2f);
        EXPECT_NEAR(krt->anchoredPosition.y, k.knob.y, 1e-2f);
        // The tolerance above would let 1.0005 through; this holds the axis to its range exactly.
        EXPECT_LE(std::abs(Input::GetAxis(inputs::kHorizontal)), 1.0f);
    }
    Pointer(c + Vec2{300, 300}, false);
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kHorizontal), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kVertical), 0);
    EXPECT_EQ(krt->anchoredPosition, Vec2(0, 0));

    // The camera stick feeds the look axes; a hidden stick (Image disabled) takes nothing.
    base->gameObject()->tag = "joy2";
    Pointer(c, true);
    Pointer(c + Vec2{-100, 0}, true);
    // A full drag to the left: (1 - 0.2) / 0.8 = 1, with the sign of the drag. The tag was changed
    // after the component was added and still decides which axes are fed.
    EXPECT_NEAR(Input::GetAxis(inputs::kMouseX), -1, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kHorizontal), 0);
    // Hidden in the middle of a drag, with the pointer still down: the axis must fall to 0 without
    // waiting for a release.
    base->SetEnabled(false);
    knob->SetEnabled(false);
    Pointer(c + Vec2{-100, 0}, true);
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kMouseX), 0);  // let go when hidden
    Pointer(c, false);
    Pointer(c, true);
    Pointer(c + Vec2{-100, 0}, true);
    EXPECT_FLOAT_EQ(Input::GetAxis(inputs::kMouseX), 0);
    EXPECT_FALSE(joy->dragging());
}

TEST_F(InputDevicesTest, ControllerButtonsPressNamedInputsAndTheDPadMovesTheMenuFocus) {
    AddButton("Left", {-300, 0});
    AddButton("Right", {300, 0});
    SdlInput dev;
    auto pad = [](SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 7;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    };
    // Unlike KeyboardFrame, this also runs the interface and the world. ProcessInput comes after
    // EndEvents so that it sees this frame's presses before the next NewFrame ends them.
    auto frame = [&](std::initializer_list<SDL_Event> events) {
        Input::NewFrame();
        for (const SDL_Event& e : events) dev.HandleEvent(e);
        dev.EndEvents();
        ui().ProcessInput();
        world->Frame(1.0 / 60.0);
    };
    frame({pad(SDL_CONTROLLER_BUTTON_X, true)});
    EXPECT_EQ(Read(inputs::kFire1), (Seen{true, true, false}));
    frame({});
    EXPECT_EQ(Read(inputs::kFire1), (Seen{false, true, false}));
    frame({pad(SDL_CONTROLLER_BUTTON_X, false)});
    EXPECT_EQ(Read(inputs::kFire1), (Seen{false, false, true}));

    // Two separate presses with a release between. Right is the rightmost button, so the focus
    // ends there even if the first press does no more than choose a starting button.
    frame({pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
    frame({pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)});
    frame({pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
    frame({pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)});
    ASSERT_NE(Selectable::current(), nullptr);
    EXPECT_EQ(Selectable::current()->gameObject()->name, "Right");
    frame({pad(SDL_CONTROLLER_BUTTON_A, true)});  // south: presses the focused button
    frame({pad(SDL_CONTROLLER_BUTTON_A, false)});
    EXPECT_EQ(clicks["Right"], 1);
    EXPECT_EQ(clicks["Left"], 0);
    // Unplugged while held: everything it held is let go.
    frame({pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)});
    EXPECT_TRUE(Input::GetButton(inputs::kBlock));
    // Called outside any frame of events, so the release shows up in the current frame and is gone
    // after the next NewFrame.
    dev.ReleaseAll();
    EXPECT_TRUE(Input::GetButtonUp(inputs::kBlock));
    Input::NewFrame();
    EXPECT_FALSE(Input::GetButton(inputs::kBlock));
}

// The tables hold names as text, which the compiler cannot check. A misspelt one would resolve to
// SDL's unknown value, and its binding would never fire.
TEST(InputBindingsTest, EveryBoundKeyAndControllerButtonIsKnownToSdl) {
    for (auto& b : inputs::KeyBindings()) EXPECT_NE(SDL_GetScancodeFromName(b.key), SDL_SCANCODE_UNKNOWN) << b.key;
    for (auto& b : inputs::KeyAxisBindings()) {
        EXPECT_NE(SDL_GetScancodeFromName(b.negative), SDL_SCANCODE_UNKNOWN) << b.negative;
        EXPECT_NE(SDL_GetScancodeFromName(b.positive), SDL_SCANCODE_UNKNOWN) << b.positive;
    }
    for (auto& b : inputs::PadButtonBindings())
        EXPECT_NE(SDL_GameControllerGetButtonFromString(b.button), SDL_CONTROLLER_BUTTON_INVALID) << b.button;
    for (auto& b : inputs::PadAxisBindings())
        EXPECT_NE(SDL_GameControllerGetAxisFromString(b.axis), SDL_CONTROLLER_AXIS_INVALID) << b.axis;
    auto names = inputs::BoundInputNames();
    for (const char* n : {"Jump", "Fire1", "Fire2", "Block", "Roll", "Sprint", "Crouch", "Fly", "Power1", "Power4",
                          "Pause", "Submit", "Cancel", "Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

}  // namespace
