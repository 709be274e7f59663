#include "game/objectives/MarkerShapes.h"

#include "platform/ui/Pictures.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kSize = 32;    // pixels each way; drawn at about 12 to 20
constexpr int kSamples = 4;  // per pixel and axis, for the soft edge

eng::Picture Make(MarkerShape shape) {
    eng::Picture p;
    p.width = p.height = kSize;
    p.rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 255);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            int in = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(col) + (static_cast<float>(sx) + 0.5f) / kSamples) / kSize;
                    // Pictures are stored top row first; the shapes are drawn y up.
                    const float y =
                        1.0f - (static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / kSamples) / kSize;
                    in += MarkerCovers(shape, x, y);
                }
            p.rgba[(static_cast<size_t>(row) * kSize + col) * 4 + 3] =
                static_cast<uint8_t>(255 * in / (kSamples * kSamples));
        }
    return p;
}

}  // namespace

bool MarkerCovers(MarkerShape shape, float x, float y) {
    const float u = x - 0.5f, v = y - 0.5f;  // from the middle
    switch (shape) {
        case MarkerShape::Cross: {
            // Two bars along the diagonals, a fifth of the width thick.
            const float a = std::abs(u - v) * 0.7071f, b = std::abs(u + v) * 0.7071f;
            return std::max(std::abs(u), std::abs(v)) <= 0.46f && std::min(a, b) <= 0.1f;
        }
        case MarkerShape::Diamond: return std::abs(u) + std::abs(v) <= 0.48f;
        case MarkerShape::Arrow: {
            // A head pointing up with a notch cut from its base.
            if (y < 0.06f || y > 0.96f) return false;
            const float half = 0.44f * (0.96f - y) / 0.9f;  // the sides narrow to the tip
            const float notch = 0.06f + 0.3f * (1.0f - std::abs(u) / 0.44f);
            return std::abs(u) <= half && y >= notch;
        }
    }
    return false;
}

const std::string& MarkerPicture(MarkerShape shape) {
    static const std::string names[] = {eng::Pictures::Add(Make(MarkerShape::Cross)),
                                        eng::Pictures::Add(Make(MarkerShape::Diamond)),
                                        eng::Pictures::Add(Make(MarkerShape::Arrow))};
    return names[static_cast<int>(shape)];
}

}  // namespace game
