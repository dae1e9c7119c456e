/*
 * Keeps scrolled content in bounds by comparing the world boxes of content and viewport and
 * shifting the content by the difference. A drag moves the content freely first and then relies on
 * clamp, which frame also calls, to pull it back.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/LayoutRect.h"

namespace platform {

namespace {

struct Box {
    Vec2 min, max;
};

// A negative scale can swap the two mapped corners, so they are sorted again.
Box world_box(const LayoutRect& r) {
    LayoutRect::Frame f = LayoutRect::frame_of(r.object());
    Vec2 a = f.to_world.apply(f.min), b = f.to_world.apply(f.min + f.size);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// How far content spanning [cmin, cmax] must move to stay within a viewport [vmin, vmax].
float correction(float cmin, float cmax, float vmin, float vmax, bool start_is_max) {
    // Content that fits is aligned to its start, which vertically is the max side, as y points up.
    // Larger content can leave a gap at one end only: for a viewport 0..100, content at 20..320
    // moves by -20 and content at -250..50 by +50.
    if (cmax - cmin <= vmax - vmin) return start_is_max ? vmax - cmax : vmin - cmin;
    if (cmin > vmin) return vmin - cmin;
    if (cmax < vmax) return vmax - cmax;
    return 0;
}

}  // namespace

void ScrollView::drag_by(Vec2 delta) {
    if (!content) return;
    LayoutRect* r = content;
    Vec2 p = r->world_position();
    r->set_world_position({p.x + (horizontal ? delta.x : 0), p.y + (vertical ? delta.y : 0)});
    clamp();
}

void ScrollView::clamp() {
    if (!content || !viewport || content->object().destroy_pending()) return;
    Box c = world_box(*content), v = world_box(*viewport);
    float dx = correction(c.min.x, c.max.x, v.min.x, v.max.x, false);
    float dy = correction(c.min.y, c.max.y, v.min.y, v.max.y, true);
    // Content already in place is not written, though this runs each frame.
    if (dx == 0 && dy == 0) return;
    Vec2 p = content->world_position();
    content->set_world_position({p.x + dx, p.y + dy});
}

void ScrollView::describe(Describe<ScrollView>& d) {
    d.name("ScrollView")
        .field<&ScrollView::content>("content")
        .field<&ScrollView::viewport>("viewport")
        .field<&ScrollView::horizontal>("horizontal")
        .field<&ScrollView::vertical>("vertical")
        .op<&ScrollView::clamp>("clamp");
}

}  // namespace platform
