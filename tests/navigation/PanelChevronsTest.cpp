// The chevrons of the menu panels through the real runtime: each shows its panel open or
// closed however the panels were played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/TextLabel.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

std::string panel(int k) {
    const std::string name = "P" + std::to_string(k);
    return R"({"name": ")" + name + R"(", "components": [{"type": "AnimationController", "states": [
       {"name": "closed"}, {"name": "openButton", "length": 0.2}, {"name": "closeButton", "length": 0.2}]}],
     "children": [{"name": "Header", "components": [{"type": "Control", "bindings": [
        {"target": "/Menu", "type": "ButtonAnimationHandler", "op": "Press", "arg": )" + std::to_string(k) + R"(}]}],
       "children": [{"name": "Chevron", "components": [{"type": "TextLabel", "text": "?"}]}]}]})";
}

std::string scene() {
    return R"({"objects": [
  {"name": "Menu", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "components": [{"type": "ButtonAnimationHandler", "Anime": ["/Menu/P0", "/Menu/P1", "/Menu/P2"]},
     {"type": "VerticalLayoutGroup"},
     {"type": "PanelChevrons", "Panels": ["/Menu/P0", "/Menu/P1", "/Menu/P2"],
      "Chevrons": ["/Menu/P0/Header/Chevron", "/Menu/P1/Header/Chevron", "/Menu/P2/Header/Chevron"],
      "Open": "up", "Closed": "down"}],
   "children": [)" + panel(0) + ", " + panel(1) + ", " + panel(2) + R"(]},
  {"name": "CloseAll", "components": [{"type": "Control", "bindings": [
     {"target": "/Menu", "type": "ButtonAnimationHandler", "op": "Close"}]}]}
]})";
}

// "1" for a chevron showing its panel open, "0" closed, "?" for neither.
std::string chevrons(TestRuntime& t) {
    std::string out;
    for (int k = 0; k < 3; ++k) {
        const std::string& text =
            t.at("/Menu/P" + std::to_string(k) + "/Header/Chevron").get<platform::TextLabel>()->text;
        out += text == "up" ? "1" : (text == "down" ? "0" : "?");
    }
    return out;
}

}  // namespace

TEST(PanelChevrons, EachChevronFollowsItsPanelOpenAndClosed) {
    TestRuntime t;
    t.load(scene());
    struct Step {
        const char* script;
        const char* chevrons;
    };
    const std::vector<Step> steps = {
        {"frames 1", "000"},
        {"press /Menu/P1/Header", "010"},
        // Opening another closes the first, and its chevron turns back.
        {"press /Menu/P2/Header", "001"},
        // A press on the open panel plays its opening again: it stays open.
        {"press /Menu/P2/Header", "001"},
        {"frames 30", "001"},
        {"press /Menu/P0/Header", "100"},
        // Every panel reset, as before a study screen comes forward.
        {"press /CloseAll", "000"},
        {"press /Menu/P1/Header", "010"},
    };
    for (const Step& st : steps) {
        ASSERT_EQ(t.play(std::string(st.script) + "\nframes 1").code, 0) << st.script;
        EXPECT_EQ(chevrons(t), st.chevrons) << st.script;
    }
}
