// Rounded shapes drawn from their cached pieces land on exactly the pixels the geometry path
// gives them, and the pieces stay within their bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/RoundedShapes.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// The screen is 540 x 960 pixels for the 1080 x 1920 root: one pixel is two units, so the
// shapes below are given in pixels (x, y up from the bottom-left) and fall on halves exactly.
struct Shape {
    float x, y, w, h, radius;
    const char* colour;
    float fill = 1;
};

std::string number(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", static_cast<double>(v) * 2);
    return b;
}

std::string image_view(const std::string& name, const Shape& s) {
    return R"({"name": ")" + name + R"(", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0],
      "pivot": [0.0, 0.0], "position": [)" +
           number(s.x) + ", " + number(s.y) + R"(, 0.0], "size_delta": [)" + number(s.w) + ", " + number(s.h) +
           R"(]}, "components": [{"type": "ImageView", "colour": ")" + s.colour + R"(", "corner_radius": )" +
           number(s.radius) + R"(, "fill": )" + std::to_string(s.fill) + "}]}";
}

std::string scene_text() {
    std::vector<Shape> shapes;
    // Every radius on odd and even sizes, opaque and translucent, at quarter-pixel offsets.
    const float radii[] = {0, 1, 2.5f, 12, -1, -3};  // -1: half the height; -3: three times that
    const char* colours[] = {"#3366CC", "#CC336680"};
    int n = 0;
    for (float r : radii)
        for (int odd = 0; odd < 2; ++odd)
            for (const char* c : colours) {
                const float w = odd ? 41 : 40, h = odd ? 27 : 26;
                const float x = 10 + static_cast<float>(n % 8) * 64 + 0.25f * static_cast<float>(n % 4);
                const float y = 900 - static_cast<float>(n / 8) * 50 - 0.25f * static_cast<float>((n / 2) % 4);
                shapes.push_back({x, y, w, h, r < 0 ? -r * h / 2 : r, c, n % 3 == 2 ? 0.37f : 1});
                ++n;
            }
    // A page-sized card, of which only the corners are rasterised.
    shapes.push_back({30.5f, 60.25f, 401, 331, 21.5f, "#FDE68A"});
    // A card with a translucent press mark and an outline on top; a thin pill.
    shapes.push_back({20.5f, 500.25f, 301, 121, 12, "#FFFFFF"});
    shapes.push_back({20.5f, 500.25f, 301, 121, 12, "#0000001F"});
    shapes.push_back({40.75f, 520.5f, 120, 60, 8, "#22C55E"});
    shapes.push_back({44.75f, 524.5f, 112, 52, 6, "#FFFFFF"});
    shapes.push_back({340.3f, 560.6f, 180, 5, 2.5f, "#E5E7EB"});
    // Partly off the left, the right and the bottom of the screen.
    shapes.push_back({-10.6f, 400.4f, 60, 40, 12, "#F59E0B"});
    shapes.push_back({500.4f, 400.4f, 60, 40, 12, "#F59E0BC0"});
    shapes.push_back({200.2f, -15.3f, 90, 41, 20.5f, "#111827"});

    std::string objects;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        objects += (i ? ",\n" : "") + image_view("S" + std::to_string(i), shapes[i]);
    // A slider's track and fill, and a card cut by a scroll view's viewport.
    objects += R"(,
      {"name": "Slider", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                                  "position": [80.5, 601.0, 0.0], "size_delta": [601.0, 23.0]},
       "components": [{"type": "ProgressSlider", "min": 0.0, "max": 10.0, "value": 3.7,
                       "track_colour": "#D1D5DB", "fill_colour": "#2563EB"}]},
      {"name": "Viewport", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                                    "position": [700.0, 100.0, 0.0], "size_delta": [300.0, 301.0]},
       "components": [{"type": "ScrollView", "content": "/Viewport/Content", "viewport": "/Viewport"}],
       "children": [{"name": "Content", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [0.0, 1.0],
                                                 "pivot": [0.0, 1.0], "position": [21.0, 61.0, 0.0],
                                                 "size_delta": [259.0, 500.0]},
                     "components": [{"type": "ImageView", "colour": "#7C3AED", "corner_radius": 40.0}]}]})";
    return R"({"objects": [)" + objects + "]}";
}

std::unique_ptr<engine::Renderer> screen(TestRuntime& t) {
    std::string error;
    auto r = engine::Renderer::headless(540, 960, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
    EXPECT_NE(r, nullptr) << error;
    return r;
}

// The first pixel where the two screens differ, or "" when none does.
std::string first_difference(engine::Renderer& a, engine::Renderer& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                char s[96];
                std::snprintf(s, sizeof s, "(%d, %d): %08X against %08X", x, y, a.pixel(x, y), b.pixel(x, y));
                return s;
            }
    return "";
}

}  // namespace

TEST(RoundedShapes, PiecesDrawThePixelsOfTheGeometryPathFirstTimeAndFromTheCache) {
    TestRuntime t;
    auto& scene = t.load(scene_text());
    auto pieces = screen(t), geometry = screen(t);
    ASSERT_TRUE(pieces && geometry);
    geometry->set_shape_pieces(false);
    geometry->draw(scene);
    EXPECT_EQ(geometry->shapes_kept(), 0u);

    pieces->draw(scene);
    EXPECT_GT(pieces->shapes_kept(), 20u);  // the rounded ones, made this frame
    EXPECT_EQ(first_difference(*pieces, *geometry), "");
    const std::size_t kept = pieces->shapes_kept();
    pieces->draw(scene);
    EXPECT_EQ(pieces->shapes_kept(), kept);  // all from the cache
    EXPECT_EQ(first_difference(*pieces, *geometry), "");

    // Held down, a rounded control shows a translucent mark of the same shape.
    auto& held = t.at("/S24").add<platform::Control>();
    pieces->set_held(&held);
    geometry->set_held(&held);
    pieces->draw(scene);
    geometry->draw(scene);
    EXPECT_EQ(first_difference(*pieces, *geometry), "");
}

TEST(RoundedShapes, KeepWithinTheirBoundsAndDrawTheSamePixelsBeyondThem) {
    TestRuntime t;
    auto& scene = t.load(scene_text());
    auto pieces = screen(t), geometry = screen(t);
    ASSERT_TRUE(pieces && geometry);
    geometry->set_shape_pieces(false);
    geometry->draw(scene);

    // Fewer shapes than a frame has: the oldest go as new ones come, within the frame too.
    pieces->set_shape_bounds(4, 8u << 20);
    for (int frame = 0; frame < 2; ++frame) {
        pieces->draw(scene);
        EXPECT_EQ(pieces->shapes_kept(), 4u);
        EXPECT_EQ(first_difference(*pieces, *geometry), "");
    }
    // A small byte budget: the large card and the viewport's card (over a quarter of it) are
    // drawn through the geometry path.
    pieces->set_shape_bounds(100, 40u << 10);
    EXPECT_LE(pieces->shape_bytes(), 40u << 10);
    for (int frame = 0; frame < 2; ++frame) {
        pieces->draw(scene);
        EXPECT_LE(pieces->shape_bytes(), 40u << 10);
        EXPECT_GT(pieces->shapes_kept(), 10u);
        EXPECT_EQ(first_difference(*pieces, *geometry), "");
    }
    // Gone with a new screen: the textures went with the software renderer.
    pieces->resize(270, 480);
    EXPECT_EQ(pieces->shapes_kept(), 0u);
}
