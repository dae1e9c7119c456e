// The exam paper screen's bar through the real runtime: the chosen tab follows the track panels
// however they change, the page counter follows paging, a list row names its paper on the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PaperBar.h"
#include "screens/PaperScene.h"

using namespace testing_support;

namespace {

const platform::Colour kChosen = platform::rgb(0x1E5BC6), kChosenText = platform::rgb(0xFFFFFF);
const platform::Colour kOther = platform::rgb(0xE8EFFB), kOtherText = platform::rgb(0x1E5BC6);

std::string tab(int k) {
    // Drawn in neither look at first, so a tab the bar never paints shows up.
    return R"({"name": "Tab)" + std::to_string(k) + R"(", "components": [{"type": "ImageView", "colour": "#000000"},
      {"type": "Control", "bindings": [{"target": "/Tracks", "type": "photoTestet", "op": "set", "arg": )" +
           std::to_string(k) + R"(}]}],
      "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": "T", "colour": "#000000"}]}]})";
}

std::string label_object(const std::string& name, const std::string& text) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "TextLabel", "text": ")" + text + R"("}]})";
}

// A row as the list's generators make them: labels, the handover of held pages, the naming.
std::string row(const std::string& name, const std::vector<std::pair<std::string, std::string>>& labels,
                const std::vector<std::string>& pages) {
    std::string children, parts;
    for (const auto& [n, text] : labels) {
        children += (children.empty() ? "" : ", ") + label_object(n, text);
        parts += std::string(parts.empty() ? "" : ", ") + "\"/" + name + "/" + n + "\"";
    }
    return R"(, {"name": ")" + name + R"(", "components": [
      {"type": "PytjetHolder", "Pytjet": )" + quoted_list(pages) + R"(, "Zgjidhjet": [], "math": 1, "missingPoints": []},
      {"type": "PaperName", "Parts": [)" + parts + R"(], "Title": "/Bar/Title", "Subtitle": "/Bar/Subtitle"},
      {"type": "Control", "bindings": [{"target": "/)" + name + R"(", "type": "PaperName", "op": "Show"},
        {"target": "/)" + name + R"(", "type": "PytjetHolder", "op": "ButtonClick"}]}],
      "children": [)" + children + "]}";
}

Paper bar_paper() {
    Paper p;
    p.solutions = {"1", "2", "3", "4"};
    p.extra = R"(, {"name": "Tracks", "components": [{"type": "photoTestet", "degt": ["/Tracks/P0", "/Tracks/P1", "/Tracks/P2"]}],
      "children": [{"name": "P0"}, {"name": "P1", "active": false}, {"name": "P2", "active": false}, )" +
              tab(0) + ", " + tab(1) + ", " + tab(2) + R"(]},
     {"name": "Bar", "components": [{"type": "PaperBar", "Viewer": "/Paper/Viewer", "Tracks": "/Tracks",
       "Tabs": ["/Tracks/Tab0", "/Tracks/Tab1", "/Tracks/Tab2"], "Chosen": "#1E5BC6", "ChosenText": "#FFFFFF",
       "Other": "#E8EFFB", "OtherText": "#1E5BC6", "Counter": "/Bar/Counter"}],
      "children": [)" + label_object("Counter", "") + ", " + label_object("Title", "Provim") + ", " +
              label_object("Subtitle", "") + "]}" +
              row("Builtin", {{"Title", "Matematikë"}, {"Subtitle", "Qershor"}, {"Year", "2020"}, {"Session", ""}},
                  {"p02", "p00", "p01"}) +
              row("Linked", {{"Title", "Informatikë"}, {"Subtitle", "Prill 2021"}}, {"p00", "p01", "p02", "p03"});
    return p;
}

// Which tabs are drawn chosen ("1") or not ("0"), fill and label alike; "?" for a tab in neither look.
std::string tab_looks(PaperScreen& s) {
    std::string looks;
    for (int k = 0; k < 3; ++k) {
        const platform::SceneObject& t = s.t.at("/Tracks/Tab" + std::to_string(k));
        const platform::Colour fill = t.get<platform::ImageView>()->colour;
        const platform::Colour text = t.child(0)->get<platform::TextLabel>()->colour;
        if (fill == kChosen && text == kChosenText) looks += "1";
        else if (fill == kOther && text == kOtherText) looks += "0";
        else looks += "?";
    }
    return looks;
}

std::string text_at(PaperScreen& s, const std::string& path) { return s.t.at(path).get<platform::TextLabel>()->text; }

}  // namespace

