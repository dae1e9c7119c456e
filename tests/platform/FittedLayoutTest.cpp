// Layout groups that fit their content, nested, and a panel animation that opens to that height.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// A panel: a 100-high header and a group (shown by "open") whose rows list fits two rows of 50
// with 10 between them and 5 below; the group adds 20 above its rows and 4 below.
const char* kScene = R"({"objects": [
  {"name": "Panel", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0], "size_delta": [0.0, 100.0]},
   "components": [
     {"type": "AnimationController", "states": [
       {"name": "closed", "length": 0.0, "loop": false, "tracks": [], "events": []},
       {"name": "open", "length": 0.5, "loop": false, "events": [], "tracks": [
         {"target": "/Panel", "property": "fitted_size",
          "keys": [{"time": 0.0, "value": [0.0, 100.0, 0.0]}, {"time": 0.5, "value": [0.0, 0.0, 1.0]}]},
         {"target": "/Panel/Group", "property": "active",
          "keys": [{"time": 0.0, "value": [0.0, 0.0, 0.0]}, {"time": 0.5, "value": [1.0, 0.0, 0.0]}]}]}]},
     {"type": "VerticalLayoutGroup", "padding_bottom": 6.0}],
   "children": [
     {"name": "Header", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0], "size_delta": [0.0, 100.0]}},
     {"name": "Group", "active": false, "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
      "components": [{"type": "VerticalLayoutGroup", "padding_top": 20.0, "padding_bottom": 4.0, "fit_height": true}],
      "children": [
        {"name": "Rows", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0]},
         "components": [{"type": "VerticalLayoutGroup", "spacing": 10.0, "padding_bottom": 5.0, "fit_height": true}],
         "children": [
           {"name": "Row", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 50.0]}},
           {"name": "Row", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 50.0]}},
           {"name": "Hidden", "active": false,
            "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 500.0]}}]}]}]}
]})";

}  // namespace

TEST(FittedLayout, NestedGroupsFitInOneFrameAndAPanelOpensToAllItsContent) {
    TestRuntime t;
    platform::Scene& scene = t.load(kScene);
    auto& panel = t.at("/Panel");
    auto* group = t.at("/Panel/Group").get<platform::VerticalLayoutGroup>();
    // Rows: 50 + 10 + 50 + 5 (the inactive row does not count); group: 20 + 115 + 4.
    EXPECT_FLOAT_EQ(t.at("/Panel/Group/Rows").get<platform::VerticalLayoutGroup>()->fitted_height(), 115);
    EXPECT_FLOAT_EQ(group->fitted_height(), 139);
    // The panel with every child shown: 100 + 139 + 6; with its active ones only: 100 + 6.
    auto* panel_group = panel.get<platform::VerticalLayoutGroup>();
    EXPECT_FLOAT_EQ(panel_group->fitted_height(true), 245);
    EXPECT_FLOAT_EQ(panel_group->fitted_height(), 106);

    t.runtime.frame();
    EXPECT_FLOAT_EQ(panel.rect()->height(), 100);  // closed: the scene's height
    panel.get<platform::AnimationController>()->play("open");
    t.runtime.frame();  // start
    for (int i = 0; i < 15; ++i) t.runtime.frame();  // halfway
    EXPECT_NEAR(panel.rect()->height(), 100 + (245 - 100) * 0.5f, 1e-2);
    for (int i = 0; i < 30; ++i) t.runtime.frame();
    EXPECT_FLOAT_EQ(panel.rect()->height(), 245);
    // Shown in the last frame, the group and its rows are placed by then, a whole nest at once.
    EXPECT_FLOAT_EQ(t.at("/Panel/Group").rect()->height(), 139);
    EXPECT_FLOAT_EQ(t.at("/Panel/Group/Rows").rect()->height(), 115);
    EXPECT_FLOAT_EQ(t.at("/Panel/Group/Rows").rect()->position.y, -(20 + 115 * 0.5f));

    // A row added later grows every level at the next frame.
    scene.clone(t.at("/Panel/Group/Rows/Row"));
    t.runtime.frame();
    EXPECT_FLOAT_EQ(t.at("/Panel/Group").rect()->height(), 199);
    EXPECT_FLOAT_EQ(panel_group->fitted_height(true), 305);
}
