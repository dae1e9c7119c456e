// Drawing on the software surface: what lands on which pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Renderer.h"
#include "engine/SceneFile.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// 216 x 384 pixels show the 1080 x 1920 root at a fifth of its size.
const char* kScene = R"({"objects": [
  {"name": "Red", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                           "position": [100.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
   "components": [{"type": "ImageView", "colour": "#FF0000"}]},
  {"name": "Tinted", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                              "position": [400.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
   "components": [{"type": "ImageView", "image": "white", "colour": "#00FF00"}]},
  {"name": "Half", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                            "position": [700.0, 100.0, 0.0], "size_delta": [300.0, 200.0]},
   "components": [{"type": "ImageView", "colour": "#0000FF", "fill": 0.5}]},
  {"name": "Viewport", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                                "position": [100.0, 600.0, 0.0], "size_delta": [400.0, 400.0]},
   "components": [{"type": "ScrollView", "content": "/Viewport/Content", "viewport": "/Viewport"}],
   "children": [{"name": "Content", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [0.0, 1.0], "pivot": [0.0, 1.0],
                                             "size_delta": [400.0, 1400.0]},
                 "components": [{"type": "ImageView", "colour": "#000000"}]}]},
  {"name": "Formula", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                               "position": [100.0, 1300.0, 0.0], "size_delta": [900.0, 400.0]},
   "components": [{"type": "TextLabel", "text": "x<sub>x</sub>", "font_size": 200.0, "colour": "#000000"}]}
]})";

std::uint32_t rgba(unsigned hex) { return (hex << 8) | 0xFF; }

// The lowest row with dark ink between columns x0 and x1, in the top third (the formula).
int lowest_ink(engine::Renderer& r, int x0, int x1) {
    int lowest = -1;
    for (int y = 0; y < r.height() / 3; ++y)
        for (int x = x0; x < x1; ++x)
            if ((r.pixel(x, y) >> 24) < 0x60) lowest = y;
    return lowest;
}

}  // namespace

TEST(Renderer, DrawsRectanglesTintsFillsClipsAndLowersSubscripts) {
    TestRuntime t;
    write_file(t.builtins / "white.png", png_header(4, 4));
    auto& scene = t.load(kScene);
    std::string error;
    auto r = engine::Renderer::headless(216, 384, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
    ASSERT_NE(r, nullptr) << error;
    auto white = std::make_shared<engine::Pixels>();
    white->width = white->height = 4;
    white->rgba.reset(new unsigned char[64]);
    std::fill_n(white->rgba.get(), 64, 255);
    r->set_pixel_source({[&](const platform::Image&) { return white; }, nullptr});
    r->draw(scene);
    const std::uint32_t bg = rgba(0xF5F7FA);

    // World (x, y) up from the bottom-left lands at pixel (x / 5, 384 - y / 5).
    EXPECT_EQ(r->pixel(40, 384 - 40), rgba(0xFF0000));  // inside Red
    EXPECT_EQ(r->pixel(70, 384 - 40), bg);              // between Red and Tinted
    EXPECT_EQ(r->pixel(100, 384 - 40), rgba(0x00FF00));  // a white image tinted green
    EXPECT_EQ(r->image_textures(), 1u);
    EXPECT_EQ(r->pixel(150, 384 - 40), rgba(0x0000FF));  // the filled half of Half
    EXPECT_EQ(r->pixel(190, 384 - 40), bg);              // the unfilled half

    // The content is 1400 high and starts at the viewport's top: it shows inside only.
    EXPECT_EQ(r->pixel(60, 384 - 160), rgba(0x000000));
    EXPECT_EQ(r->pixel(60, 384 - 205), bg);  // above the viewport
    EXPECT_EQ(r->pixel(60, 384 - 115), bg);  // below it

    // The subscript "x" reaches lower than the base "x".
    int base = lowest_ink(*r, 20, 40), sub = lowest_ink(*r, 42, 70);
    ASSERT_GT(base, 0);
    EXPECT_GT(sub, base + 2);

    std::string png = (t.builtins / "shot.png").string();
    if (const char* keep = std::getenv("PROVIM_KEEP_SHOT")) png = keep;
    ASSERT_TRUE(r->save_png(png, error)) << error;
    EXPECT_EQ(read_file(png).substr(1, 3), "PNG");
}

TEST(Renderer, HitTestingFindsTheControlUnderThePointThroughItsLabel) {
    TestRuntime t;
    auto& scene = t.load(R"({"objects": [
      {"name": "Button", "rect": {"position": [0.0, 0.0, 0.0], "size_delta": [400.0, 200.0]},
       "components": [{"type": "ImageView"}, {"type": "Control"}],
       "children": [{"name": "Label", "rect": {"size_delta": [300.0, 100.0]},
                     "components": [{"type": "TextLabel", "text": "Fillo"}]}]},
      {"name": "Cover", "active": false, "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
       "components": [{"type": "ImageView", "colour": "#00000080"}]}
    ]})");
    std::string error;
    auto r = engine::Renderer::headless(540, 960, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
    ASSERT_NE(r, nullptr) << error;
    r->draw(scene);
    auto* button = t.at("/Button").get<platform::Control>();
    EXPECT_EQ(r->control_at(scene, {270, 480}), button);  // on the label: reaches the button
    EXPECT_EQ(r->control_at(scene, {270 + 90, 480}), button);
    EXPECT_EQ(r->control_at(scene, {270 + 110, 480}), nullptr);  // beside it
    t.at("/Cover").set_active(true);  // an overlay on top takes the press
    EXPECT_EQ(r->control_at(scene, {270, 480}), nullptr);
    t.at("/Cover").set_active(false);

    // A hit test maps the screen as it is now, not as the last frame drawn saw it.
    r->resize(1080, 1920);
    EXPECT_EQ(r->control_at(scene, {540 + 180, 960}), button);
    EXPECT_EQ(r->control_at(scene, {540 + 220, 960}), nullptr);
    EXPECT_FLOAT_EQ(r->scale(), 1.0f);
}

