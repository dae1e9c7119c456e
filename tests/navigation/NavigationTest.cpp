// Menu panels, category lists, orientation and the switch from the menu to a study screen, in
// a small menu scene driven by its controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ScreenState.h"
#include "navigation/ButtonAnimationHandler.h"
#include "navigation/ChildObjects.h"
#include "navigation/childrenCollector.h"
#include "platform/Scene.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::AnimationController;

namespace {

// A panel 100 high at rest that grows to 300 while open.
std::string panel(int k) {
    // The path keeps its JSON quotes, so it can be spliced into a track as a finished string
    // value.
    std::string self = "\"/Menu/P" + std::to_string(k) + "\"";
    // Builds a list with one track that moves the panel's size from height h0 to h1 over a quarter
    // of a second. The width stays at 100, and both keys are absolute, so an animation starts from
    // h0 whatever height the panel has at that moment.
    auto size = [&](int h0, int h1) {
        return "[{\"target\": " + self + ", \"property\": \"size\", \"keys\": [{\"time\": 0.0, \"value\": [100.0, " +
               std::to_string(h0) + ".0, 0.0]}, {\"time\": 0.25, \"value\": [100.0, " + std::to_string(h1) +
               ".0, 0.0]}]}]";
    };
    // The rest state has no tracks and so sets no height of its own; the 100 comes from the rect.
    // The last key at 0.25 matches the length of both moving states, so a state that has run out
    // has reached its final height.
    return "{\"name\": \"P" + std::to_string(k) +
           "\", \"rect\": {\"size_delta\": [100.0, 100.0]}, \"components\": [{\"type\": \"AnimationController\", "
           "\"states\": [{\"name\": \"rest\"}, {\"name\": \"openButton\", \"length\": 0.25, \"tracks\": " +
           size(100, 300) + "}, {\"name\": \"closeButton\", \"length\": 0.25, \"tracks\": " + size(300, 100) + "}]}]}";
}

// Builds an object with a single Control and a single binding, which calls op on the component of
// that type at target. The arg goes in as raw JSON: a string must bring its own quotes, as
// "\"bar\"" does, while a number goes in bare. An empty arg leaves the key out, for operations
// that take none.
std::string control(const std::string& name, const std::string& target, const std::string& type,
                    const std::string& op, const std::string& arg = "") {
    return "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"Control\", \"bindings\": [{\"target\": \"" +
           target + "\", \"type\": \"" + type + "\", \"op\": \"" + op + "\"" + (arg.empty() ? "" : ", \"arg\": " + arg) +
           "}]}]}";
}

// Which optional components the scene gets. The defaults give the full scene, and a test turns off
// just the one whose absence it is about.
struct SceneShape {
    bool panel_handler = true;  // a ButtonAnimationHandler on the menu
    bool layout_group = true;   // the vertical layout group on the handler's object
    bool orientation = true;    // an OrientationManager
};

// Controls bind only to components the scene has: a binding to a missing one does not load.
std::string controls(SceneShape shape) {
    // These three bind to components that every shape of the scene has, so they need no condition.
    std::vector<std::string> c = {control("PlayBar", "/Screens", "AnimationHandler", "Play", "\"bar\""),
                                  control("Open", "/Row", "UselessManager", "Button"),
                                  control("Category2", "/Row", "UselessManager", "ButtonChange", "2")};
    // Open0 to Open2 press the panel with that number. The plain Open above is a different
    // control: it runs the Row's switch to the study screen.
    if (shape.panel_handler)
        for (int k = 0; k < 3; ++k)
            c.push_back(control("Open" + std::to_string(k), "/Menu", "ButtonAnimationHandler", "Press", std::to_string(k)));
    if (shape.panel_handler) c.push_back(control("Close", "/Menu", "ButtonAnimationHandler", "Close"));
    if (shape.orientation) {
        c.push_back(control("Landscape", "/Screens", "OrientationManager", "Landscape"));
        c.push_back(control("Portrait", "/Screens", "OrientationManager", "Portrait"));
    }
    std::string out;
    // The separator goes in front of each entry but the first, since out is still empty then; a
    // trailing comma would break the JSON.
    for (const auto& one : c) out += (out.empty() ? "" : ", ") + one;
    return out;
}

// Assembles the whole scene as JSON text. The controls must be built from the same shape as the
// components, or a binding would point at something that is not there.
std::string menu_scene(SceneShape shape = {}) {
    std::string menu_components;
    if (shape.panel_handler)
        menu_components +=
            R"({"type": "ButtonAnimationHandler", "Anime": ["/Menu/P0", "/Menu/P1", "/Menu/P2"]})";
    // Either menu component may be missing, so the comma is written only when the handler came
    // first. With panel_handler off the list holds the layout group alone and must not begin with
    // a comma.
    if (shape.layout_group)
        menu_components += std::string(menu_components.empty() ? "" : ", ") +
                           R"({"type": "VerticalLayoutGroup", "spacing": 4.0})";
    std::string screens = R"({"type": "AnimationHandler", "anime": "/Screens"},
       {"type": "AnimationController", "states": [{"name": "rest"},
         {"name": "bar-portrait", "length": 1.0}, {"name": "bar-landscape", "length": 1.0}]},
       {"type": "CategoryChanger", "categories": ["/Scroll/List0", "/Scroll/List1", "/Scroll/List2"],
        "scroll": "/Scroll"})";
    // The leading comma is unconditional here because three components always stand before this
    // one.
    if (shape.orientation) screens += R"(, {"type": "OrientationManager"})";
    // The scene starts with Menu active, Lesson inactive and List0 as the one active list, also
    // set as the scroll view's content. The switch tests check their changes against this start.
    return std::string(R"({"objects": [
  {"name": "Menu", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "components": [)") + menu_components + R"(],
   "children": [)" + panel(0) + ", " + panel(1) + ", " + panel(2) + R"(]},
  {"name": "Lesson", "active": false},
  {"name": "Screens", "components": [)" + screens + R"(]},
  {"name": "Scroll", "rect": {"size_delta": [1000.0, 1000.0]},
   "components": [{"type": "ScrollView", "content": "/Scroll/List0", "viewport": "/Scroll"}],
   "children": [{"name": "List0", "rect": {}}, {"name": "List1", "rect": {}, "active": false},
                {"name": "List2", "rect": {}, "active": false}]},
  {"name": "Row", "components": [{"type": "UselessManager", "go1": "/Menu", "go2": "/Lesson"}]},
  {"name": "Controls", "children": [)" + controls(shape) + R"(]}
]})";
}

