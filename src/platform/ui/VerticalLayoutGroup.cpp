#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/LayoutRect.h"

namespace platform {

void VerticalLayoutGroup::arrange() {
    LayoutRect* self = object().rect();
    if (!self) return;
    float y = padding_top;
    bool any = false;
    for (int i = 0; i < object().child_count(); ++i) {
        SceneObject* c = object().child(i);
        LayoutRect* r = c->rect();
        if (!c->active_self() || !r) continue;
        // Vertical placement only: the child keeps its size and its horizontal anchoring.
        float h = r->height();
        r->anchor_min.y = r->anchor_max.y = 1;
        r->size_delta.y = h;
        r->position.y = -(y + (1 - r->pivot.y) * h);
        if (r->anchor_min.x == r->anchor_max.x) {
            r->anchor_min.x = r->anchor_max.x = 0;
            r->position.x = padding_left + r->pivot.x * r->size_delta.x;
        }
        y += h + spacing;
        any = true;
    }
    if (fit_height) {
        float total = (any ? y - spacing : y) + padding_bottom;
        self->set_size({self->width(), total});
    }
}

void VerticalLayoutGroup::describe(Describe<VerticalLayoutGroup>& d) {
    d.name("VerticalLayoutGroup")
        .field<&VerticalLayoutGroup::padding_left>("padding_left")
        .field<&VerticalLayoutGroup::padding_right>("padding_right")
        .field<&VerticalLayoutGroup::padding_top>("padding_top")
        .field<&VerticalLayoutGroup::padding_bottom>("padding_bottom")
        .field<&VerticalLayoutGroup::spacing>("spacing")
        .field<&VerticalLayoutGroup::fit_height>("fit_height")
        .op<&VerticalLayoutGroup::arrange>("arrange");
}

}  // namespace platform
