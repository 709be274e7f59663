#pragma once
// The user-interface data model: canvases, anchored rectangles, text, images and buttons.
// Drawing and pointer handling live with the window front end; clicks work headless too.
#include "platform/core/World.h"
#include "platform/scene/Calls.h"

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
};

// The root of a user interface; scaled to the window from its reference resolution.
class Canvas final : public Behaviour {
public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;
};

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 28;
    int alignment = 4;  // 0..8: rows top, middle, bottom; columns left, centre, right
    bool bold = false;
};

class Image final : public Graphic {
public:
    std::string sprite;       // a picture name under content/ui, or empty for a plain colour
    float fillAmount = 1.0f;  // 0..1, used when filled
    bool filled = false;
    int fillOrigin = 0;  // 0 left, 1 bottom, 2 right, 3 top
    void SetFillAmount(float f);
};

// Buttons and other pointer targets: hover, press and the current selection.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
    Color pressedColor{0.7f, 0.7f, 0.7f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void OnDisable() override;

    static Selectable* current();  // the current selection (may be null)
    static void SetCurrent(Selectable* s);

private:
    static inline Ref<Selectable> current_;
};

class Button final : public Selectable {
public:
    Calls onClick;
    // A user's click: only an active, interactable button reacts.
    bool Click();
    // The label: the first Text on this object or its children ("" when none).
    std::string Label() const;
};

// Finds the active, interactable button whose object name or label is exactly `nameOrLabel`.
Button* FindClickableButton(const std::string& nameOrLabel);

}  // namespace eng
