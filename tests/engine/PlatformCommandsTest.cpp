// The platform script commands played in process: touches reach the script and the scene's
// components from the next frame on, an orientation switch made by a component shows in
// `orientation` and in the root size, the device turns, the ad service is told what to report,
// settings are read and written.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ScriptRunner.h"
#include "platform/Ads.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Orientation;
using platform::Rotation;

namespace {

// Switches the orientation the way the app's orientation control does, and records the touch
// count its frame moments see.
class Turner : public platform::Component {
public:
    // One entry for each frame played, so its length tells how many frames ran as well as what
    // each one saw.
    std::vector<std::int32_t> counts;

    // The flags follow the order of Rotation: portrait, portrait upside down, landscape left,
    // landscape right.
    void Landscape() { apply(Orientation::LandscapeLeft, {false, false, true, true}); }
    void Portrait() { apply(Orientation::Portrait, {true, false, false, false}); }
    void frame() override { counts.push_back(services().input->touch_count()); }

    // counts is given as state, and `dump` prints it under "fields"; the op names must match those
    // in the scene's bindings.
    static void describe(platform::Describe<Turner>& d) {
        d.name("Turner").state<&Turner::counts>("counts").op<&Turner::Landscape>("Landscape").op<&Turner::Portrait>("Portrait");
    }

private:
    // Puts the screen in a fixed orientation before handing it to auto rotation. With the device
    // upright and portrait not allowed, auto rotation leaves the screen as it is, so without the
    // first step Landscape() would not turn it.
    void apply(Orientation first, std::array<bool, 4> allowed) {
        platform::Screen& s = *services().screen;
        s.set_orientation(first);
        // The index serves both as the Rotation value and as the place in allowed, so the two
        // orders have to agree.
        for (int i = 0; i < 4; ++i) s.set_autorotate(static_cast<Rotation>(i), allowed[static_cast<std::size_t>(i)]);
        // Comes last, so auto rotation starts with the new flags and not with those of the
        // orientation being left.
        s.set_orientation(Orientation::AutoRotation);
    }
};

// Turn is stretched over the whole root, so its rectangle shows the root's size after a switch.
const char* kScene = R"({"objects": [
  {"name": "Turn", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
   "components": [{"type": "Turner"}], "children": [
    {"name": "Landscape", "components": [{"type": "Control", "bindings": [
      {"target": "/Turn", "type": "Turner", "op": "Landscape"}]}]}
  ]}
]})";

}  // namespace