TEST(PaperBar, TheChosenTabFollowsThePanelsHoweverTheyChange) {
    PaperScreen s(bar_paper());
    auto* bar = s.t.at("/Bar").get<PaperBar>();
    ASSERT_TRUE(s.call("frames 1"));
    EXPECT_EQ(tab_looks(s), "100");
    EXPECT_EQ(bar->chosen, 0);

    struct Step {
        const char* how;
        std::vector<std::string> active;  // panels P0..P2 set directly, as an animation track does
        std::string script;
        std::string looks;
    };
    const std::vector<Step> steps = {
        {"a tab press", {}, "press /Tracks/Tab1", "010"},
        {"the same tab again", {}, "press /Tracks/Tab1", "010"},
        {"the panel switch called", {}, "call /Tracks photoTestet.set 2", "001"},
        {"a number with no panel", {}, "call /Tracks photoTestet.set 5", "001"},
        {"another tab press", {}, "press /Tracks/Tab0", "100"},
        {"a panel shown directly", {"P1"}, "", "010"},
        {"the panel switch after that", {}, "call /Tracks photoTestet.set 0", "100"},
    };
    for (const Step& st : steps) {
        if (!st.active.empty()) {
            for (const char* p : {"P0", "P1", "P2"}) s.t.at(std::string("/Tracks/") + p).set_active(st.active.front() == p);
        }
        if (!st.script.empty()) {
            ASSERT_TRUE(s.call(st.script)) << st.how;
        }
        ASSERT_TRUE(s.call("frames 1"));
        EXPECT_EQ(tab_looks(s), st.looks) << st.how;
    }
    for (const char* p : {"P0", "P1", "P2"}) s.t.at(std::string("/Tracks/") + p).set_active(false);
    ASSERT_TRUE(s.call("frames 1"));
    EXPECT_EQ(tab_looks(s), "000");
    EXPECT_EQ(bar->chosen, -1);
}

TEST(PaperBar, TheCounterFollowsThePageOnView) {
    PaperScreen s(bar_paper());
    ASSERT_TRUE(s.call("frames 1"));
    struct Step {
        std::string script;
        std::string counter;
    };
    const std::vector<Step> steps = {
        {"press /Paper/Start", "Faqja 1 / 4"},
        {"press /Paper/Next\npress /Paper/Next", "Faqja 3 / 4"},
        {"press /Paper/Prev", "Faqja 2 / 4"},
        // A solution page is the current page's: the counter stays.
        {"press /Paper/Help", "Faqja 2 / 4"},
        {"press /Paper/Next", "Faqja 3 / 4"},
        // Past the last page the page goes and the count stays at the last.
        {"press /Paper/Next\npress /Paper/Next", "Faqja 4 / 4"},
        {"press /Paper/Prev\npress /Paper/Prev\npress /Paper/Prev\npress /Paper/Prev", "Faqja 1 / 4"},
        {"press /Paper/Next\npress /Paper/Next", "Faqja 3 / 4"},
        // Leaving to the lists empties the viewer, and the counter with it.
        {"call /Paper/Viewer Switcher.OrientAnimePortrait menu", ""},
        // A row of three pages starts again at the first.
        {"press /Builtin\npress /Paper/Start", "Faqja 1 / 3"},
        {"press /Paper/Next", "Faqja 2 / 3"},
    };
    for (const Step& st : steps) {
        ASSERT_TRUE(s.call(st.script + "\nframes 1")) << st.script;
        EXPECT_EQ(text_at(s, "/Bar/Counter"), st.counter) << st.script;
    }
}

TEST(PaperBar, ARowNamesItsPaperOnTheBar) {
    PaperScreen s(bar_paper());
    struct Case {
        const char* row;
        std::string title, subtitle;
    };
    // A built-in row gives session and year in two labels, a linked row in one; an empty label
    // leaves no stray space. Each press replaces what the one before wrote.
    for (const Case& c : {Case{"Builtin", "Matematikë", "Qershor 2020"}, Case{"Linked", "Informatikë", "Prill 2021"},
                          Case{"Builtin", "Matematikë", "Qershor 2020"}}) {
        ASSERT_TRUE(s.call(std::string("press /") + c.row));
        EXPECT_EQ(text_at(s, "/Bar/Title"), c.title) << c.row;
        EXPECT_EQ(text_at(s, "/Bar/Subtitle"), c.subtitle) << c.row;
    }
}
