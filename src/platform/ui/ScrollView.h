#pragma once
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {

class LayoutRect;

// Clips `content` to `viewport` and moves it by drag and wheel, within bounds.
class ScrollView : public Component {
public:
    LayoutRect* content = nullptr;
    LayoutRect* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;

    void set_content(LayoutRect* c) { content = c; }

    void frame() override { clamp(); }
    // Moves the content by a drag (world units), along the axes that scroll, within bounds.
    void drag_by(Vec2 delta);
    // Keeps the content within bounds: it covers the viewport where it is larger, and shows
    // its start (top, left) where it is smaller.
    void clamp();

    static void describe(Describe<ScrollView>& d);
};

}  // namespace platform
