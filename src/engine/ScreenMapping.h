#pragma once
// Where the interface root sits on the screen: scaled to fit, centred, and flipped, since
// screen pixels run down from the top-left while world units run up from the bottom-left.
#include <algorithm>

#include "platform/Geometry.h"

namespace engine {

struct ScreenMapping {
    float scale = 1;  // pixels per interface unit
    float offset_x = 0, offset_y = 0;
    int height = 0;  // screen pixels, for the flip

    static ScreenMapping fit(platform::Vec2 root, int width, int height) {
        ScreenMapping m;
        const float sx = static_cast<float>(width) / std::max(root.x, 1.0f);
        const float sy = static_cast<float>(height) / std::max(root.y, 1.0f);
        m.scale = std::min(sx, sy);
        m.offset_x = (static_cast<float>(width) - root.x * m.scale) / 2;
        m.offset_y = (static_cast<float>(height) - root.y * m.scale) / 2;
        m.height = height;
        return m;
    }
    platform::Vec2 to_screen(platform::Vec2 w) const {
        return {offset_x + w.x * scale, static_cast<float>(height) - (offset_y + w.y * scale)};
    }
    platform::Vec2 to_world(platform::Vec2 s) const {
        return {(s.x - offset_x) / scale, (static_cast<float>(height) - s.y - offset_y) / scale};
    }
};

}  // namespace engine
