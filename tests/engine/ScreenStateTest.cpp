// The screen: orientation and its permissions, the root size that follows the screen's shape,
// pixels, frame rate and the quit flag.
#include <gtest/gtest.h>

#include "engine/ScreenState.h"
#include "platform/Scene.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Orientation;
using platform::Rotation;
using platform::Vec2;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Panel", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}}
]})";

// The two switches the app's orientation control makes, six settings each.
void to_landscape(platform::Screen& s) {
    s.set_orientation(Orientation::LandscapeLeft);
    s.set_autorotate(Rotation::Portrait, false);
    s.set_autorotate(Rotation::PortraitUpsideDown, false);
    s.set_autorotate(Rotation::LandscapeLeft, true);
    s.set_autorotate(Rotation::LandscapeRight, true);
    s.set_orientation(Orientation::AutoRotation);
}

void to_portrait(platform::Screen& s) {
    s.set_orientation(Orientation::Portrait);
    s.set_autorotate(Rotation::Portrait, true);
    s.set_autorotate(Rotation::PortraitUpsideDown, false);
    s.set_autorotate(Rotation::LandscapeLeft, false);
    s.set_autorotate(Rotation::LandscapeRight, false);
    s.set_orientation(Orientation::AutoRotation);
}

}  // namespace

TEST(ScreenState, OrientationTurnsTheRootAtOnceAndAutoRotationKeepsTheShape) {
    TestRuntime t;
    t.load(kScene);
    engine::ScreenState& screen = t.runtime.screen_state();
    platform::Screen& s = *t.runtime.services().screen;
    auto panel_size = [&] { return t.at("/Panel").rect()->size(); };

    EXPECT_EQ(screen.describe(), "portrait portrait=1 portrait_upside_down=0 landscape_left=1 landscape_right=1");
    EXPECT_EQ(panel_size(), (Vec2{1080, 1920}));
    EXPECT_EQ(s.width(), 1080);
    EXPECT_EQ(s.height(), 1920);

    // No frame runs between the change and the read: the root follows at once.
    s.set_orientation(Orientation::LandscapeLeft);
    EXPECT_EQ(panel_size(), (Vec2{1920, 1080}));
    EXPECT_EQ(s.width(), 1920);
    EXPECT_EQ(s.height(), 1080);

    to_landscape(s);
    EXPECT_EQ(screen.describe(), "auto_rotation portrait=0 portrait_upside_down=0 landscape_left=1 landscape_right=1");
    EXPECT_EQ(screen.shape(), Rotation::LandscapeLeft);
    EXPECT_EQ(t.runtime.scene().root_size(), (Vec2{1920, 1080}));

    // The device turns: followed only where permitted.
    screen.device_turned(Rotation::Portrait);
    EXPECT_EQ(screen.shape(), Rotation::LandscapeLeft);
    screen.device_turned(Rotation::LandscapeRight);
    EXPECT_EQ(screen.shape(), Rotation::LandscapeRight);
    EXPECT_EQ(panel_size(), (Vec2{1920, 1080}));

    to_portrait(s);
    EXPECT_EQ(screen.describe(), "auto_rotation portrait=1 portrait_upside_down=0 landscape_left=0 landscape_right=0");
    EXPECT_EQ(panel_size(), (Vec2{1080, 1920}));
    to_portrait(s);  // twice leaves the same settings
    EXPECT_EQ(screen.describe(), "auto_rotation portrait=1 portrait_upside_down=0 landscape_left=0 landscape_right=0");

    // Under auto-rotation, taking away the current direction turns the screen to a permitted one.
    s.set_autorotate(Rotation::LandscapeRight, true);
    s.set_autorotate(Rotation::Portrait, false);
    EXPECT_EQ(screen.shape(), Rotation::LandscapeRight);
    EXPECT_EQ(panel_size(), (Vec2{1920, 1080}));

    // A scene loaded now starts in the current shape.
    t.load(kScene);
    EXPECT_EQ(panel_size(), (Vec2{1920, 1080}));
}

TEST(ScreenState, PixelsFrameRateAndQuit) {
    TestRuntime t;
    engine::ScreenState& screen = t.runtime.screen_state();
    screen.set_portrait_pixels(720, 1280);
    screen.set_portrait_pixels(0, 100);  // ignored, with a warning
    screen.set_orientation(Orientation::LandscapeRight);
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.height(), 720);
    // The interface root keeps its reference size whatever the pixels.
    EXPECT_EQ(screen.root_size(), (Vec2{1920, 1080}));

    EXPECT_EQ(screen.effective_frame_rate(), engine::ScreenState::default_frame_rate);
    screen.set_target_frame_rate(30);
    EXPECT_EQ(screen.target_frame_rate(), 30);
    EXPECT_EQ(screen.effective_frame_rate(), 30);
    screen.set_target_frame_rate(-1);
    EXPECT_EQ(screen.effective_frame_rate(), engine::ScreenState::default_frame_rate);

    EXPECT_FALSE(screen.quit_requested());
    screen.quit();
    screen.quit();
    EXPECT_TRUE(screen.quit_requested());
    EXPECT_EQ(t.log_lines(), (std::vector<std::string>{"W: Screen: ignoring a size of 0 x 100", "I: Screen: quit requested"}));
}
