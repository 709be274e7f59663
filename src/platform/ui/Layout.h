#pragma once
// Pure layout arithmetic for the user interface: anchored rectangles, canvas scaling and the
// filled part of an image. No world, no window: the UI system and the tests call these.
// Rectangles are bottom-left based with y up (as screen points are), in canvas units or pixels.
#include "platform/core/Math.h"

namespace eng {

struct UiRect {
    float x = 0, y = 0;  // bottom-left corner
    float w = 0, h = 0;  // may be negative for a squeezed stretch; Contains is false then
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    UiRect Scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
    UiRect Intersect(const UiRect& o) const;
    bool operator==(const UiRect&) const = default;
};

struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 scale{1, 1};  // the transform's local scale, applied around the pivot
};

// The rectangle of a child inside `parent`: anchors are fractions of the parent, the pivot a
// fraction of the child, anchoredPosition the pivot's offset from the anchors' reference point.
UiRect ResolveRect(const UiRect& parent, const RectLayout& l);

enum class CanvasScaleMode {
    ConstantPixelSize = 0,   // one canvas unit is one pixel
    MatchWidthOrHeight = 1,  // blend of width and height ratios (log space) by `match`
    Expand = 2,              // the whole reference area stays visible (letterbox-like)
    Shrink = 3,              // the reference area covers the screen
};

// Pixels per canvas unit for a screen of `screen` pixels. match: 0 width .. 1 height.
float CanvasScaleFactor(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float match);

// The drawn part of a filled image: `amount` (clamped to 0..1) of the rectangle, growing from
// `origin` (0 left, 1 bottom, 2 right, 3 top). uv receives the matching part of 0..1 texture space.
UiRect FillRect(const UiRect& r, float amount, int origin, UiRect* uv = nullptr);

// Navigation between rectangles: the index of the candidate nearest to `from` in direction
// `dir` (unit vector, y up), or -1. Candidates behind or level with `from` are never picked;
// among the rest the lowest (distance ahead + 2 x sideways offset) wins, and one within 45
// degrees of the direction always beats one outside.
int NearestInDirection(Vec2 from, Vec2 dir, const Vec2* candidates, int count, int skip = -1);

}  // namespace eng
