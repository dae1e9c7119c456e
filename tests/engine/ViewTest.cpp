// The drawn view from scripts and the window: taps, touches that press or drag, the mouse wheel,
// screenshots, orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>

#include <SDL.h>

#include <vector>

#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "engine/Window.h"
#include "platform/Scene.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "support/ImageFixtures.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// A 400 x 200 button centred at (540, 960) of the 1080 x 1920 root, which the default screen
// shows pixel for pixel; a scroll view in the top part.
const char* kScene = R"({"objects": [
  {"name": "Button", "rect": {"size_delta": [400.0, 200.0]},
   "components": [{"type": "ImageView", "colour": "#1E5BC6"}, {"type": "Counter"},
                  {"type": "Control", "bindings": [{"target": "/Button", "type": "Counter", "op": "Add", "arg": 1}]}]},
  {"name": "Viewport", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0],
                                "size_delta": [0.0, 600.0]},
   "components": [{"type": "ScrollView", "content": "/Viewport/Content", "viewport": "/Viewport", "horizontal": false}],
   "children": [{"name": "Content", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0],
                                             "size_delta": [0.0, 2000.0]},
                 "components": [{"type": "ImageView", "colour": "#FFFFFF"}]}]}
]})";

int count(TestRuntime& t) { return t.at("/Button").get<Counter>()->count; }

}  // namespace

TEST(View, TapPressesTheControlUnderThePointOnly) {
    TestRuntime t;
    t.load(kScene);
    Outcome r = t.play("tap 540 960\ntap 700 1050\ntap 900 960\ntap 540 1200\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(count(t), 2);  // the centre and a point inside; not beside or below
    auto lines = t.log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "I: tap 900 960: no control there"), lines.end());
}