// An opaque panel over the whole screen hides what was drawn before it: that is not painted,
// yet its textures are still asked for, and a panel that does not hide everything (translucent,
// short of an edge, cut by a viewport) changes nothing.
TEST(Renderer, WhatAnOpaqueFullScreenPanelCoversLooksTheSameUnpainted) {
    const std::string below = R"(
      {"name": "Menu", "rect": {"position": [0.0, 800.0, 0.0], "size_delta": [600.0, 300.0]},
       "components": [{"type": "ImageView", "image": "white", "colour": "#FF8800", "corner_radius": 40.0}],
       "children": [{"name": "Label", "rect": {"size_delta": [500.0, 100.0]},
                     "components": [{"type": "TextLabel", "text": "Mësime", "font_size": 80.0}]}]},)";
    auto panel = [](const char* anchor_max, const char* colour, int grow) {
        return R"({"name": "Panel", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": )" + std::string(anchor_max) +
               R"(, "size_delta": [0.0, )" + std::to_string(grow) +
               R"(]}, "components": [{"type": "ImageView", "colour": ")" + colour + R"("}],
       "children": [{"name": "Card", "rect": {"position": [0.0, 100.0, 0.0], "size_delta": [700.0, 400.0]},
                     "components": [{"type": "ImageView", "colour": "#2563EB80", "corner_radius": 30.0}]}]})";
    };
    struct Case {
        const char* what;
        std::string top;  // drawn over the menu
        bool covers;
    };
    const Case cases[] = {
        {"opaque over all", panel("[1.0, 1.0]", "#FFFFFF", 0), true},
        {"translucent", panel("[1.0, 1.0]", "#FFFFFFF0", 0), false},
        {"short of the top", panel("[1.0, 0.9]", "#FFFFFF", 0), false},
        {"cut by a viewport", R"({"name": "Viewport", "rect": {"anchor_min": [0.0, 0.0],
           "anchor_max": [1.0, 0.5], "pivot": [0.5, 0.0], "size_delta": [0.0, 0.0]},
           "components": [{"type": "ScrollView", "content": "/Viewport/Panel", "viewport": "/Viewport"}],
           "children": [)" + panel("[1.0, 1.0]", "#FFFFFF", 2000) + "]}",
         false},
    };
    auto white = std::make_shared<engine::Pixels>();
    white->width = white->height = 4;
    white->rgba.reset(new unsigned char[64]);
    std::fill_n(white->rgba.get(), 64, 255);
    // The screen of those objects, drawn twice (the second frame has every texture).
    auto shown = [&](TestRuntime& t, const std::string& objects, bool skip) {
        write_file(t.builtins / "white.png", png_header(4, 4));
        auto& scene = t.load(R"({"objects": [)" + objects + "]}");
        std::string error;
        auto r = engine::Renderer::headless(216, 384, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
        EXPECT_NE(r, nullptr) << error;
        r->set_skip_covered(skip);
        r->set_pixel_source({[&](const platform::Image&) { return white; }, nullptr});
        r->draw(scene);
        r->draw(scene);
        return r;
    };
    auto differing = [](engine::Renderer& a, engine::Renderer& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t1, t2, t3;
        auto skipping = shown(t1, below + c.top, true), painting = shown(t2, below + c.top, false);
        auto alone = shown(t3, c.top, false);
        ASSERT_TRUE(skipping && painting && alone);
        EXPECT_EQ(differing(*skipping, *painting), 0);
        EXPECT_EQ(skipping->image_textures(), 1u);  // the menu's image, covered or not
        EXPECT_EQ(differing(*painting, *alone) == 0, c.covers);  // the case shows what it claims
    }
}

