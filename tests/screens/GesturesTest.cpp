// Touch gestures through the real runtime and its touch input: the pinch measured against its own
// beginning, held by one bound at a time, and the image sized from it every frame; the swipe
// threshold fixed at start with strict comparisons, one finger only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/LayoutRect.h"
#include "screens/PinchZoom.h"
#include "screens/SwipeManager.h"
#include "support/TestRuntime.h"

using platform::TouchPhase;
using platform::Vec2;
using namespace testing_support;

namespace {

constexpr float base = 600;  // the scroll view's width

std::string vec(Vec2 v) { return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]"; }

// A scroll view 600 wide and a page image under PinchZoom.
struct PinchScene {
    TestRuntime t;
    PinchZoom* zoom = nullptr;
    platform::LayoutRect* image = nullptr;

    explicit PinchScene(float targetSize, Vec2 image_size = {400, 600}) {
        t.load(R"({"objects": [
  {"name": "Scroll", "rect": {"size_delta": [600.0, 1000.0]}},
  {"name": "Page", "rect": {"size_delta": )" + vec(image_size) + R"(}},
  {"name": "Zoom", "components": [{"type": "PinchZoom", "targetSize": )" + std::to_string(targetSize) +
               R"(, "Image": "/Page", "ScorllView": "/Scroll"}]}
]})");
        zoom = t.at("/Zoom").get<PinchZoom>();
        image = t.at("/Page").rect();
    }

    // One frame with the two fingers at `a` and `b` (began on the first call, moved after).
    void fingers(Vec2 a, Vec2 b) {
        const TouchPhase p = down_ ? TouchPhase::Moved : TouchPhase::Began;
        down_ = true;
        t.runtime.touch_input().push({1, a, p});
        t.runtime.touch_input().push({2, b, p});
        frame();
    }
    void lift(Vec2 a, Vec2 b) {
        t.runtime.touch_input().push({1, a, TouchPhase::Ended});
        t.runtime.touch_input().push({2, b, TouchPhase::Ended});
        down_ = false;
        frame();  // seen ending: still two touches
        frame();  // gone
    }
    void frame() {
        t.runtime.frame();
        const Vec2 s = image->size_delta;
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << s.x << " x " << s.y;
        EXPECT_TRUE(std::isfinite(zoom->targetSize));
    }
    Vec2 size() const { return image->size_delta; }

private:
    bool down_ = false;
};

// A horizontal pinch between x = 100 and x = 100 + d.
Vec2 left() { return {100, 500}; }
Vec2 right(float d) { return {100 + d, 500}; }

}  // namespace

TEST(PinchZoom, APinchIsMeasuredAgainstItsOwnBeginningAndHeldByOneBound) {
    struct Case {
        float start;                  // targetSize from the scene
        float from;                   // finger distance when the pinch begins
        std::vector<float> distances; // later frames of the same pinch
        float expected;               // targetSize at the end
    };
    const Case cases[] = {
        {1, 200, {400}, 0.5f},
        {1, 200, {300, 400}, 0.5f},   // the way there does not matter
        {1, 200, {50}, 3},            // 4, held at MaxZoom
        {1, 200, {250, 100}, 2},      // closing back past the start
        {1, 200, {50, 100}, 2},       // held at 3 on the way: the bound is not remembered
        {0.3f, 200, {400}, 0.2f},     // 0.15, held at MinZoom
        {0, 200, {400}, 0.2f},        // z stays 0: MinZoom while apart...
        {0, 200, {100}, 0},           // ...and 0 otherwise
        {0, 200, {200}, 0},
        {5, 200, {300}, 5 * 200.0f / 300},    // above MaxZoom, opening: only MinZoom applies
        {0.1f, 200, {150}, 0.1f * 200 / 150}, // below MinZoom, closing: only MaxZoom applies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + ", last distance " + std::to_string(c.distances.back()));
        PinchScene s(c.start);
        s.fingers(left(), right(c.from));
        EXPECT_EQ(s.zoom->lastDistance, c.from);
        EXPECT_EQ(s.zoom->currentOrthoSize, c.start);
        EXPECT_EQ(s.zoom->targetSize, c.start);  // a beginning changes nothing yet
        for (float d : c.distances) {
            s.fingers(left(), right(d));
            EXPECT_EQ(s.zoom->lastDistance, c.from);
            EXPECT_EQ(s.zoom->currentOrthoSize, c.start);
        }
        EXPECT_FLOAT_EQ(s.zoom->targetSize, c.expected);
        const float W = base * (c.expected + 1);
        EXPECT_FLOAT_EQ(s.size().x, W);
        EXPECT_FLOAT_EQ(s.size().y, W * 1.5f);  // the aspect of 400 x 600 kept

        // Lifting the fingers ends the pinch; the zoom stays.
        s.lift(left(), right(c.distances.back()));
        EXPECT_EQ(s.zoom->lastDistance, 0);
        EXPECT_EQ(s.zoom->currentOrthoSize, 0);
        EXPECT_FLOAT_EQ(s.zoom->targetSize, c.expected);
    }
}

