// Animation controllers: states over frames, events, holding, rebind, inactive controllers.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// 60 frames a second: "slide" takes 0.5 s = 30 frames.
const char* kScene = R"({"objects": [
  {"name": "Panels", "components": [
     {"type": "Counter"},
     {"type": "AnimationController", "states": [
       {"name": "closed", "length": 0.0, "loop": false, "events": [],
        "tracks": [{"target": "/Panels/Menu", "property": "position", "keys": [{"time": 0.0, "value": [-1000.0, 0.0, 0.0]}]}]},
       {"name": "slide", "length": 0.5, "loop": false,
        "tracks": [
          {"target": "/Panels/Menu", "property": "position",
           "keys": [{"time": 0.0, "value": [-1000.0, 0.0, 0.0]}, {"time": 0.5, "value": [0.0, 0.0, 0.0]}]},
          {"target": "/Panels/Menu", "property": "alpha",
           "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}, {"time": 0.5, "value": [1.0, 0.0, 0.0]}]},
          {"target": "/Panels/Menu/Badge", "property": "active",
           "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}, {"time": 0.25, "value": [1.0, 0.0, 0.0]}]}],
        "events": [{"time": 0.5, "binding": {"target": "/Panels", "type": "Counter", "op": "Add", "arg": 1}}]}
     ]}],
   "children": [{"name": "Menu", "rect": {"position": [-500.0, 10.0, 0.0]},
                 "components": [{"type": "ImageView", "colour": "#FFFFFF80"}],
                 "children": [{"name": "Badge"}]}]}
]})";

}  // namespace

TEST(Animation, PlaysAStateOverFramesHoldsItsEndAndRebindRestoresTheLoadValues) {
    TestRuntime t;
    t.load(kScene);
    auto& panels = t.at("/Panels");
    auto* anim = panels.get<platform::AnimationController>();
    auto* menu = t.at("/Panels/Menu").rect();
    auto* view = t.at("/Panels/Menu").get<platform::ImageView>();
    auto* counter = panels.get<Counter>();
    EXPECT_EQ(anim->current_state(), "closed");  // the default state, entered at load
    t.runtime.frame();
    // The scene file puts the menu at -500, so -1000 can only come from the track of "closed".
    EXPECT_EQ(menu->position.x, -1000);  // the default state wrote its value

    anim->play("slide");
    EXPECT_EQ(anim->current_state(), "slide");  // current at once
    // The first frame after play writes the values at time 0 and does not advance, so the frames
    // counted below start from here: 15 of them make 15 / 60 = 0.25 s.
    t.runtime.frame();                           // start
    EXPECT_EQ(menu->position.x, -1000);
    EXPECT_FLOAT_EQ(view->colour.a, 0);
    EXPECT_FALSE(t.at("/Panels/Menu/Badge").active_self());
    for (int i = 0; i < 15; ++i) t.runtime.frame();  // middle: 0.25 s
    // Halfway between the keys: -1000 + 1000 * 0.25 / 0.5 = -500. The badge's key lies at exactly
    // 0.25 s, so it is on by this frame.
    EXPECT_NEAR(menu->position.x, -500, 1e-2);
    EXPECT_NEAR(view->colour.a, 0.5, 1e-4);
    EXPECT_TRUE(t.at("/Panels/Menu/Badge").active_self());
    EXPECT_EQ(counter->count, 0);
    for (int i = 0; i < 15; ++i) t.runtime.frame();  // end
    EXPECT_NEAR(menu->position.x, 0, 1e-3);
    // The event sits at 0.5 s, the very end of the state, so it must still run in the frame that
    // finishes it.
    EXPECT_EQ(counter->count, 1);  // the event ran once
    EXPECT_EQ(anim->current_state(), "slide");
    EXPECT_FALSE(anim->running());

    // Ended: the state holds its values, and code may set them freely.
    menu->position.x = 42;
    for (int i = 0; i < 10; ++i) t.runtime.frame();
    // A controller that went on writing its end value would have put this back to 0, and one that
    // replayed the end would have raised the count.
    EXPECT_EQ(menu->position.x, 42);
    EXPECT_EQ(counter->count, 1);

    anim->rebind();
    // Not the -1000 of "closed", although that state is current again: its track has not written
    // since the rebind.
    EXPECT_EQ(menu->position.x, -500);  // as the scene file set it
    EXPECT_EQ(menu->position.y, 10);
    // The 80 in the colour's last two hex digits is 128 of 255, about 0.502; the slide had taken
    // the alpha to 1.
    EXPECT_NEAR(view->colour.a, 128 / 255.0, 1e-6);
    EXPECT_TRUE(t.at("/Panels/Menu/Badge").active_self());
    EXPECT_EQ(anim->current_state(), "closed");
}

TEST(Animation, UnknownStatesWarnOnceAndInactiveControllersWait) {
    TestRuntime t;
    t.load(kScene);
    auto& panels = t.at("/Panels");
    auto* anim = panels.get<platform::AnimationController>();
    auto* menu = t.at("/Panels/Menu").rect();
    t.runtime.frame();
    anim->play("no-such-state");
    EXPECT_EQ(anim->current_state(), "closed");
    auto lines = t.log_lines();
    // An assertion that stops the test, since reading lines[0] from an empty list would be
    // undefined.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "W: Animation state not found: no-such-state");

    anim->play("slide");
    t.runtime.frame();
    // Six frames after the start frame are 0.1 s, so the menu stands near -1000 + 1000 * 0.1 / 0.5
    // = -800, well inside the slide.
    for (int i = 0; i < 6; ++i) t.runtime.frame();
    float before = menu->position.x;
    panels.set_active(false);
    // As many frames as the whole slide lasts: had time run on while inactive, the menu would have
    // reached 0.
    for (int i = 0; i < 30; ++i) t.runtime.frame();
    EXPECT_EQ(menu->position.x, before);  // keeps its state
    EXPECT_EQ(anim->current_state(), "slide");
    panels.set_active(true);
    t.runtime.frame();
    // A restart on activation would drop the menu back to -1000 and fail here.
    EXPECT_GT(menu->position.x, before);  // and goes on from there
}
