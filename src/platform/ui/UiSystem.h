#pragma once
// The UI pass of a world: lays out every root canvas for the screen, finds what the pointer is
// over, runs presses, clicks, drags and the wheel, moves the keyboard / gamepad focus, and
// builds the draw list.
//
// Pointer rules: the hit is the topmost active, enabled Graphic with raycastTarget under the
// pointer (inside its clip). A press goes to the first object from the hit upward that has a
// Selectable or a press-taking PointerHandler; a button clicks when the press began and ends
// on it (and it is active and interactable then). Drags go to the first drag handler upward;
// a drag past kDragThreshold cancels the click. Canvases draw by sortingOrder, then scene
// order; inside a canvas parents draw before children, siblings in order.
//
// Focus: while the cursor is visible, "UI Left/Right/Up/Down" move the focus to the nearest
// active interactable button in that direction (the first one when none has it) and make it
// visible; "Submit" clicks the focused button while the focus is visible. Pointer motion hides
// the focus again.
//
// Modal scope (ModalScope.h): while a panel is open, hits, hover, focus moves, Submit and the
// focus frame only concern the top-most panel and what lies in it; a press elsewhere lands
// on the panel and does nothing.
#include "platform/core/World.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/Widgets.h"

#include <vector>

namespace eng {

class ScrollRect;

struct UiNode {
    GameObject* go = nullptr;
    RectTransform* rt = nullptr;  // may be null: the object fills its parent
    UiRect rect;                  // pixels
    UiRect clip;                  // pixels
    float scale = 1;              // pixels per canvas unit
    int canvas = 0;               // index among this pass's root canvases
};

class UiSystem final : public WorldSystem {
public:
    static constexpr float kDragThreshold = 8;   // pixels
    static constexpr float kTallestPanel = 680;  // canvas units a panel may need, with a margin

    int Order() const override { return 100; }  // draws after the 3D scene
    void EndOfFrame() override { frameTopKnown_ = false; }

    // Every button of the world joins on waking, so finding the panels looks at the live
    // buttons and what holds them instead of the whole scene (levels keep thousands of objects
    // switched off, and a HUD has far more objects than buttons).
    void AddButton(Button* b);
    // Canvases and scroll views join on waking too: the layout starts from them, not from a
    // walk of every object.
    void AddCanvas(Canvas* c);
    void AddScrollRect(ScrollRect* s);
    // The top-most open panel now (ModalScope.h's TopPanel): every panel holds a live button,
    // so it is among the holders of the live buttons of the live root canvases.
    GameObject* TopPanelNow();
    // The same worked out once per frame, by its first caller: what per-frame checks read.
    GameObject* FrameTopPanel();

    // Lays out all root canvases for the current Screen size; nodes in draw order.
    const std::vector<UiNode>& Layout();
    const std::vector<UiNode>& nodes() const { return nodes_; }

    // One frame of pointer, wheel and focus handling; call after the devices reported and
    // before the world's frame. Lays out first.
    void ProcessInput();
    // The topmost raycast target under `pixels` in the last layout (null: nothing).
    GameObject* HitTest(Vec2 pixels) const;
    bool PointerOverUi(Vec2 pixels) const;
    // The top-most open panel as of the last layout (null: none).
    GameObject* topPanel() const { return topPanel_.Get(); }

    // Lays out and appends everything to draw this frame.
    void BuildDrawList(UiDrawList& out);

    Selectable* focused() const { return Selectable::current(); }
    bool focusVisible() const { return focusVisible_ && Selectable::current(); }
    // While held, the arrow keys, d-pad and Submit move and press nothing: a screen that waits
    // for "press a key" takes them. The pointer still works.
    void HoldNavigation(bool hold) { navigationHeld_ = hold; }
    bool navigationHeld() const { return navigationHeld_; }

private:
    void Collect(GameObject* go, const UiRect& parentUnits, float scale, const UiRect& clip, int canvas,
                 const std::vector<const RectTransform*>& viewports);
    const UiNode* NodeOf(const GameObject* go) const;
    PointerEvent EventFor(const Behaviour* handler, Vec2 pos, Vec2 delta) const;
    void Navigate();
    void SetHover(Selectable* s);

    std::vector<UiNode> nodes_;
    std::vector<Ref<Button>> buttons_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<ScrollRect>> scrollRects_;
    // Reused by every layout, so a steady frame allocates nothing.
    std::vector<Canvas*> roots_;
    std::vector<const RectTransform*> viewports_;
    Ref<GameObject> frameTop_;
    bool frameTopKnown_ = false;
    Ref<Selectable> hover_, press_;
    Ref<GameObject> topPanel_;
    Ref<Behaviour> pressHandler_, dragHandler_;  // components that are PointerHandlers
    Vec2 pressPos_{0}, lastPos_{0};
    bool pressing_ = false, dragging_ = false, eligibleForClick_ = false;
    bool focusVisible_ = false;
    bool navigationHeld_ = false;
    bool havePointer_ = false;
};

}  // namespace eng
