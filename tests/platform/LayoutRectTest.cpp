// The anchor model under a parent that is itself placed, turned and scaled: each case places a
// child in a parent under the root and reads the child's world corners, world position, size,
// world scale and rotation. Every term of the model shows in at least one case: anchors (a
// stretched span and a point), pivots off centre and unequal in x and y, anchored positions,
// size deltas, scales other than 1 (unequal ones under a turn), turns of 90 and 30 degrees in
// either direction, and non-square roots in both shapes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/Scene.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::LayoutRect;
using platform::Vec2;

namespace {

struct RectValues {
    Vec2 anchor_min, anchor_max, pivot, position, size_delta, scale;
    float rotation;
};

struct LayoutCase {
    const char* what;
    Vec2 root;
    RectValues parent, child;
    // The child's expectations. Corners go round its own rectangle: min corner, +x, max corner, +y.
    Vec2 size;
    Vec2 world_position;
    std::array<Vec2, 4> corners;
    Vec2 world_scale;
    float world_rotation;
};

const LayoutCase kCases[] = {
    {"stretched child of a parent turned 90 degrees about its bottom-left corner",
     {1080, 1920},
     {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 200}, {1, 1}, 90},
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {1, 1}, 0},
     {360, 180},
     {0, 400},
     {{{90, 220}, {90, 580}, {-90, 580}, {-90, 220}}},
     {1, 1},
     90},
    {"child at the corner of a parent turned 30 degrees and scaled 2, pivots off centre",
     {1080, 1920},
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {40, -60}, {200, 100}, {2, 2}, 30},
     {{1, 0}, {1, 0}, {0, 1}, {10, 20}, {60, 40}, {1, 1}, 0},
     {60, 40},
     {912.128f, 964.737f},
     {{{952.128f, 895.455f}, {1056.051f, 955.455f}, {1016.051f, 1024.737f}, {912.128f, 964.737f}}},
     {2, 2},
     30},
    {"stretched parent, unequal scale under a 90 degree turn, landscape root",
     {1920, 1080},
     {{0.1f, 0.2f}, {0.6f, 0.7f}, {0.2f, 0.4f}, {30, -10}, {0, 0}, {1.5f, 0.5f}, 90},
     {{0, 0}, {0.5f, 1}, {1, 0}, {0, 0}, {-80, -40}, {1, 1}, 0},
     {400, 500},
     {522, 854},
     {{{522, 254}, {522, 854}, {272, 854}, {272, 254}}},
     {1.5f, 0.5f},
     90},
    {"child turned 30 degrees with unequal scale in an unequally scaled parent",
     {1080, 1920},
     {{0, 1}, {0, 1}, {0, 1}, {100, -100}, {500, 300}, {2, 1}, 0},
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.5f}, {-20, 30}, {80, 40}, {1, 3}, 30},
     {80, 40},
     {560, 1700},
     {{{585.359f, 1638.038f}, {723.923f, 1678.038f}, {603.923f, 1781.962f}, {465.359f, 1741.962f}}},
     {2, 3},
     30},
    {"child turned -120 degrees in a parent turned 30, stretched across",
     {1920, 1080},
     {{0.25f, 0.25f}, {0.25f, 0.25f}, {0.5f, 0}, {-100, 50}, {600, 400}, {1, 1}, 30},
     {{0, 0.5f}, {1, 0.5f}, {0.75f, 0.5f}, {15, -25}, {-100, 60}, {0.5f, 1}, -120},
     {500, 60},
     {435.394f, 554.054f},
     {{{405.394f, 741.554f}, {405.394f, 491.554f}, {465.394f, 491.554f}, {465.394f, 741.554f}}},
     {0.5f, 1},
     -90},
};

void apply(LayoutRect& r, const RectValues& v) {
    r.anchor_min = v.anchor_min;
    r.anchor_max = v.anchor_max;
    r.pivot = v.pivot;
    r.position = {v.position.x, v.position.y, 0};
    r.size_delta = v.size_delta;
    r.scale = {v.scale.x, v.scale.y, 1};
    r.rotation = {0, 0, v.rotation};
}

// Interface units; the float maths of two nested maps stays well inside this.
constexpr float kNear = 0.01f;

void expect_near(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kNear) << what;
    EXPECT_NEAR(actual.y, expected.y, kNear) << what;
}

}  // namespace

TEST(LayoutRect, ChildCornersAndPositionUnderPlacedTurnedAndScaledParents) {
    TestRuntime t;
    auto& scene = t.load(R"({"objects": [
      {"name": "Parent", "rect": {}, "children": [{"name": "Child", "rect": {}}]}
    ]})");
    LayoutRect& parent = *t.at("/Parent").rect();
    LayoutRect& child = *t.at("/Parent/Child").rect();
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        scene.set_root_size(c.root);
        apply(parent, c.parent);
        apply(child, c.child);

        expect_near(child.size(), c.size, "size");
        expect_near(child.world_position(), c.world_position, "world position");
        LayoutRect::Frame f = LayoutRect::frame_of(child.object());
        const std::array<Vec2, 4> local = {f.min, f.min + Vec2{f.size.x, 0}, f.min + f.size,
                                           f.min + Vec2{0, f.size.y}};
        for (int i = 0; i < 4; ++i)
            expect_near(f.to_world.apply(local[i]), c.corners[i], "corner " + std::to_string(i));
        expect_near(child.world_scale(), c.world_scale, "world scale");
        EXPECT_NEAR(child.world_rotation(), c.world_rotation, 1e-4);

        // Inside is judged in the turned rectangle: its centre is in, a point just past a
        // corner along the diagonal is out.
        Vec2 centre = (c.corners[0] + c.corners[2]) * 0.5f;
        EXPECT_TRUE(child.contains_world(centre));
        EXPECT_FALSE(child.contains_world(c.corners[0] + (c.corners[0] - centre) * 0.05f));

        // Setting a world position under the turned, scaled parent lands exactly there.
        Vec2 before = child.world_position();
        child.set_world_position(c.corners[2]);
        expect_near(child.world_position(), c.corners[2], "set world position");
        child.set_world_position(before);
        expect_near(child.world_position(), c.world_position, "world position set back");
    }
}