// Rows scrolled out of their list's view make neither shapes nor words, and the screen is the one
// the rows in view alone give.
TEST(Renderer, RowsOutOfTheirListsViewCostNothingAndChangeNothing) {
    auto scene_of = [](int rows) {
        std::string children;
        for (int i = 0; i < rows; ++i)
            children += std::string(i ? "," : "") + R"({"name": "Row)" + std::to_string(i) +
                        R"(", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [0.0, 1.0], "pivot": [0.0, 1.0],
                "position": [10.0, )" + std::to_string(-10 - 150 * i) + R"(, 0.0], "size_delta": [380.0, 130.0]},
                "components": [{"type": "ImageView", "colour": "#)" + (i % 2 ? "2563EB" : "16A34A") +
                        R"(", "corner_radius": )" + std::to_string(10 + i) + R"(.0}],
                "children": [{"name": "Title", "rect": {"size_delta": [300.0, 80.0]},
                  "components": [{"type": "TextLabel", "text": "Mësimi )" + std::to_string(i) +
                        R"( · ekuacionet", "font_size": 40.0}]}]})";
        return R"({"objects": [{"name": "Viewport", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0],
            "pivot": [0.0, 0.0], "position": [100.0, 600.0, 0.0], "size_delta": [400.0, 400.0]},
          "components": [{"type": "ScrollView", "content": "/Viewport/Content", "viewport": "/Viewport"}],
          "children": [{"name": "Content", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [0.0, 1.0],
            "pivot": [0.0, 1.0], "size_delta": [400.0, )" + std::to_string(150 * rows + 20) + R"(]},
            "children": [)" + children + "]}]}]}";
    };
    auto drawn = [](TestRuntime& t, const std::string& text) {
        auto& scene = t.load(text);
        std::string error;
        auto r = engine::Renderer::headless(216, 384, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
        EXPECT_NE(r, nullptr) << error;
        if (r) r->draw(scene);
        return r;
    };
    TestRuntime many, few;
    auto all = drawn(many, scene_of(200)), seen = drawn(few, scene_of(3));
    ASSERT_TRUE(all && seen);
    // Three rows show in the 400-unit view: their three shapes, not two hundred.
    EXPECT_EQ(all->shapes_kept(), seen->shapes_kept());
    EXPECT_LE(all->shapes_kept(), 3u);
    int differing = 0;
    for (int y = 0; y < all->height(); ++y)
        for (int x = 0; x < all->width(); ++x) differing += all->pixel(x, y) != seen->pixel(x, y);
    EXPECT_EQ(differing, 0);
}