TEST(View, TouchesPressWhenStillAndScrollWhenDragged) {
    TestRuntime t;
    t.load(kScene);
    // Screen pixels of touches have their origin at the bottom-left: y 960 is the middle.
    Outcome r = t.play(
                    "touch began 1 540 960\nframes 1\ntouch ended 1 545 958\nframes 1\n"
                    "touch began 2 540 960\nframes 1\ntouch moved 2 540 700\nframes 1\ntouch ended 2 540 700\nframes 1\n"
                    "touch began 3 540 1700\nframes 1\ntouch moved 3 540 1900\nframes 1\ntouch ended 3 540 1900\nframes 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(count(t), 1);  // the finger that moved away pressed nothing
    auto* content = t.at("/Viewport/Content").get<platform::LayoutRect>();
    EXPECT_NEAR(content->position.y, 200.0f, 1.0f);  // dragged up by 200 pixels
}

TEST(View, TheMouseWheelScrollsAsDesktopProgramsDo) {
    // One wheel event as SDL delivers it: whole notches in x, y and their precise copies;
    // y positive away from the user.
    struct Wheel {
        float x, y;
        Uint32 direction;
        int mouse_x, mouse_y;  // window points
    };
    auto event = [](const Wheel& w) {
        SDL_MouseWheelEvent e{};
        e.type = SDL_MOUSEWHEEL;
        e.x = static_cast<Sint32>(w.x);
        e.y = static_cast<Sint32>(w.y);
        e.preciseX = w.x;
        e.preciseY = w.y;
        e.direction = w.direction;
        e.mouseX = w.mouse_x;
        e.mouseY = w.mouse_y;
        return e;
    };
    constexpr Uint32 kNormal = SDL_MOUSEWHEEL_NORMAL, kFlipped = SDL_MOUSEWHEEL_FLIPPED;
    struct Case {
        const char* what;
        std::vector<Wheel> wheels;
        float scale;  // screen pixels per window point
        float moved_up;  // how far the content ends above its start
    };
    const Case cases[] = {
        {"towards the user: what is below comes up", {{0, -1, kNormal, 540, 300}}, 1, 120},
        {"natural scrolling: the fingers went up, SDL says towards the user and flipped",
         {{0, -1, kFlipped, 540, 300}}, 1, 120},
        {"three down, one back up", {{0, -3, kNormal, 540, 300}, {0, 1, kNormal, 540, 300}}, 1, 240},
        {"away from the user at the top: nothing is above", {{0, 1, kNormal, 540, 300}}, 1, 0},
        {"half a notch of a smooth wheel", {{0, -0.5f, kNormal, 540, 300}}, 1, 60},
        {"over the button, outside the scroll view", {{0, -1, kNormal, 540, 960}}, 1, 0},
        {"a high-density window: its points are half the pixels", {{0, -1, kNormal, 270, 150}}, 2, 120},
        {"a high-density window, the pointer below the view", {{0, -1, kNormal, 270, 480}}, 2, 0},
        {"sideways on a view that scrolls only up and down", {{1, 0, kNormal, 540, 300}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        t.load(kScene);
        engine::View view(t.runtime);
        view.draw(false);
        auto* content = t.at("/Viewport/Content").get<platform::LayoutRect>();
        const platform::Vec3 start = content->position;
        for (const Wheel& w : c.wheels) {
            SDL_MouseWheelEvent e = event(w);
            engine::route_wheel(view, t.runtime.scene(), e, c.scale, c.scale);
        }
        EXPECT_NEAR(content->position.y - start.y, c.moved_up, 0.01f);
        EXPECT_NEAR(content->position.x, start.x, 0.01f);
    }
    // Sideways, where the view scrolls that way: a turn to the right shows what is right of it.
    TestRuntime t;
    t.load(kScene);
    t.at("/Viewport").get<platform::ScrollView>()->horizontal = true;
    auto* content = t.at("/Viewport/Content").get<platform::LayoutRect>();
    content->size_delta = {1000, 2000};  // 1000 wider than the view
    engine::View view(t.runtime);
    view.draw(false);
    t.at("/Viewport").get<platform::ScrollView>()->clamp();
    const float x = content->world_position().x;
    SDL_MouseWheelEvent right = event({1, 0, kNormal, 540, 300});
    engine::route_wheel(view, t.runtime.scene(), right, 1, 1);
    EXPECT_NEAR(content->world_position().x - x, -120, 0.01f);
    SDL_MouseWheelEvent left = event({-2, 0, kNormal, 540, 300});
    engine::route_wheel(view, t.runtime.scene(), left, 1, 1);
    EXPECT_NEAR(content->world_position().x - x, 120, 0.01f);
}

TEST(View, AFingerLetsGoOfAControlOrScrollViewThatLeftTheScene) {
    TestRuntime t;
    // The button and the scroll view of kScene under one overlay, which a tutorial dismissal
    // destroys.
    t.load(R"({"objects": [
  {"name": "Overlay", "children": [
    {"name": "Button", "rect": {"size_delta": [400.0, 200.0]},
     "components": [{"type": "ImageView"}, {"type": "Counter"},
                    {"type": "Control", "bindings": [{"target": "/Overlay/Button", "type": "Counter", "op": "Add", "arg": 1}]}]},
    {"name": "Viewport", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0],
                                  "size_delta": [0.0, 600.0]},
     "components": [{"type": "ScrollView", "content": "/Overlay/Viewport/Content", "viewport": "/Overlay/Viewport"}],
     "children": [{"name": "Content", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0],
                                               "size_delta": [0.0, 2000.0]}}]}]},
  {"name": "Tutorials", "components": [{"type": "TutorialManager", "Tutorial1": "/Overlay"}]}
]})");
    // One finger holds the button, another is on the scroll view; the overlay goes; then the
    // first finger lifts and the second drags. Holding on to either would read freed memory,
    // which a memory checker (valgrind, a sanitizer build) reports.
    Outcome r = t.play("touch began 1 540 960\ntouch began 2 540 1700\nframes 1\n"
                       "call /Tutorials TutorialManager.tut1\nframes 1\n"
                       "touch ended 1 540 960\nframes 1\n"
                       "touch moved 2 540 1900\nframes 1\ntouch ended 2 540 1900\nframes 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(t.runtime.scene().at("/Overlay"), nullptr);
}

