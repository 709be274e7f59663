#pragma once
// The user-interface data model: canvases, anchored rectangles, text, images and buttons.
// Layout, pointer handling and navigation live in UiSystem; drawing in render/. Clicks work
// headless too.
#include "platform/core/World.h"
#include "platform/scene/Calls.h"
#include "platform/ui/Layout.h"

#include <string>

namespace eng {

// Anchored rectangle inside the parent rectangle (or the canvas). Anchors and pivot are
// fractions of the parent (0..1); offsets and size are in canvas units.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    RectLayout layout() const;  // with the transform's local scale
    // The rectangle in screen pixels as of the last UI pass (empty before the first one).
    const UiRect& screenRect() const { return screenRect_; }
    float canvasScale() const { return canvasScale_; }  // pixels per canvas unit, same pass
    void SetScreenRect(const UiRect& r, float canvasScale) {
        screenRect_ = r;
        canvasScale_ = canvasScale;
    }

private:
    UiRect screenRect_;
    float canvasScale_ = 1;
};

// The root of a user interface; scaled to the window from its reference resolution.
// Only a canvas with no canvas above it is a root; canvases draw by sortingOrder (ties in
// scene order), later over earlier.
class Canvas final : public Behaviour {
public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;
    int scaleMode = static_cast<int>(CanvasScaleMode::MatchWidthOrHeight);
    float matchWidthOrHeight = 0.5f;  // 0 width .. 1 height

    float ScaleFor(Vec2 screenPixels) const;

    // A strip along the top / bottom edge (canvas units of this canvas) kept for this canvas
    // alone, as an advert banner keeps its place: every other root canvas lays out in the
    // rest of the screen, so nothing of the game sits under the strip. Runtime state.
    float reserveTop = 0, reserveBottom = 0;

    void Awake() override;  // joins its world's UI system, which lays out from its canvases
};

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // takes pointer hits (and blocks what is below it)
};

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 28;  // canvas units
    int alignment = 4;  // 0..8: rows top, middle, bottom; columns left, centre, right
    bool bold = false;
    bool wrap = true;  // break lines to fit the rectangle's width
};

class Image final : public Graphic {
public:
    std::string sprite;       // a picture under content/ui ("name" or "name.png"), or empty for a plain colour
    float fillAmount = 1.0f;  // 0..1, used when filled
    bool filled = false;
    int fillOrigin = 0;  // 0 left, 1 bottom, 2 right, 3 top
    void SetFillAmount(float f);
    // Checks the picture exists (logged as an error naming the file when it does not).
    void Awake() override;
};

// How a selectable looks right now, in priority order disabled > pressed > highlighted.
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Buttons and other pointer targets: hover, press and the current selection.
class Selectable : public Behaviour {
public:
    Selectable() = default;

    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
    Color pressedColor{0.7f, 0.7f, 0.7f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void OnDisable() override;

    static Selectable* current();  // the current selection (may be null)
    static void SetCurrent(Selectable* s);

    // Pointer state, kept by the UI system.
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    void SetPointerState(bool hovered, bool pressed) {
        hovered_ = hovered;
        pressed_ = pressed;
    }
    SelectionState state() const;
    // The tint multiplied into this object's Image.
    Color tint() const;

private:
    static inline Ref<Selectable> current_;
    bool hovered_ = false;
    bool pressed_ = false;
};

class Button final : public Selectable {
public:
    Calls onClick;
    void Awake() override;  // joins its world's UI system (panels are found from their buttons)
    // A user's click: only an active, interactable button reacts.
    bool Click();
    // The label: the first Text on this object or its children ("" when none).
    std::string Label() const;
};

// A new child of `parent` named `name` with a RectTransform anchored at anchorMin..anchorMax,
// at `position` and of `size` (canvas units): how code-built panels lay out their parts.
GameObject* CreateUiChild(World& world, GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                          Vec2 position, Vec2 size);

// Finds the active, interactable button whose object name or label is exactly `nameOrLabel`.
// With `topPanelOnly`, a button behind the top-most open panel does not count (ModalScope.h).
Button* FindClickableButton(const std::string& nameOrLabel, bool topPanelOnly = true);

// Component-wise product (tints).
inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace eng
