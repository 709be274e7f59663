#pragma once
// What the UI pass asks the renderer to draw, in order (later over earlier). Plain data in
// pixels with y up from the bottom-left corner, so it can be checked without a window.
#include "platform/core/Math.h"
#include "platform/ui/Layout.h"

#include <string>
#include <vector>

namespace eng {

class GameObject;

struct UiDrawCmd {
    enum class Kind { Quad, Text, Outline };
    Kind kind = Kind::Quad;
    UiRect rect;
    UiRect clip;  // draw only inside this rectangle
    Color color;
    UiRect uv{0, 0, 1, 1};  // Quad with a picture: part of the picture, v from the top
    std::string sprite;     // Quad: picture name, empty for a plain colour
    std::string text;       // Text
    float fontPixels = 0;   // Text: height in pixels
    int alignment = 4;      // Text: 0..8, rows top/middle/bottom, columns left/centre/right
    bool bold = false;
    bool wrap = true;
    float thickness = 0;  // Outline: pixels, drawn just outside the rectangle
    float rounding = 0;   // Quad (plain colour) and Outline: corner radius in pixels
    const GameObject* source = nullptr;
};

using UiDrawList = std::vector<UiDrawCmd>;

}  // namespace eng