TEST(PlatformCommands, TouchesAndAnOrientationSwitchShowInTheScript) {
    TestRuntime t;
    t.runtime.registry().add<Turner>();
    t.load(kScene);
    // The first `touches` prints nothing because no frame has passed. A touch with no new event
    // turns stationary in the next frame, while an ended one is reported for one frame and then
    // dropped.
    Outcome r = t.play(
                     "orientation\n"
                     "touch began 1 100 200\n"
                     "touch began 2 300.5 400\n"
                     "touches\n"  // queued, not yet seen
                     "frames 1\n"
                     "touches\n"
                     "press /Turn/Landscape\n"
                     "orientation\n"
                     "touch moved 1 110 -5\n"
                     "touch ended 2 300.5 400\n"
                     "frames 1\n"
                     "touches\n"
                     "frames 1\n"
                     "touches\n"
                     "dump /Turn Turner\n"
                     "settings ad\n"
                     "settings ad 12\n"
                     "settings ad\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // The counts are [2,2,1]: two touches began, then one moved while the other ended, then one
    // was left. A setting not yet written reads as 0, and writing one prints nothing.
    EXPECT_EQ(r.out,
              "portrait portrait=1 portrait_upside_down=0 landscape_left=0 landscape_right=0\n"
              "1 100 200 began\n"
              "2 300.5 400 began\n"
              "auto_rotation portrait=0 portrait_upside_down=0 landscape_left=1 landscape_right=1\n"
              "1 110 -5 moved\n"
              "2 300.5 400 ended\n"
              "1 110 -5 stationary\n"
              "{\"path\":\"/Turn\",\"name\":\"Turn\",\"active\":true,\"active_in_tree\":true,\"type\":\"Turner\","
              "\"fields\":{\"counts\":[2,2,1]}}\n"
              "0\n"
              "12\n");
    EXPECT_EQ(t.runtime.scene().root_size(), (platform::Vec2{1920, 1080}));
    EXPECT_EQ(t.at("/Turn").rect()->size(), (platform::Vec2{1920, 1080}));
    // The script's write is seen through the service too, so both use the same store.
    EXPECT_EQ(t.runtime.services().settings->get("ad"), 12);

    // Scripts may also set an orientation directly.
    r = t.play("orientation portrait\norientation\n");
    // Setting an orientation directly leaves the flags alone: the screen is portrait although the
    // flags from Landscape() still read portrait=0.
    EXPECT_EQ(r.out, "portrait portrait=0 portrait_upside_down=0 landscape_left=1 landscape_right=1\n");
    EXPECT_EQ(t.runtime.scene().root_size(), (platform::Vec2{1080, 1920}));
}

TEST(PlatformCommands, TheDeviceTurnsAQuarterEitherWayAndTheScreenFollowsWhereTheAppLetsIt) {
    TestRuntime t;
    t.runtime.registry().add<Turner>();
    t.load(kScene);
    // The app starts out allowing portrait alone. `left` and `right` turn from the way the device
    // is held: from landscape_left, one `right` gives portrait and a second gives landscape_right.
    // The last argument puts the log lines into the output.
    Outcome r = t.play(
                     "device\n"
                     "device left\n"
                     "device\n"
                     "press /Turn/Landscape\n"
                     "device\n"
                     "device right\n"
                     "device right\n"
                     "device\n"
                     "device portrait\n"
                     "device portrait\n",  // held that way already: no line
                     true);
    EXPECT_EQ(r.code, 0) << r.err;
    // After the press the screen is landscape_left, as the device is already held. A turn back to
    // portrait is then refused, and the screen keeps its last allowed orientation.
    EXPECT_EQ(r.out,
              "device=portrait screen=portrait\n"
              "I: Device turned to landscape_left: the screen stays portrait (the app does not let it turn there)\n"
              "device=landscape_left screen=portrait\n"
              "device=landscape_left screen=landscape_left\n"
              "I: Device turned to portrait: the screen stays landscape_left (the app does not let it turn there)\n"
              "I: Device turned to landscape_right: the screen turns with it\n"
              "device=landscape_right screen=landscape_right\n"
              "I: Device turned to portrait: the screen stays landscape_right (the app does not let it turn there)\n");
    EXPECT_EQ(t.at("/Turn").rect()->size(), (platform::Vec2{1920, 1080}));
}

TEST(PlatformCommands, TheLocalAdServiceIsToldWhatToReport) {
    TestRuntime t;
    t.load(R"({"objects": []})");
    platform::Ads& ads = *t.runtime.services().ads;
    // Done before the script is played, so the line it logs is not part of the output compared
    // below.
    ads.initialise("4101766", true);
    Outcome r = t.play("ads\nads not-ready\nads\n", true);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ready shown=0\nI: Ads: from now on the placement video is not ready\nnot-ready shown=0\n");
    // The mode set by the script shows in the service's own answer, not just in what `ads` prints.
    EXPECT_FALSE(ads.is_ready("video"));
}

TEST(PlatformCommands, BadArgumentsNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The rows mix wrong argument counts, which give the usage line, with values that do not
    // parse. `nan` is refused as a coordinate, 1.5 as a setting, and auto_rotation, though an
    // orientation, as a way to hold the device.
    const Case cases[] = {
        {"touch sliding 1 0 0\n", "script:1: unknown touch phase sliding (began, moved, stationary, ended, cancelled)"},
        {"touch began one 0 0\n", "script:1: not an integer for the touch id: one"},
        {"touch began 1 nan 0\n", "script:1: not a number for x: nan"},
        {"touch began 1 0\n", "script:1: usage: touch PHASE ID X Y"},
        {"touches now\n", "script:1: usage: touches"},
        {"orientation sideways\n",
         "script:1: unknown orientation sideways (portrait, portrait_upside_down, landscape_left, landscape_right, "
         "auto_rotation)"},
        {"settings\n", "script:1: usage: settings KEY [VALUE]"},
        {"settings ad 1.5\n", "script:1: not an integer for the value: 1.5"},
        {"device sideways\n",
         "script:1: unknown device turn sideways (left, right, portrait, portrait_upside_down, landscape_left, "
         "landscape_right)"},
        {"device auto_rotation\n",
         "script:1: unknown device turn auto_rotation (left, right, portrait, portrait_upside_down, landscape_left, "
         "landscape_right)"},
        {"device left right\n", "script:1: usage: device [left|right|ROTATION]"},
        {"ads sometimes\n", "script:1: unknown ad mode sometimes (ready, not-ready, no-content, not-showable)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh runtime for each row keeps one script's effects out of the next.
        TestRuntime t;
        t.load(R"({"objects": []})");
        Outcome r = t.play(c.script);
        // A bad argument ends the script with code 2, and the message with its newline has to be
        // the whole of the error output.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_EQ(t.runtime.touch_input().touch_count(), 0);
    }
}