TEST(PinchZoom, APinchGrowsThePageAboutTheMiddleOfTheViewNotItsCorner) {
    // The page is the content of a scroll view in both directions, scrolled so that its point a
    // quarter of its width from the left and half its height down lies under the view's middle.
    TestRuntime t;
    t.load(R"({"objects": [
  {"name": "Scroll", "rect": {"size_delta": [600.0, 1000.0]},
   "components": [{"type": "ScrollView", "content": "/Scroll/Page", "viewport": "/Scroll", "horizontal": true}],
   "children": [{"name": "Page", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [0.0, 1.0], "pivot": [0.0, 1.0],
                                          "size_delta": [1200.0, 1800.0]}}]},
  {"name": "Zoom", "components": [{"type": "PinchZoom", "targetSize": 1.0, "Image": "/Scroll/Page", "ScorllView": "/Scroll"}]}
]})");
    platform::LayoutRect& page = *t.at("/Scroll/Page").rect();
    const platform::LayoutRect& view = *t.at("/Scroll").rect();
    auto fraction_under_middle = [&] {
        const Vec2 middle = view.world_position();  // the view's pivot is its middle
        const Vec2 top_left = page.world_position();
        return Vec2{(middle.x - top_left.x) / page.width(), (top_left.y - middle.y) / page.height()};
    };
    t.runtime.frame();
    page.set_world_position(view.world_position() + Vec2{-0.25f * 1200, 0.5f * 1800});

    // Fingers closing from 300 to 200 apart: targetSize 1 -> 1.5, the page 1200 -> 1500 wide.
    auto push = [&](float d, TouchPhase phase) {
        t.runtime.touch_input().push({1, {100, 500}, phase});
        t.runtime.touch_input().push({2, {100 + d, 500}, phase});
        t.runtime.frame();
    };
    push(300, TouchPhase::Began);
    const Vec2 before = fraction_under_middle();
    ASSERT_NEAR(before.x, 0.25f, 1e-4f);
    ASSERT_NEAR(before.y, 0.5f, 1e-4f);
    push(200, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(page.width(), 1500.0f);
    const Vec2 after = fraction_under_middle();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
}

TEST(PinchZoom, TheSpecialEndsOfThePinchGiveTheNumbersOfTheRule) {
    // 200 -> 400 from 1: the image 1.5 times the base width; 200 -> 50: 4 times.
    PinchScene open(1);
    open.fingers(left(), right(200));
    open.fingers(left(), right(400));
    EXPECT_EQ(open.zoom->targetSize, 0.5f);
    EXPECT_EQ(open.size().x, 1.5f * base);

    PinchScene close(1);
    close.fingers(left(), right(200));
    close.fingers(left(), right(50));
    EXPECT_EQ(close.zoom->targetSize, PinchZoom::MaxZoom);
    EXPECT_EQ(close.size().x, 4 * base);
}

TEST(PinchZoom, WithoutAPinchTheImageIsSizedEveryFrameFromTheZoom) {
    PinchScene s(0, {400, 600});
    EXPECT_EQ(s.zoom->ZoomingValue, base);
    s.frame();
    EXPECT_EQ(s.size().x, base);  // exactly the base width
    EXPECT_EQ(s.size().y, 900);   // aspect kept
    // The component owns the size: whatever else sets it is undone on the next frame.
    s.image->size_delta = {50, 100};
    s.zoom->targetSize = 1;
    s.frame();
    EXPECT_EQ(s.size().x, 2 * base);
    EXPECT_EQ(s.size().y, 2400);  // the aspect it had then
    // One finger is no pinch.
    s.t.runtime.touch_input().push({1, {10, 10}, TouchPhase::Began});
    s.frame();
    EXPECT_EQ(s.zoom->lastDistance, 0);
    EXPECT_EQ(s.zoom->targetSize, 1);
}

