/*
 * Computes anchored rectangles, canvas scale factors and the filled part of an image, and picks a
 * target for directional navigation. Each function works from its arguments alone, so there is no
 * call order to keep. ResolveRect may return a negative size, while Intersect stops at zero.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace eng {

UiRect UiRect::Intersect(const UiRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Disjoint inputs give zero size, not a negative one, so Contains is false for every point.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiRect ResolveRect(const UiRect& parent, const RectLayout& l) {
    Vec2 pmin = parent.min(), psize{parent.w, parent.h};
    Vec2 a0 = pmin + psize * l.anchorMin;
    Vec2 a1 = pmin + psize * l.anchorMax;
    Vec2 size = (a1 - a0) + l.sizeDelta;
    // Stretch example on one axis: parent 0..200, anchors 0 and 1, sizeDelta -20, pivot 0.5 and
    // scale 1 give size 180, pivot at 100 and low edge 10.
    Vec2 pivotPos = a0 + (a1 - a0) * l.pivot + l.anchoredPosition;
    Vec2 scaled = size * l.scale;
    Vec2 lo = pivotPos - scaled * l.pivot;
    return {lo.x, lo.y, scaled.x, scaled.y};
}

float CanvasScaleFactor(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float match) {
    if (mode == CanvasScaleMode::ConstantPixelSize || reference.x <= 0 || reference.y <= 0 || screen.x <= 0 ||
        screen.y <= 0)
        return 1.0f;
    float sx = screen.x / reference.x, sy = screen.y / reference.y;
    switch (mode) {
        case CanvasScaleMode::Expand: return std::min(sx, sy);
        case CanvasScaleMode::Shrink: return std::max(sx, sy);
        default: {
            // Blending in log space keeps a 2x-wide and a 2x-tall screen symmetric.
            float m = math::Clamp01(match);
            // With sx 2, sy 0.5 and match 0.5 the logs cancel and the factor is 1, where a plain
            // average would give 1.25.
            float lg = std::log2(sx) * (1 - m) + std::log2(sy) * m;
            return std::exp2(lg);
        }
    }
}

UiRect FillRect(const UiRect& r, float amount, int origin, UiRect* uv) {
    float a = math::Clamp01(amount);
    UiRect out = r, t{0, 0, 1, 1};
    switch (origin) {
        case 1:  // bottom
            out.h = r.h * a;
            t.h = a;
            break;
        case 2:  // right
            out.w = r.w * a;
            // Keeps the right edge fixed: x 10, w 100 and amount 0.25 give w 25 and x 85, with uv
            // starting at 0.75.
            out.x = r.x + r.w - out.w;
            t.w = a;
            t.x = 1 - a;
            break;
        case 3:  // top
            out.h = r.h * a;
            out.y = r.y + r.h - out.h;
            t.h = a;
            t.y = 1 - a;
            break;
        default:  // left
            out.w = r.w * a;
            t.w = a;
            break;
    }
    if (uv) *uv = t;
    return out;
}

int NearestInDirection(Vec2 from, Vec2 dir, const Vec2* candidates, int count, int skip) {
    int best = -1;
    float bestCost = 0;
    Vec2 side{-dir.y, dir.x};
    for (int i = 0; i < count; ++i) {
        if (i == skip) continue;
        Vec2 d = candidates[i] - from;
        float along = glm::dot(d, dir);
        if (along <= 1e-3f) continue;
        // Sideways offset costs twice as much as distance ahead: the next button in the row
        // beats a nearer one on the diagonal. Outside the 45-degree cone a candidate is taken
        // only when the cone is empty.
        float across = std::abs(glm::dot(d, side));
        // At 10 ahead, 4 sideways costs 18 but 12 sideways costs 1000034. The strict comparison
        // below keeps the earlier candidate on a tie.
        float cost = along + 2.0f * across + (across > along ? 1e6f : 0.0f);
        if (best < 0 || cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

}  // namespace eng
