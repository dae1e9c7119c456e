#pragma once
// The layout rectangle of an interface object: the anchor model, relative to the parent's
// rectangle. Every value can be read and written at any moment; rectangles are computed from
// the tree on demand.
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {

class LayoutRect : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 position;  // anchored position; z is the depth
    Vec2 size_delta{100, 100};
    Vec3 scale{1, 1, 1};
    Vec3 rotation;  // degrees; only z turns a 2D interface

    // An object's rectangle in world terms: its local rectangle (min corner and size, in its
    // own units, pivot at the origin) and the map from those units to world units.
    struct Frame {
        Affine to_world;
        Vec2 min;
        Vec2 size;
    };
    // The frame of any object; one without a layout rectangle shares its parent's.
    static Frame frame_of(const SceneObject& object);

    float width() const { return size().x; }
    float height() const { return size().y; }
    Vec2 size() const;
    // Sets the size delta so that the rectangle gets this size under its current anchors.
    void set_size(Vec2 s);

    // World position: interface units, origin at the bottom-left corner of the root, y up;
    // it places the pivot.
    Vec2 world_position() const;
    void set_world_position(Vec2 p);
    // The world scale along x and y (rotation ignored).
    Vec2 world_scale() const;
    float world_rotation() const;

    // Point in world units inside the rectangle?
    bool contains_world(Vec2 p) const;

    static void describe(Describe<LayoutRect>& d);

private:
    // The parent's frame and the anchor reference point and size under it.
    struct Placement {
        Frame parent;
        Vec2 reference;
        Vec2 size;
    };
    Placement placement() const;
};

}  // namespace platform
