/*
 * Gives the widgets their behaviour: canvases and buttons join their world's UiSystem on waking,
 * selectables turn pointer flags into a look, and buttons run their calls when clicked. The flags
 * arrive through SetPointerState; state() works out the look from them on demand and tint() maps
 * it to a colour, so neither result is stored. One static reference holds the current selection
 * for all worlds. The registrations at the end tie names to the members and operations.
 */
#include "platform/ui/Widgets.h"

#include "platform/scene/Registry.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/UiSystem.h"

namespace eng {

// Scale is read from the Transform, since it has no field here; without a transform it stays {1,
// 1}.
RectLayout RectTransform::layout() const {
    RectLayout l{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, {1, 1}};
    if (Transform* t = transform()) l.scale = {t->localScale().x, t->localScale().y};
    return l;
}

float Canvas::ScaleFor(Vec2 screenPixels) const {
    return CanvasScaleFactor(screenPixels, referenceResolution, static_cast<CanvasScaleMode>(scaleMode),
                             matchWidthOrHeight);
}

// 1.3 becomes 1 and -0.2 becomes 0. Code that assigns fillAmount directly bypasses this clamp.
void Image::SetFillAmount(float f) { fillAmount = math::Clamp01(f); }

void Canvas::Awake() {
    if (World* w = gameObject()->world()) w->GetSystem<UiSystem>().AddCanvas(this);
}

void Image::Awake() {
    if (!sprite.empty()) Pictures::Check(sprite, gameObject() ? gameObject()->name : std::string());
}

Selectable* Selectable::current() { return current_.Get(); }
void Selectable::SetCurrent(Selectable* s) { current_ = s; }
// Only the widget that is current gives up the selection, so disabling another one leaves the
// focus alone. Clearing the flags keeps a re-enabled widget from showing an old hover or press.
void Selectable::OnDisable() {
    if (current_.Get() == this) current_.Reset();
    hovered_ = pressed_ = false;
}

SelectionState Selectable::state() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Pressed needs both flags: a press whose pointer has slid off the widget shows as
    // Highlighted, and sliding back shows Pressed again.
    if (pressed_ && hovered_) return SelectionState::Pressed;
    if (hovered_ || pressed_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::tint() const {
    switch (state()) {
        case SelectionState::Disabled: return disabledColor;
        case SelectionState::Pressed: return pressedColor;
        case SelectionState::Highlighted: return highlightedColor;
        default: return normalColor;
    }
}

void Button::Awake() {
    if (World* w = gameObject()->world()) w->GetSystem<UiSystem>().AddButton(this);
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // The selection moves before the calls run, so a call that selects something else has the last
    // word.
    SetCurrent(this);
    onClick.Invoke();
    // True means the click was accepted, even when onClick holds no calls.
    return true;
}

std::string Button::Label() const {
    if (auto* t = GetComponentInChildren<Text>(true)) return t->text;
    return {};
}

GameObject* CreateUiChild(World& world, GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                          Vec2 position, Vec2 size) {
    // The parent must not be null. The pivot keeps its default centre, so a caller wanting another
    // pivot sets it on the returned object's RectTransform.
    GameObject* go = world.CreateGameObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

Button* FindClickableButton(const std::string& nameOrLabel, bool topPanelOnly) {
    World* w = World::Current();
    if (!w) return nullptr;
    GameObject* top = topPanelOnly ? TopPanel(*w) : nullptr;
    // Name and label count equally, so "Play" may match one button's object name and another's
    // label; the first in FindObjectsOfType order wins.
    for (Button* b : w->FindObjectsOfType<Button>())
        if (b->IsInteractable() && InPanelScope(b->gameObject(), top) &&
            (b->gameObject()->name == nameOrLabel || b->Label() == nameOrLabel))
            return b;
    return nullptr;
}

// The screen rectangle and canvas scale are left out, as each UI pass sets them again.
STORMCAPE_REGISTER(RectTransform) {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
}
STORMCAPE_REGISTER(Canvas) {
    r.Field("referenceResolution", &Canvas::referenceResolution);
    r.Field("sortingOrder", &Canvas::sortingOrder);
    r.Field("scaleMode", &Canvas::scaleMode);
    r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}
STORMCAPE_REGISTER(Text) {
    r.Field("text", &Text::text);
    r.Field("fontSize", &Text::fontSize);
    r.Field("alignment", &Text::alignment);
    r.Field("bold", &Text::bold);
    r.Field("wrap", &Text::wrap);
    r.Field("color", &Text::color);
    r.Field("raycastTarget", &Text::raycastTarget);
}
STORMCAPE_REGISTER(Image) {
    r.Field("sprite", &Image::sprite);
    r.Field("fillAmount", &Image::fillAmount);
    r.Field("filled", &Image::filled);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("color", &Image::color);
    r.Field("raycastTarget", &Image::raycastTarget);
    r.Op("SetFillAmount", &Image::SetFillAmount);
}
STORMCAPE_REGISTER(Button) {
    r.Field("interactable", &Button::interactable);
    r.Field("onClick", &Button::onClick);
    r.Field("normalColor", &Button::normalColor);
    r.Field("highlightedColor", &Button::highlightedColor);
    r.Field("pressedColor", &Button::pressedColor);
    r.Field("disabledColor", &Button::disabledColor);
    // Click's result is dropped here, so calling this on a disabled button quietly does nothing.
    r.Op("Click", [](Button& b, const OpArg&) { b.Click(); });
}

}  // namespace eng
