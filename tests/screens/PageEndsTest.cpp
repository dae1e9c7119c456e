// The lesson screen's paging buttons through the real runtime: at either end of a lesson the
// button that cannot act looks disabled and a press on it does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "support/ImageFixtures.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

const platform::Colour kGrey = platform::rgb(0xE5E7EB), kGreyText = platform::rgb(0x9CA3AF);
const platform::Colour kLight = platform::rgb(0xE8EFFB), kPrimary = platform::rgb(0x1E5BC6);
const platform::Colour kWhite = platform::rgb(0xFFFFFF);

std::string button(const std::string& name, const char* fill, const char* text, bool next) {
    return R"({"name": ")" + name + R"(", "rect": {}, "components": [{"type": "ImageView", "colour": ")" + fill +
           R"("}, {"type": "Control", "bindings": [{"target": "/Lesson", "type": "PhotoManager", "op": "Change", "arg": )" +
           (next ? "true" : "false") + R"(}, {"target": "/Presses", "type": "Counter", "op": "Add", "arg": 1}]}],
      "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": "x", "colour": ")" + text + R"("}]}]})";
}

std::string scene(const std::vector<std::string>& pages) {
    return R"({"objects": [
  {"name": "Lesson", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "components": [{"type": "PhotoManager", "Image": "/Lesson/Scroll/Content/Page", "ScrollView": "/Lesson/Scroll",
      "Images": )" + quoted_list(pages) + R"(, "Answers": [], "missingPoints": [], "math": 1,
      "HelpButton": "/Lesson/HelpBox/HelpIcon", "HelpSprite": ["icon"], "Content": "/Lesson/Scroll/Content",
      "FillBar": "/Lesson/Bar", "BarText": "/Lesson/Counter", "GroupText": "/Lesson/Group", "group": "A",
      "TitleText": "/Lesson/Title", "titleSprite": "icon", "TitleImage": "/Lesson/TitleImage", "title": "T"},
     {"type": "PageEnds", "Viewer": "/Lesson", "Previous": "/Lesson/Previous", "Next": "/Lesson/Next",
      "Disabled": "#E5E7EB", "DisabledText": "#9CA3AF"}],
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Lesson/Scroll/Content", "viewport": "/Lesson/Scroll"}],
     "children": [{"name": "Content", "rect": {"size_delta": [1080.0, 4000.0]},
                   "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]}]},
    {"name": "HelpBox", "rect": {}, "children": [{"name": "HelpIcon", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider"}]},
    {"name": "Counter", "components": [{"type": "TextLabel"}]},
    {"name": "Group", "components": [{"type": "TextLabel"}]},
    {"name": "Title", "components": [{"type": "TextLabel"}]},
    {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView", "image": "icon"}]},
    )" + button("Previous", "#E8EFFB", "#1E5BC6", false) + ", " + button("Next", "#1E5BC6", "#FFFFFF", true) + R"(]},
  {"name": "Presses", "components": [{"type": "Counter"}]},
  {"name": "Start", "components": [{"type": "Control", "bindings": [{"target": "/Lesson", "type": "PhotoManager", "op": "myStart"}]}]}
]})";
}

// "1" for a button drawn in its own look and pressable, "0" for one drawn disabled and not
// pressable, "?" for anything between.
std::string looks(TestRuntime& t) {
    std::string out;
    struct Own {
        const char* path;
        platform::Colour fill, text;
    };
    for (const Own& b : {Own{"/Lesson/Previous", kLight, kPrimary}, Own{"/Lesson/Next", kPrimary, kWhite}}) {
        const platform::SceneObject& o = t.at(b.path);
        const platform::Colour fill = o.get<platform::ImageView>()->colour;
        const platform::Colour text = o.child(0)->get<platform::TextLabel>()->colour;
        const bool on = o.get<platform::Control>()->interactable;
        if (on && fill == b.fill && text == b.text) out += "1";
        else if (!on && fill == kGrey && text == kGreyText) out += "0";
        else out += "?";
    }
    return out;
}

}  // namespace

TEST(PageEnds, TheButtonThatCannotActLooksDisabledAndTakesNoPress) {
    struct Step {
        std::string script;
        int page;
        const char* looks;  // previous, next
        int presses;        // presses that reached a control since the start
    };
    struct Case {
        std::vector<std::string> pages;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {{"001", "002", "003"},
         {{"press /Start", 0, "01", 0},
          {"press /Lesson/Previous", 0, "01", 0},
          {"press /Lesson/Next", 1, "11", 1},
          {"press /Lesson/Next", 2, "10", 2},
          {"press /Lesson/Next", 2, "10", 2},
          {"press /Lesson/Previous\npress /Lesson/Previous", 0, "01", 4},
          // A new start from the middle brings the first page's look back.
          {"press /Lesson/Next\npress /Start", 0, "01", 5}}},
        {{"001"}, {{"press /Start", 0, "00", 0}, {"press /Lesson/Next\npress /Lesson/Previous", 0, "00", 0}}},
        // Before any lesson is on, neither button can act.
        {{}, {{"", 0, "00", 0}, {"press /Lesson/Next", 0, "00", 0}}},
    };
    for (const Case& c : cases) {
        TestRuntime t;
        for (const auto& p : c.pages) write_file(t.builtins / (p + ".png"), png_header_only(1000, 1500));
        write_file(t.builtins / "icon.png", png_header_only(64, 64));
        t.load(scene(c.pages));
        for (const Step& st : c.steps) {
            SCOPED_TRACE(std::to_string(c.pages.size()) + " pages: " + st.script);
            ASSERT_EQ(t.play(st.script + "\nframes 1").code, 0);
            EXPECT_EQ(t.at("/Lesson").get<PhotoManager>()->i, st.page);
            EXPECT_EQ(looks(t), st.looks);
            EXPECT_EQ(t.at("/Presses").get<Counter>()->count, st.presses);
        }
    }
}