TEST(PinchZoom, FingersAtOneSpotBeginAgainAtFirstAndGiveMaxZoomLater) {
    // Together from the start: no pinch begins until they part; then it begins from there.
    for (bool part : {true, false}) {
        SCOPED_TRACE(part ? "then apart" : "never apart");
        PinchScene s(1);
        for (int i = 0; i < 3; ++i) {
            s.fingers({300, 300}, {300, 300});
            EXPECT_EQ(s.zoom->lastDistance, 0);
            EXPECT_EQ(s.zoom->targetSize, 1);
        }
        if (part) {
            s.fingers(left(), right(200));
            EXPECT_EQ(s.zoom->lastDistance, 200);
            s.fingers(left(), right(400));
            EXPECT_EQ(s.zoom->targetSize, 0.5f);
        }
        EXPECT_EQ(s.size().x, base * (s.zoom->targetSize + 1));
    }
    // Meeting later in a pinch: an infinite quotient, or an undefined one from a zoom of 0.
    for (float start : {1.0f, 0.0f, -0.5f}) {
        SCOPED_TRACE("start " + std::to_string(start));
        PinchScene s(start);
        s.fingers(left(), right(200));
        s.fingers({300, 300}, {300, 300});
        EXPECT_EQ(s.zoom->targetSize, PinchZoom::MaxZoom);
        EXPECT_EQ(s.size().x, 4 * base);
        EXPECT_EQ(s.size().y, 6 * base);
    }
}

TEST(PinchZoom, AnImageWithoutWidthKeepsItsSizeInsteadOfTakingNoNumber) {
    for (Vec2 size : {Vec2{0, 600}, Vec2{0, 0}}) {
        PinchScene s(1, size);
        s.fingers(left(), right(200));
        s.fingers(left(), right(100));
        EXPECT_EQ(s.size(), size);
        EXPECT_EQ(s.zoom->targetSize, 2);  // the pinch itself goes on
    }
}

TEST(PinchZoom, AdjustPanSpeedScalesUpToTheStandardSizeOnly) {
    struct Case {
        const char* arg;
        float expected;
    };
    for (const Case& c : {Case{"0.72", 0.5f}, Case{"1.44", 1}, Case{"2.88", 1}, Case{"0", 0}}) {
        PinchScene s(0);
        EXPECT_EQ(s.zoom->panSpeedAdjustment, 1);
        ASSERT_EQ(s.t.play(std::string("call /Zoom PinchZoom.AdjustPanSpeed ") + c.arg + "\n").code, 0);
        EXPECT_FLOAT_EQ(s.zoom->panSpeedAdjustment, c.expected) << c.arg;
    }
}

TEST(PinchZoom, UnsetReferencesAreToldOnce) {
    TestRuntime t;
    t.load(R"({"objects": [{"name": "Zoom", "components": [{"type": "PinchZoom"}]}]})");
    t.runtime.frame();
    t.runtime.frame();
    EXPECT_EQ(t.log_lines(), (std::vector<std::string>{"W: PinchZoom.created: ScorllView is not set",
                                                       "W: PinchZoom.frame: Image is not set"}));
}

namespace {

// A swipe controller with the states "rest", "menu-left" and "menu-right".
struct SwipeScene {
    TestRuntime t;
    SwipeManager* swipe = nullptr;
    platform::AnimationController* anime = nullptr;