TEST(View, ScreenshotsTakeTheScreensShapeAndNeedAPngName) {
    TestRuntime t;
    t.load(kScene);
    auto dir = make_temp_dir("view");
    std::string portrait = (dir / "p.png").string(), landscape = (dir / "l.png").string();
    Outcome r = t.play("screenshot " + portrait + "\norientation landscape_left\nframes 1\nscreenshot " + landscape + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_file(portrait).substr(16, 8), std::string("\0\0\x04\x38\0\0\x07\x80", 8));   // 1080 x 1920
    EXPECT_EQ(read_file(landscape).substr(16, 8), std::string("\0\0\x07\x80\0\0\x04\x38", 8));  // 1920 x 1080
    auto root = t.runtime.scene().root_size();
    EXPECT_EQ(root.x, 1920.0f);
    EXPECT_EQ(root.y, 1080.0f);

    Outcome bad = t.play("screenshot " + (dir / "shot.jpg").string() + "\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("script:1: screenshot needs a .png file name"), std::string::npos) << bad.err;
    std::filesystem::remove_all(dir);
}

TEST(View, ScreenshotsShowBuiltInImagesDecodedByTheImageCache) {
    TestRuntime t;
    write_file(t.builtins / "page.png", png_image(8, 8, {200, 30, 40, 255}));
    t.load(R"({"objects": [{"name": "Page", "rect": {"size_delta": [400.0, 400.0]},
                            "components": [{"type": "ImageView", "image": "page"}]}]})");
    auto dir = make_temp_dir("view-image");
    std::string shot = (dir / "page.png").string();
    Outcome r = t.play("screenshot " + shot + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Read the shot back through the same cache the app draws with.
    write_file(t.builtins / "shot.png", read_file(shot));
    std::string error;
    platform::Image image = t.runtime.services().resources->image("shot", error);
    ASSERT_TRUE(image) << error;
    engine::ImageCache::Answer a;
    for (int k = 0; k < 200 && a.state == engine::ImageCache::State::Pending; ++k) {
        a = t.runtime.image_cache().request(image);
        t.runtime.frame();
    }
    ASSERT_EQ(a.state, engine::ImageCache::State::Ready) << a.reason;
    auto at = [&](int x, int y) {
        const unsigned char* p = a.pixels->rgba.get() + (static_cast<std::size_t>(y) * a.pixels->width + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(540, 960), (std::array<int, 3>{200, 30, 40}));   // the page, in the middle
    EXPECT_EQ(at(100, 960), (std::array<int, 3>{0xF5, 0xF7, 0xFA}));  // the background beside it
    std::filesystem::remove_all(dir);
}

TEST(View, PrefetchDecodesAheadButNotWhatIsAlreadyOnScreen) {
    TestRuntime t;
    write_file(t.builtins / "shown.png", png_image(8, 8, {10, 20, 30, 255}));
    write_file(t.builtins / "next.png", png_image(8, 8, {40, 50, 60, 255}));
    t.load(R"({"objects": [{"name": "Page", "rect": {"size_delta": [400.0, 400.0]},
                            "components": [{"type": "ImageView", "image": "shown"}]}]})");
    engine::ImageCache& cache = t.runtime.image_cache();
    std::string error;
    platform::Image shown = t.runtime.services().resources->image("shown", error);
    platform::Image next = t.runtime.services().resources->image("next", error);
    ASSERT_TRUE(shown && next) << error;

    engine::View view(t.runtime);
    view.draw(true);  // the shown page is decoded once and made a texture
    const std::size_t after_draw = cache.decodes_started();
    EXPECT_EQ(after_draw, 1u);

    platform::ImagePrefetch& prefetch = *t.runtime.services().prefetch;
    prefetch.prefetch(shown);
    prefetch.prefetch(next);
    prefetch.prefetch(next);
    EXPECT_EQ(cache.decodes_started(), after_draw);  // asked for, started with the next frame
    t.runtime.frame();
    t.runtime.idle(60);
    EXPECT_EQ(cache.decodes_started(), after_draw + 1);  // only the next page, once
    EXPECT_EQ(cache.request(next).state, engine::ImageCache::State::Ready);
}

TEST(View, PagesAskedForAheadGetTheirTexturesInSpareFramesAndKeepThem) {
    TestRuntime t;
    write_file(t.builtins / "shown.png", png_image(8, 8, {10, 20, 30, 255}));
    write_file(t.builtins / "next.png", png_image(8, 8, {40, 50, 60, 255}));
    t.load(R"({"objects": [{"name": "Page", "rect": {"size_delta": [400.0, 400.0]},
                            "components": [{"type": "ImageView", "image": "shown"}]}]})");
    std::string error;
    platform::Image next = t.runtime.services().resources->image("next", error);
    ASSERT_TRUE(next) << error;
    engine::View view(t.runtime);
    view.draw(true);
    t.runtime.services().prefetch->prefetch(next);
    t.runtime.frame();  // starts the decode
    t.runtime.idle(60);
    EXPECT_FALSE(view.renderer().has_texture(next));
    view.draw(false);  // spare time after the frame makes the texture
    EXPECT_TRUE(view.renderer().has_texture(next));
    EXPECT_EQ(t.runtime.image_cache().images_held(), 0u);  // pixels let go once made textures
    for (int k = 0; k < 60; ++k) view.draw(false);
    EXPECT_TRUE(view.renderer().has_texture(next));  // kept until drawn, not dropped as idle
}
