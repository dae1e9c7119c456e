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

    // Upright, with landscape not allowed, as after the orientation control's Portrait().
    EXPECT_EQ(screen.describe(), "portrait portrait=1 portrait_upside_down=0 landscape_left=0 landscape_right=0");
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

TEST(ScreenState, TheDeviceTurnsBothWaysThroughItsFourDirections) {
    using engine::ScreenState;
    // Anticlockwise from upright: left, upside down, right, upright; clockwise the other way.
    const Rotation ring[] = {Rotation::Portrait, Rotation::LandscapeLeft, Rotation::PortraitUpsideDown,
                             Rotation::LandscapeRight};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(ScreenState::name(ring[i]));
        EXPECT_EQ(ScreenState::turned(ring[i], 1), ring[(i + 1) % 4]);
        EXPECT_EQ(ScreenState::turned(ring[i], -1), ring[(i + 3) % 4]);
        EXPECT_EQ(ScreenState::turned(ring[i], 4), ring[i]);
        EXPECT_EQ(ScreenState::turned(ring[i], -6), ring[(i + 2) % 4]);
    }

    TestRuntime t;
    t.load(kScene);
    ScreenState& screen = t.runtime.screen_state();
    auto panel_size = [&] { return t.at("/Panel").rect()->size(); };
    auto turns = [&](int quarters, int presses) {
        std::vector<std::string> seen;
        for (int i = 0; i < presses; ++i) {
            screen.turn_device(quarters);
            seen.push_back(std::string(ScreenState::name(screen.device())) + "/" + ScreenState::name(screen.shape()));
        }
        return seen;
    };

    // Locked upright, as at the start: the device goes round, the screen stays.
    EXPECT_EQ(turns(1, 4), (std::vector<std::string>{"landscape_left/portrait", "portrait_upside_down/portrait",
                                                     "landscape_right/portrait", "portrait/portrait"}));
    EXPECT_EQ(turns(-1, 2), (std::vector<std::string>{"landscape_right/portrait", "portrait_upside_down/portrait"}));
    EXPECT_EQ(turns(1, 2), (std::vector<std::string>{"landscape_right/portrait", "portrait/portrait"}));
    EXPECT_EQ(panel_size(), (Vec2{1080, 1920}));

    // In landscape the screen follows the device between its two landscape directions only.
    to_landscape(*t.runtime.services().screen);
    const std::size_t from = t.log_lines().size();
    EXPECT_EQ(turns(-1, 4), (std::vector<std::string>{"landscape_right/landscape_right",
                                                      "portrait_upside_down/landscape_right",
                                                      "landscape_left/landscape_left", "portrait/landscape_left"}));
    EXPECT_EQ(panel_size(), (Vec2{1920, 1080}));
    std::vector<std::string> lines = t.log_lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()),
              (std::vector<std::string>{
                  "I: Device turned to landscape_right: the screen turns with it",
                  "I: Device turned to portrait_upside_down: the screen stays landscape_right (the app does not let it "
                  "turn there)",
                  "I: Device turned to landscape_left: the screen turns with it",
                  "I: Device turned to portrait: the screen stays landscape_left (the app does not let it turn there)"}));

    // A device already held the other way round is where the screen goes when landscape is
    // permitted again; back upright, the screen already faces that way.
    screen.turn_device(-1);
    to_portrait(*t.runtime.services().screen);
    EXPECT_EQ(screen.shape(), Rotation::Portrait);
    to_landscape(*t.runtime.services().screen);
    EXPECT_EQ(screen.shape(), Rotation::LandscapeRight);
    to_portrait(*t.runtime.services().screen);
    screen.turn_device(1);
    EXPECT_EQ(t.log_lines().back(), "I: Device turned to portrait: the screen already faces that way");

    // With every direction permitted, each quarter turn swaps the root's shape.
    for (Rotation r : ring) screen.set_autorotate(r, true);
    EXPECT_EQ(turns(1, 2), (std::vector<std::string>{"landscape_left/landscape_left",
                                                     "portrait_upside_down/portrait_upside_down"}));
    EXPECT_EQ(panel_size(), (Vec2{1080, 1920}));
    screen.turn_device(1);
    EXPECT_EQ(panel_size(), (Vec2{1920, 1080}));
}
