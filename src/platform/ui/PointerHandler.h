#pragma once
// What a UI component implements to receive the pointer (on-screen controls, scroll views).
// The UI system finds handlers on the object hit by the pointer or its parents, the same way it
// finds buttons; see UiSystem.h for the rules.
#include "platform/ui/Layout.h"

namespace eng {

struct PointerEvent {
    Vec2 position;       // pixels, bottom-left origin
    Vec2 delta;          // pixels moved since the last event of this press
    Vec2 pressPosition;  // where the press began
    UiRect rect;         // the handler's rectangle in pixels
    float scale = 1;     // pixels per canvas unit of the handler's canvas
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Takes presses (and so stops them from reaching a button further up).
    virtual bool HandlesPress() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Drags: with DragsAtOnce the drag starts with the press; otherwise once the pointer has
    // moved past the drag threshold, which also cancels the pending click of a button below.
    virtual bool HandlesDrag() const { return false; }
    virtual bool DragsAtOnce() const { return false; }
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual bool HandlesScroll() const { return false; }
    virtual void OnScroll(Vec2 /*notches*/, const PointerEvent&) {}
};

}  // namespace eng