    explicit SwipeScene(bool with_anime = true) {
        t.load(std::string(R"({"objects": [
  {"name": "Panels", "components": [{"type": "AnimationController", "states": [{"name": "rest"},
     {"name": "menu-left", "length": 0.5}, {"name": "menu-right", "length": 0.5}]}]},
  {"name": "Swipe", "components": [{"type": "SwipeManager")") +
               (with_anime ? R"(, "Anime": "/Panels")" : "") + "}]}]}");
        swipe = t.at("/Swipe").get<SwipeManager>();
        anime = t.at("/Panels").get<platform::AnimationController>();
        t.runtime.frame();  // started
    }
    void event(int id, TouchPhase p, Vec2 at) { t.runtime.touch_input().push({id, at, p}); }
    // One finger from `from` to `to`, one frame a step.
    void drag(Vec2 from, Vec2 to) {
        event(1, TouchPhase::Began, from);
        t.runtime.frame();
        event(1, TouchPhase::Moved, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        t.runtime.frame();
        event(1, TouchPhase::Ended, to);
        t.runtime.frame();
    }
    int taps() {
        int n = 0;
        for (const auto& line : t.log_lines()) n += line == "I: Tap";
        return n;
    }
};

}  // namespace

TEST(SwipeManager, OnA1080PixelScreenTheThresholdIs216AndEveryComparisonIsStrict) {
    struct Case {
        Vec2 by;  // where the release is from where the finger began (y up)
        const char* state;
        bool tap;
    };
    const Case cases[] = {
        {{217, 0}, "menu-left", false},   // the finger moved right
        {{-217, 0}, "menu-right", false},
        {{216, 0}, "rest", true},         // exactly the threshold: a tap
        {{216, -216}, "rest", true},      // on both axes too
        {{0, 0}, "rest", true},
        {{100, 300}, "rest", false},      // mostly up: vertical, nothing
        {{-50, -400}, "rest", false},
        {{300, 300}, "rest", false},      // |dx| = |dy|: not horizontal
        {{-300, 300}, "rest", false},
        {{301, -300}, "menu-left", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.by.x) + ", " + std::to_string(c.by.y));
        SwipeScene s;
        EXPECT_EQ(s.swipe->dragDistance, 216);
        const Vec2 from{400, 900};
        s.drag(from, from + c.by);
        EXPECT_EQ(s.anime->current_state(), c.state);
        EXPECT_EQ(s.taps(), c.tap ? 1 : 0);
        EXPECT_EQ(s.swipe->fp, (platform::Vec3{from.x, from.y, 0}));
        EXPECT_EQ(s.swipe->lp, (platform::Vec3{from.x + c.by.x, from.y + c.by.y, 0}));
    }
}

TEST(SwipeManager, OnlyTheReleasePositionCounts) {
    // Far out and back is a tap; a move seen mid-way is overwritten by the release.
    SwipeScene s;
    s.event(1, TouchPhase::Began, {400, 900});
    s.t.runtime.frame();
    s.event(1, TouchPhase::Moved, {1000, 900});
    s.t.runtime.frame();
    EXPECT_EQ(s.swipe->lp, (platform::Vec3{1000, 900, 0}));
    s.t.runtime.frame();  // stationary
    s.event(1, TouchPhase::Ended, {410, 900});
    s.t.runtime.frame();
    EXPECT_EQ(s.taps(), 1);
    EXPECT_EQ(s.anime->current_state(), "rest");
}

TEST(SwipeManager, TheThresholdIsKeptWhenTheScreenTurns) {
    SwipeScene s;
    ASSERT_EQ(s.t.play("orientation landscape_left\n").code, 0);
    ASSERT_GT(s.t.runtime.screen_state().width(), 1080);
    s.t.runtime.frame();
    EXPECT_EQ(s.swipe->dragDistance, 216);
    s.drag({400, 500}, {617, 500});
    EXPECT_EQ(s.anime->current_state(), "menu-left");

    // A scene started on the wide screen takes 20 % of its width, truncated.
    SwipeScene wide;
    ASSERT_EQ(wide.t.play("orientation landscape_left\n").code, 0);
    wide.t.load(R"({"objects": [{"name": "Swipe", "components": [{"type": "SwipeManager"}]}]})");
    wide.t.runtime.frame();
    EXPECT_EQ(wide.t.at("/Swipe").get<SwipeManager>()->dragDistance,
              static_cast<float>(wide.t.runtime.screen_state().width() * 20 / 100));
}

TEST(SwipeManager, TwoFingersAreIgnoredAndALoneEndIsJudgedAgainstTheLastLoneBeginning) {
    SwipeScene s;
    s.drag({100, 100}, {100, 100});  // a tap: fp = (100, 100)
    ASSERT_EQ(s.taps(), 1);

    s.event(1, TouchPhase::Began, {500, 500});
    s.event(2, TouchPhase::Began, {600, 500});
    s.t.runtime.frame();
    s.event(1, TouchPhase::Moved, {1000, 500});
    s.t.runtime.frame();
    s.event(1, TouchPhase::Ended, {1000, 500});  // finger 2 still down
    s.t.runtime.frame();
    EXPECT_EQ(s.anime->current_state(), "rest");
    EXPECT_EQ(s.taps(), 1);
    EXPECT_EQ(s.swipe->fp, (platform::Vec3{100, 100, 0}));
    EXPECT_EQ(s.swipe->lp, (platform::Vec3{100, 100, 0}));

    // Finger 2 ends alone: 500 right and 400 up from the tap's beginning.
    s.event(2, TouchPhase::Ended, {600, 500});
    s.t.runtime.frame();
    EXPECT_EQ(s.anime->current_state(), "menu-left");
    EXPECT_EQ(s.taps(), 1);
}

TEST(SwipeManager, ScriptTouchesSwipeAndTapThroughTheApp) {
    SwipeScene s;
    const Outcome o = s.t.play(
        "touch began 1 800 900\nframes 1\ntouch moved 1 700 900\nframes 1\ntouch ended 1 500 905\nframes 1\n"
        "touch began 1 800 900\nframes 1\ntouch ended 1 810 890\nframes 1\n"
        "dump /Swipe SwipeManager\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(s.anime->current_state(), "menu-right");
    EXPECT_EQ(s.taps(), 1);
    EXPECT_NE(o.out.find("\"dragDistance\":216"), std::string::npos) << o.out;
}

TEST(SwipeManager, ASwipeWithoutItsControllerIsTold) {
    SwipeScene s(false);
    s.drag({400, 900}, {700, 900});
    s.drag({400, 900}, {400, 900});
    EXPECT_EQ(s.t.log_lines(), (std::vector<std::string>{"W: SwipeManager.frame: Anime is not set", "I: Tap"}));
}
