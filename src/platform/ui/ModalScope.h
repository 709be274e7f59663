#pragma once
// The modal scope: while a panel is open, only the top-most one takes focus, clicks, pointer
// presses and script clicks; nothing behind it reacts, even where the panel does not cover.
//
// A panel is an object inside a canvas (not the canvas itself) that shows a raycast-target
// Image, is no button itself and holds at least one active button below it: the settings
// box, a confirmation, the pause box, an advert overlay. A backdrop or a HUD bar without
// buttons is not a panel. The top-most panel is the last one in draw order (canvas
// sortingOrder, then scene order, parents before children), the order the UI draws in.
#include "platform/core/World.h"

namespace eng {

// A widget that takes part in input this frame: active, enabled and not being destroyed.
inline bool LiveWidget(const Behaviour* b) { return b && b->isActiveAndEnabled() && !b->DestroyRequested(); }

// True when `go` is a panel as described above (and active in the hierarchy).
bool IsPanel(const GameObject* go);

// The top-most open panel of `world` in draw order, or null when none is open. Works without
// a layout pass, so headless runs and script clicks see the same scope as the window. A fresh
// look each call; a check made every frame reads UiSystem::FrameTopPanel instead.
GameObject* TopPanel(World& world);

// What a panel shows, its buttons aside: a live raycast-target Image, and no Selectable.
bool LooksLikePanel(const GameObject* go);

// True when `go` may take input under the panel `top`: any object when `top` is null,
// otherwise `top` and what lies below it.
bool InPanelScope(const GameObject* go, const GameObject* top);

}  // namespace eng
