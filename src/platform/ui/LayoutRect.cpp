/*
 * Computes interface rectangles from anchors, pivot, size delta, scale and rotation, with nothing
 * cached. frame_of and placement call each other up the parent chain: placement needs the parent's
 * frame, and frame_of builds an object's frame from its placement, so each query costs a walk to
 * the root and sees the latest values. The setters work backwards from the same placement to the
 * stored fields.
 */
#include "platform/ui/LayoutRect.h"

#include <cmath>

#include "platform/Registry.h"
#include "platform/Scene.h"

namespace platform {

Affine Affine::rotate_degrees(float deg) {
    float r = deg * 3.14159265358979f / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

LayoutRect::Frame LayoutRect::frame_of(const SceneObject& object) {
    const SceneObject* parent = object.parent();
    const LayoutRect* r = object.rect();
    if (!r) return parent ? frame_of(*parent) : Frame{};
    Placement p = r->placement();
    // The map moves to the pivot first, then rotates and scales, so both turn about the pivot. The
    // local rectangle therefore starts at minus pivot times size: 100 by 40 with a centred pivot
    // has its min at (-50, -20).
    Vec2 pivot_at = p.reference + Vec2{r->position.x, r->position.y};
    Affine local = Affine::translate(pivot_at)
                       .then_after(Affine::rotate_degrees(r->rotation.z))
                       .then_after(Affine::scale({r->scale.x, r->scale.y}));
    return {p.parent.to_world.then_after(local), Vec2{0, 0} - r->pivot * p.size, p.size};
}

// With a parent 200 wide and anchors at 0.25 and 0.75, the span is 100, and a size delta of 10
// gives a width of 110. The pivot also picks the reference point within the span.
LayoutRect::Placement LayoutRect::placement() const {
    const SceneObject* parent = object().parent();
    Frame pf = parent ? frame_of(*parent) : Frame{};
    Vec2 amin = pf.min + anchor_min * pf.size;
    Vec2 amax = pf.min + anchor_max * pf.size;
    Vec2 span = amax - amin;
    return {pf, amin + span * pivot, size_delta + span};
}

Vec2 LayoutRect::size() const { return placement().size; }

void LayoutRect::set_size(Vec2 s) {
    Vec2 current = size();
    // Size is delta plus anchor span, so adding the difference cancels the span without computing
    // it here.
    size_delta = size_delta + (s - current);
}

Vec2 LayoutRect::world_position() const {
    return frame_of(object()).to_world.apply({0, 0});
}

// Takes the point into the parent's units and subtracts the anchor reference; the anchors and the
// depth in position.z stay as they are.
void LayoutRect::set_world_position(Vec2 p) {
    Placement pl = placement();
    Vec2 local = pl.parent.to_world.inverse().apply(p);
    Vec2 anchored = local - pl.reference;
    position.x = anchored.x;
    position.y = anchored.y;
}

Vec2 LayoutRect::world_scale() const {
    Vec2 s{1, 1};
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (const LayoutRect* r = o->rect()) s = s * Vec2{r->scale.x, r->scale.y};
    return s;
}

float LayoutRect::world_rotation() const {
    float z = 0;
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (const LayoutRect* r = o->rect()) z += r->rotation.z;
    return z;
}

bool LayoutRect::contains_world(Vec2 p) const {
    Frame f = frame_of(object());
    // In local units a rotated rectangle is upright again, so plain comparisons do; points on the
    // edges count as inside.
    Vec2 local = f.to_world.inverse().apply(p);
    return local.x >= f.min.x && local.y >= f.min.y && local.x <= f.min.x + f.size.x &&
           local.y <= f.min.y + f.size.y;
}

void LayoutRect::describe(Describe<LayoutRect>& d) {
    d.name("LayoutRect")
        .field<&LayoutRect::anchor_min>("anchor_min")
        .field<&LayoutRect::anchor_max>("anchor_max")
        .field<&LayoutRect::pivot>("pivot")
        .field<&LayoutRect::position>("position")
        .field<&LayoutRect::size_delta>("size_delta")
        .field<&LayoutRect::scale>("scale")
        .field<&LayoutRect::rotation>("rotation")
        .state<&LayoutRect::width>("width")
        .state<&LayoutRect::height>("height")
        .state<&LayoutRect::world_position>("world_position");
}

}  // namespace platform
