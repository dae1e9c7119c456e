/*
 * Stacks child rectangles downwards and works out how tall the stack is. arrange writes the
 * children's anchors, sizes and positions, while fitted_height only measures; both take each
 * child's height from stacked_height, so the placed stack and the fitted height agree.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/LayoutRect.h"

namespace platform {

namespace {

// A child's height in its parent's stack: what its own group fits when that group fits its
// height, its layout rectangle's height otherwise.
float stacked_height(SceneObject& child, LayoutRect& rect) {
    // A fitting child group is measured from its content, through further nested groups, because
    // its rectangle may still hold the height from before its own arrange.
    auto* group = child.get<VerticalLayoutGroup>();
    return group && group->fit_height ? group->fitted_height() : rect.height();
}

}  // namespace

float VerticalLayoutGroup::fitted_height(bool every_child) const {
    float total = padding_top;
    bool any = false;
    for (int i = 0; i < object().child_count(); ++i) {
        SceneObject* c = object().child(i);
        LayoutRect* r = c->rect();
        if (!r || (!every_child && !c->active_self())) continue;
        total += stacked_height(*c, *r) + spacing;
        any = true;
    }
    // Each counted child added a spacing, so the last one comes off: heights 10 and 20 with
    // spacing 5 sum to 40 and give 35. With no child counted there is none to remove.
    return (any ? total - spacing : total) + padding_bottom;
}

void VerticalLayoutGroup::arrange() {
    LayoutRect* self = object().rect();
    if (!self) return;
    float y = padding_top;
    for (int i = 0; i < object().child_count(); ++i) {
        SceneObject* c = object().child(i);
        LayoutRect* r = c->rect();
        if (!c->active_self() || !r) continue;
        // Vertical placement only: the child keeps its horizontal anchoring.
        float h = stacked_height(*c, *r);
        r->anchor_min.y = r->anchor_max.y = 1;
        r->size_delta.y = h;
        // Offsets run down from the top edge as negatives and place the pivot: y 10, h 40 and
        // pivot.y 0.5 give -30, leaving the child's top at -10.
        r->position.y = -(y + (1 - r->pivot.y) * h);
        // Equal horizontal anchors mean a fixed width, so the child is moved to the left padding;
        // a stretched child keeps its anchors and x.
        if (r->anchor_min.x == r->anchor_max.x) {
            r->anchor_min.x = r->anchor_max.x = 0;
            r->position.x = padding_left + r->pivot.x * r->size_delta.x;
        }
        y += h + spacing;
    }
    if (fit_height) self->set_size({self->width(), fitted_height()});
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
