/*
 * Stores the drawable size, keeping both sides nonzero.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace eng {

void Screen::SetSize(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

}  // namespace eng