// One loaded scene with shorthands for driving and reading it. Each instance has its own runtime,
// so a test that needs a clean start makes another Menu.
struct Menu {
    TestRuntime t;
    explicit Menu(SceneShape shape = {}) { t.load(menu_scene(shape)); }

    // The pointer is dereferenced without a check, so k must be 0, 1 or 2, the panels the scene
    // has.
    AnimationController& panel(int k) { return *t.at("/Menu/P" + std::to_string(k)).get<AnimationController>(); }
    // The current states in panel order, P0 first, so that one comparison covers all three.
    std::vector<std::string> states() {
        return {panel(0).current_state(), panel(1).current_state(), panel(2).current_state()};
    }
    // Presses the named controls in order within a single script. "Open1 Close" becomes the two
    // lines "press /Controls/Open1" and "press /Controls/Close".
    void press(const std::string& names) {
        std::string script;
        // Names are split at single spaces. For the last name b is set to the length of the
        // string, so a becomes one more than that and the loop ends. Two spaces in a row would
        // give an empty name.
        for (std::size_t a = 0, b; a < names.size(); a = b + 1) {
            b = names.find(' ', a);
            if (b == std::string::npos) b = names.size();
            script += "press /Controls/" + names.substr(a, b - a) + "\n";
        }
        // A fatal assertion leaves only this function, so after a failed script the calling test
        // still runs on and may report further failures.
        Outcome r = t.play(script);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    std::string screen() { return t.runtime.screen_state().describe(); }
    std::vector<std::string> warnings() {
        return t.warnings();
    }
};

// The exact text of the screen state after each switch. Portrait allows the upright position
// alone, while landscape allows both the left and the right one.
const std::string kPortraitSettings = "auto_rotation portrait=1 portrait_upside_down=0 landscape_left=0 landscape_right=0";
const std::string kLandscapeSettings = "auto_rotation portrait=0 portrait_upside_down=0 landscape_left=1 landscape_right=1";

}  // namespace

// Crossed means that the state played carries the name of the other orientation: after Portrait,
// Play with "bar" ends in bar-landscape, and after Landscape in bar-portrait.
TEST(Orientation, EachSwitchLeavesItsSettingsAndPicksTheCrossedAnimationState) {
    struct Case {
        const char* presses;
        std::string settings;
        bool landscape_shape;
        const char* played;
    };
    // The last switch pressed decides the outcome, whatever came before it, so the mixed orders
    // expect the same as the single press.
    const Case cases[] = {
        {"Portrait PlayBar", kPortraitSettings, false, "bar-landscape"},
        {"Landscape PlayBar", kLandscapeSettings, true, "bar-portrait"},
        {"Landscape Landscape PlayBar", kLandscapeSettings, true, "bar-portrait"},  // twice = once
        {"Landscape Portrait PlayBar", kPortraitSettings, false, "bar-landscape"},
        {"Portrait Landscape PlayBar", kLandscapeSettings, true, "bar-portrait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        // A new scene for each case, so no orientation or animation carries over from the case
        // before.
        Menu m;
        m.press(c.presses);
        EXPECT_EQ(m.screen(), c.settings);
        EXPECT_EQ(m.t.runtime.screen_state().landscape(), c.landscape_shape);
        // The screen turned at once: the root has the new shape.
        EXPECT_EQ(m.t.runtime.scene().root_size().x, c.landscape_shape ? 1920.0f : 1080.0f);
        EXPECT_EQ(m.t.at("/Screens").get<AnimationController>()->current_state(), c.played);
        EXPECT_TRUE(m.warnings().empty());
    }
}

TEST(MenuPanels, PressClosesEveryOpenPanelAndOpensThePressedOneLast) {
    Menu m;
    // Two panels are opened through their controllers, not the handler, because a press closes the
    // open ones and so could not leave two open together.
    m.panel(0).play("openButton");
    m.panel(2).play("openButton");
    m.press("Open1");
    EXPECT_EQ(m.states(), (std::vector<std::string>{"closeButton", "openButton", "closeButton"}));
    // Lets the quarter-second animations run out, so the heights read next are the final ones.
    m.t.play("frames 30\n");
    EXPECT_FLOAT_EQ(m.t.at("/Menu/P0").rect()->height(), 100);
    EXPECT_FLOAT_EQ(m.t.at("/Menu/P1").rect()->height(), 300);
    EXPECT_FLOAT_EQ(m.t.at("/Menu/P2").rect()->height(), 100);

    // Pressing the open panel plays its opening again; the panels at rest stay at rest.
    m.press("Open1");
    // P0 and P2 still report closeButton although their closing has finished: a finished state
    // stays current until another is played or the panel is reset.
    EXPECT_EQ(m.states(), (std::vector<std::string>{"closeButton", "openButton", "closeButton"}));
    // The state name alone could not show a replay, since it was openButton before the press too.
    // A time of zero after the 30 frames shows that it started over.
    EXPECT_EQ(m.panel(1).state_time(), 0);
    m.t.play("frames 30\n");
    EXPECT_FLOAT_EQ(m.t.at("/Menu/P1").rect()->height(), 300);

    // In a new scene the other panels have never been opened, so they must stay in rest and not be
    // sent through closeButton, which would jump them to 300 first.
    Menu fresh;
    fresh.press("Open1 Open1");
    EXPECT_EQ(fresh.states(), (std::vector<std::string>{"rest", "openButton", "rest"}));
    EXPECT_TRUE(fresh.warnings().empty());
}

TEST(MenuPanels, PressBeyondThePanelsIsRefusedWithAMessageAndChangesNothing) {
    Menu m;
    // One panel is opened first so that a refused press has something to disturb: if the open
    // panels were closed before the position is checked, P2 would show closeButton.
    m.press("Open2");
    auto* handler = m.t.at("/Menu").get<ButtonAnimationHandler>();
    // The valid positions are 0 to 2, so 3 is the first one past the end and -1 the first one
    // below the start.
    for (int x : {3, -1}) {
        handler->Press(x);
        EXPECT_EQ(m.states(), (std::vector<std::string>{"rest", "rest", "openButton"}));
    }
    EXPECT_EQ(m.warnings(), (std::vector<std::string>{"W: ButtonAnimationHandler.Press: no panel at position 3 of 3",
                                                       "W: ButtonAnimationHandler.Press: no panel at position -1 of 3"}));
}

TEST(MenuPanels, CloseRestoresEveryPanelAndEachCallWidensTheListSpacingByOneHundredth) {
    Menu m;
    // P0 is fully open and P2 has only just started to open, so Close is tried on a finished
    // animation and on one that has barely begun.
    m.press("Open0");
    m.t.play("frames 30\n");
    m.panel(2).play("openButton");
    auto* list = m.t.at("/Menu").get<platform::VerticalLayoutGroup>();
    m.press("Close Close Close");
    // Three calls add 0.01 each to the scene's 4.0. The tolerance allows for rounding in the
    // repeated float addition.
    EXPECT_NEAR(list->spacing, 4.03f, 1e-5);
    EXPECT_EQ(m.states(), (std::vector<std::string>{"rest", "rest", "rest"}));
    // The heights are back without a frame being played, so Close resets the panels at once and
    // does not animate them. The position below relies on it: P0's 100, the gap of 4.03 and half
    // of P1's own height.
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(m.t.at("/Menu/P" + std::to_string(k)).rect()->height(), 100);
    // Laid out with the new spacing at once, before any frame: P1 starts below P0 and the gap.
    EXPECT_NEAR(m.t.at("/Menu/P1").rect()->position.y, -(100 + 4.03f + 50), 1e-3);
    EXPECT_TRUE(m.warnings().empty());
}

// The missing group is reported only after the panels are dealt with, or at least without keeping
// them from their reset, so a fault in the layout step leaves no panel open.
TEST(MenuPanels, CloseWithoutALayoutGroupStillRebindsThePanelsAndReportsTheFault) {
    Menu m(SceneShape{.layout_group = false});
    m.press("Open1 Close");
    EXPECT_EQ(m.states(), (std::vector<std::string>{"rest", "rest", "rest"}));
    EXPECT_EQ(m.warnings(),
              (std::vector<std::string>{"W: ButtonAnimationHandler.Close: no VerticalLayoutGroup on its scene object"}));
}

TEST(ScreenSwitch, ButtonTurnsUprightSwapsTheObjectsAndResetsTheAnimationsWithOrWithoutPanels) {
    struct Case {
        const char* name;
        SceneShape shape;
    };
    // Closing the panels is guarded: a missing handler or a handler that fails is dropped silently.
    const Case cases[] = {
        {"with panels", {}},
        {"without a panel handler", {.panel_handler = false}},
        {"with a panel handler that fails", {.layout_group = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m(c.shape);
        // Starts from the opposite of the expected result, landscape with the bar state playing,
        // so that the turn upright and the reset of the animation both show.
        m.press("Landscape PlayBar");
        // Open2 exists only in scenes with the handler; pressing it elsewhere would fail the
        // script.
        if (c.shape.panel_handler) m.press("Open2");
        m.press("Open");
        EXPECT_EQ(m.screen(), kPortraitSettings);
        EXPECT_FALSE(m.t.at("/Menu").active_self());
        EXPECT_TRUE(m.t.at("/Lesson").active_self());
        EXPECT_EQ(m.t.at("/Screens").get<AnimationController>()->current_state(), "rest");
        if (c.shape.panel_handler) {
            EXPECT_EQ(m.states(), (std::vector<std::string>{"rest", "rest", "rest"}));
        }
        // Holds for the scene without a layout group too, although the same fault is logged when
        // Close is pressed directly.
        EXPECT_TRUE(m.warnings().empty());
    }
}

// The order of the steps shows in what is left behind: the panels are closed first, then the
// missing manager stops the call before the objects are swapped.
TEST(ScreenSwitch, ButtonWithoutAnOrientationManagerStopsThereWithTheFaultInTheLog) {
    Menu m(SceneShape{.orientation = false});
    m.t.at("/Menu/P1").get<AnimationController>()->play("openButton");
    m.press("Open");
    EXPECT_EQ(m.states(), (std::vector<std::string>{"rest", "rest", "rest"}));  // the step before it stays done
    EXPECT_TRUE(m.t.at("/Menu").active_self());
    EXPECT_FALSE(m.t.at("/Lesson").active_self());
    EXPECT_EQ(m.warnings(), (std::vector<std::string>{"W: Scene lookup found no OrientationManager"}));
}

TEST(ScreenSwitch, ButtonChangeSwapsTheObjectsShowsOnlyThatListAndScrollsIt) {
    Menu m;
    m.press("Open0 Category2");
    EXPECT_FALSE(m.t.at("/Menu").active_self());
    EXPECT_TRUE(m.t.at("/Lesson").active_self());
    EXPECT_FALSE(m.t.at("/Scroll/List0").active_self());
    EXPECT_FALSE(m.t.at("/Scroll/List1").active_self());
    EXPECT_TRUE(m.t.at("/Scroll/List2").active_self());
    // Compares addresses: the scroll view must point at the rect of List2 itself, or it would go
    // on scrolling the hidden List0.
    EXPECT_EQ(m.t.at("/Scroll").get<platform::ScrollView>()->content, m.t.at("/Scroll/List2").rect());
    EXPECT_EQ(m.states(), (std::vector<std::string>{"rest", "rest", "rest"}));
    // The text begins with "portrait" and not "auto_rotation", which is how it reads before any
    // switch. Unlike Button, ButtonChange leaves the orientation alone.
    EXPECT_EQ(m.screen(), "portrait portrait=1 portrait_upside_down=0 landscape_left=0 landscape_right=0");  // untouched
    EXPECT_TRUE(m.warnings().empty());

    // A list that is not there leaves the lists as they are.
    Menu bad;
    // Called by script because the scene has no control for position 5; the valid positions are 0
    // to 2.
    bad.t.play("call /Row UselessManager.ButtonChange 5\n");
    EXPECT_TRUE(bad.t.at("/Scroll/List0").active_self());
    EXPECT_EQ(bad.t.at("/Scroll").get<platform::ScrollView>()->content, bad.t.at("/Scroll/List0").rect());
    EXPECT_EQ(bad.warnings(), (std::vector<std::string>{"W: CategoryChanger.change: no category list at position 5 of 3"}));
}

TEST(RowHolders, TheirReferencesLoadFromTheSceneAndFollowAClonedRow) {
    TestRuntime t;
    t.load(R"({"objects": [
      {"name": "Row", "components": [
         {"type": "childrenCollector", "childs": ["/Row/Title", "/Row/Year"]},
         {"type": "ChildObjects", "children": ["/Row/Badge", "/Row/Title"]}],
       "children": [{"name": "Title", "components": [{"type": "TextLabel", "text": "Matematikë"}]},
                    {"name": "Year", "components": [{"type": "TextLabel", "text": "2019"}]},
                    {"name": "Badge"}]}]})");
    // The references were loaded as paths into the original row. In the clone they must lead to
    // the clone's own children, or filling a copied row would write into the one it was copied
    // from.
    platform::SceneObject& copy = t.runtime.scene().clone(t.at("/Row"));
    auto* labels = copy.get<childrenCollector>();
    auto* objects = copy.get<ChildObjects>();
    ASSERT_EQ(labels->childs.size(), 2u);
    EXPECT_EQ(&labels->childs[0]->object(), copy.child(0));
    EXPECT_EQ(labels->childs[1]->text, "2019");
    ASSERT_EQ(objects->children.size(), 2u);
    // The entries follow the order of the component's list, Badge then Title, not the order of the
    // child objects, where Badge is third and Title first.
    EXPECT_EQ(objects->children[0], copy.child(2));
    EXPECT_EQ(objects->children[1], copy.child(0));
}
