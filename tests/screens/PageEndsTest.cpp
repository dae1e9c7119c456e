// The paging buttons of the lesson viewer, the quiz, the practice test and the exam paper viewer
// through the real runtime: the button that a press would leave without effect looks disabled
// and a press on it does nothing, each screen with the bounds of its own paging.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Services.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PaperScene.h"
#include "screens/PhotoManager.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"
#include "screens/PracticeScene.h"
#include "screens/QuizManager.h"
#include "support/ImageFixtures.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// Builds small JSON scenes with a Previous and a Next button, runs scripted presses against them
// and compares three things after a frame: the screen's own position, the look of both buttons,
// and a running count of presses that got through. The count comes from a second binding on the
// paging buttons that adds 1 to /Presses, so a refused press shows as an unchanged number. The
// lesson scene carries its own buttons and its own step loop; the quiz, practice and paper scenes
// get theirs from ends() and share play(). Start must be pressed before paging, and a frame must
// pass before looks are read.
const platform::Colour kGrey = platform::rgb(0xE5E7EB), kGreyText = platform::rgb(0x9CA3AF);
// These constants repeat the hex colours written into the scene strings below, and looks()
// compares them exactly. A colour changed in one place but not in the other turns the result into
// "?".
const platform::Colour kLight = platform::rgb(0xE8EFFB), kPrimary = platform::rgb(0x1E5BC6);
const platform::Colour kWhite = platform::rgb(0xFFFFFF);

// A paging button: its fill, its label, and a control bound to `binding` and to /Presses.
std::string paging_button(const std::string& name, const char* fill, const char* text, const std::string& binding) {
    // `binding` has to be one whole JSON object, since the Counter binding is appended after it
    // with a comma. Both hang on the same control, so a press that moves the screen also counts,
    // and one the control refuses does neither. The label must stay the first child, because
    // looks() reads its colour through child(0).
    return R"({"name": ")" + name + R"(", "rect": {}, "components": [{"type": "ImageView", "colour": ")" + fill +
           R"("}, {"type": "Control", "bindings": [)" + binding + R"(, {"target": "/Presses", "type": "Counter", "op": "Add", "arg": 1}]}],
      "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": "x", "colour": ")" + text + R"("}]}]})";
}

// Both lesson buttons call the same operation, Change, and differ only in the argument: true for
// Next and false for Previous.
std::string button(const std::string& name, const char* fill, const char* text, bool next) {
    return paging_button(name, fill, text,
                         std::string(R"({"target": "/Lesson", "type": "PhotoManager", "op": "Change", "arg": )") +
                             (next ? "true" : "false") + "}");
}

// `pages` are image names without the .png ending, and an empty list gives a lesson with no page.
// The /Start control at the end has no Counter binding, so starting a lesson leaves the press
// count alone; the expected counts in the steps rely on that.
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
std::string looks(TestRuntime& t, const std::string& previous = "/Lesson/Previous", const std::string& next = "/Lesson/Next") {
    // The answer is two characters, Previous first and then Next: "01" means Previous disabled and
    // Next enabled, as on the first of several pages.
    std::string out;
    struct Own {
        std::string path;
        platform::Colour fill, text;
    };
    // The two buttons have different colours of their own, so the expected pair travels with the
    // path. Next uses as its fill the colour that Previous uses for its text.
    for (const Own& b : {Own{previous, kLight, kPrimary}, Own{next, kPrimary, kWhite}}) {
        const platform::SceneObject& o = t.at(b.path);
        const platform::Colour fill = o.get<platform::ImageView>()->colour;
        const platform::Colour text = o.child(0)->get<platform::TextLabel>()->colour;
        const bool on = o.get<platform::Control>()->interactable;
        // Fill, label colour and interactable must all agree. A button painted grey that still
        // takes presses gives "?", which matches no expected string, so a half-applied change
        // fails the step.
        if (on && fill == b.fill && text == b.text) out += "1";
        else if (!on && fill == kGrey && text == kGreyText) out += "0";
        else out += "?";
    }
    return out;
}

// The paging buttons of a screen on /Ends, bound to the screen's own paging operations; `with_next`
// false leaves PageEnds without its Next (the button is there, unpainted).
std::string ends(const std::string& viewer, const std::string& type, const std::string& previous_op,
                 const std::string& next_op, bool with_next) {
    // Splits an operation from its argument at the first space. "Change false" becomes "op":
    // "Change", "arg": false, with the argument unquoted so that it is a JSON boolean; "Previous"
    // has no space and gets no "arg" at all.
    auto binding = [&](const std::string& op) {
        const auto space = op.find(' ');
        return R"({"target": ")" + viewer + R"(", "type": ")" + type + R"(", "op": ")" + op.substr(0, space) + "\"" +
               (space == std::string::npos ? "" : ", \"arg\": " + op.substr(space + 1)) + "}";
    };
    // The text starts with a comma and ends without one, because it is placed after an existing
    // entry of a scene's object list. With `with_next` false only the PageEnds field is dropped:
    // the Next button keeps its binding and its count, and its look is expected to be "1"
    // throughout.
    return R"(, {"name": "Ends", "rect": {}, "components": [{"type": "PageEnds", "Viewer": ")" + viewer +
           R"(", "Previous": "/Ends/Previous", )" + (with_next ? R"("Next": "/Ends/Next", )" : "") +
           R"("Disabled": "#E5E7EB", "DisabledText": "#9CA3AF"}], "children": [)" +
           paging_button("Previous", "#E8EFFB", "#1E5BC6", binding(previous_op)) + ", " +
           paging_button("Next", "#1E5BC6", "#FFFFFF", binding(next_op)) + R"(]},
  {"name": "Presses", "components": [{"type": "Counter"}]})";
}

// `extra` goes in right after the Quiz object, so it must bring its own leading comma, as the
// result of ends() does.
std::string quiz_scene(const std::string& extra) {
    std::string buttons;
    // The comma goes before each button but A, which keeps the list valid JSON. The names must
    // match the /Quiz/Buttons/A to D paths given to QuizManager below.
    for (const char* b : {"A", "B", "C", "D"})
        buttons += std::string(*b == 'A' ? "" : ", ") + R"({"name": ")" + b +
                   R"(", "rect": {}, "components": [{"type": "ImageView"}, {"type": "TextLabel", "text": ")" + b + R"("}]})";
    // The QuizManager gets no questions from this scene; the test adds them in code after loading.
    // Like the lesson's, this Start control is not bound to /Presses.
    return R"({"objects": [
  {"name": "Quiz", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Quiz/Scroll/Content", "viewport": "/Quiz/Scroll"}],
     "children": [{"name": "Content", "rect": {"size_delta": [1080.0, 4000.0]},
                   "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]}]},
    {"name": "Buttons", "rect": {}, "children": [)" + buttons + R"(]},
    {"name": "Cover", "rect": {}, "active": false},
    {"name": "Next", "rect": {}, "children": [{"name": "Go", "rect": {}}, {"name": "End", "rect": {}}]},
    {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider"}]},
    {"name": "Score", "components": [{"type": "TextLabel"}]},
    {"name": "Counter", "components": [{"type": "TextLabel"}]},
    {"name": "Title", "components": [{"type": "TextLabel", "text": "Kuiz"}]},
    {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView", "image": "title"}]},
    {"name": "Screen", "components": [{"type": "QuizManager",
      "ScrollView": "/Quiz/Scroll", "Content": "/Quiz/Scroll/Content", "Image": "/Quiz/Scroll/Content/Page",
      "FillBar": "/Quiz/Bar", "BarText": "/Quiz/Score",
      "Buttons": ["/Quiz/Buttons/A", "/Quiz/Buttons/B", "/Quiz/Buttons/C", "/Quiz/Buttons/D"], "ButtonObject": "/Quiz/Buttons",
      "ButtonColors": [[1.0, 1.0, 1.0, 1.0], [0.0, 1.0, 0.0, 1.0], [1.0, 0.0, 0.0, 1.0]],
      "ButtonCover": "/Quiz/Cover", "Next": "/Quiz/Next", "titleSprite": "title",
      "TitleImage": "/Quiz/TitleImage", "TitleText": "/Quiz/Title", "NumberOfQuestions": "/Quiz/Counter"}]},
    {"name": "Start", "components": [{"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "myStart"}]}]}]})" +
           extra + "\n]}";
}

// A step of a paging table: a script, the position it leaves the screen at, the buttons' looks
// (previous, next) and the presses that reached a control since the start.
struct Step {
    std::string script;
    // Zero-based, so 2 is the last of three positions.
    int at;
    const char* looks;
    // A running total, not the number for this step. If two steps in a row expect 2, the second
    // one's press was refused.
    int presses;
};

// `position` is a callback because the screens keep their index in different components. It is
// called after the step's script has run, so it must read the live object rather than a saved
// value.
void play(TestRuntime& t, const std::vector<Step>& steps, const std::function<int()>& position) {
    for (const Step& st : steps) {
        SCOPED_TRACE(st.script);
        // The added frame gives PageEnds its chance to repaint before the looks are read. A failed
        // ASSERT returns from this helper only, so the calling test still goes on to its own
        // checks after play().
        ASSERT_EQ(t.play(st.script + "\nframes 1").code, 0);
        EXPECT_EQ(position(), st.at);
        EXPECT_EQ(looks(t, "/Ends/Previous", "/Ends/Next"), st.looks);
        EXPECT_EQ(t.at("/Presses").get<Counter>()->count, st.presses);
    }
}

}  // namespace

TEST(PageEnds, TheButtonThatCannotActLooksDisabledAndTakesNoPress) {
    // This local type hides the Step declared above within this test, so these tables can't be
    // passed to play(); the loop at the end does the same checks with the lesson's paths and
    // PhotoManager's index.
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
    // In the three-page case the count goes 1, 2, stays at 2 when Next is pressed on the last
    // page, then reaches 4 after two steps back. The final step adds one for Next and none for
    // Start, giving 5.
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
        // A new runtime for each case, so the press count begins at 0 again and no page is carried
        // over.
        TestRuntime t;
        // The image files are written before the scene that names them is loaded.
        for (const auto& p : c.pages) write_file(t.builtins / (p + ".png"), png_header_only(1000, 1500));
        write_file(t.builtins / "icon.png", png_header_only(64, 64));
        t.load(scene(c.pages));
        for (const Step& st : c.steps) {
            SCOPED_TRACE(std::to_string(c.pages.size()) + " pages: " + st.script);
            // The empty script of the case without pages comes down to a single frame, which
            // checks the buttons as painted before any press.
            ASSERT_EQ(t.play(st.script + "\nframes 1").code, 0);
            EXPECT_EQ(t.at("/Lesson").get<PhotoManager>()->i, st.page);
            EXPECT_EQ(looks(t), st.looks);
            EXPECT_EQ(t.at("/Presses").get<Counter>()->count, st.presses);
        }
    }
}

TEST(PageEnds, OnTheQuizTheButtonsStopWhereItsPagingStops) {
    struct Case {
        int questions;
        std::vector<Step> steps;
    };
    // With three questions the presses count 1 and 2, the third Next is refused, and Previous then
    // makes 3 at index 1. With a single question both ends fall on index 0, so both buttons are
    // disabled and the count stays at 0.
    const std::vector<Case> cases = {
        {3,
         {{"press /Quiz/Start", 0, "01", 0},
          {"press /Ends/Previous", 0, "01", 0},
          {"press /Ends/Next", 1, "11", 1},
          {"press /Ends/Next", 2, "10", 2},
          {"press /Ends/Next", 2, "10", 2},
          {"press /Ends/Previous", 1, "11", 3}}},
        {1, {{"press /Quiz/Start", 0, "00", 0}, {"press /Ends/Next\npress /Ends/Previous", 0, "00", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.questions) + " questions");
        TestRuntime t;
        write_file(t.builtins / "title.png", png_header_only(200, 100));
        // Pages the quiz can decode: it asks for its neighbours ahead of need.
        for (int k = 0; k < c.questions; ++k)
            write_file(t.builtins / ("q" + std::to_string(k) + ".png"), png_image(100, 150, {255, 255, 255, 255}));
        // The scene is loaded first because the questions are pushed into the QuizManager it
        // creates. They must all be in place before the first step presses /Quiz/Start.
        t.load(quiz_scene(ends("/Quiz/Screen", "QuizManager", "Change false", "Change true", true)));
        auto* quiz = t.at("/Quiz/Screen").get<QuizManager>();
        for (int k = 0; k < c.questions; ++k) {
            std::string error;
            // The page is fetched by name without its ending, and a failed load stops the test
            // here with the loader's message instead of showing up later as a paging error.
            platform::Image page = t.runtime.services().resources->image("q" + std::to_string(k), error);
            ASSERT_TRUE(page) << error;
            quiz->Questions.push_back({page, k == 1 ? " " : "A"});
        }
        play(t, c.steps, [&] { return quiz->i; });
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(t.warnings().empty()) << t.warnings().front();
    }
}

TEST(PageEnds, OnThePracticeTestNextActsUntilTheEndScreenShowsAndPreviousFromTheSecondPosition) {
    struct Case {
        const char* name;
        bool in_order, with_next;
        std::vector<Step> steps;
    };
    // The two cases differ at the last position. With both buttons painted, the third Next counts
    // and brings "10", and a fourth is refused at 3. Without a Next given to PageEnds, the same
    // extra press still counts, reaching 4, while the index stays at 2 and the look at "11".
    const std::vector<Case> cases = {
        {"in order, both buttons", true, true,
         {{"press /Practice/Start", 0, "01", 0},
          {"press /Ends/Previous", 0, "01", 0},
          {"press /Ends/Next\npress /Ends/Next", 2, "11", 2},
          // The last position's Next shows the end screen; once it shows, a further one does nothing.
          {"press /Ends/Next", 2, "10", 3},
          {"press /Ends/Next", 2, "10", 3},
          // A new start hides the end screen and stays at the last position.
          {"press /Practice/Start", 2, "11", 3},
          {"press /Ends/Previous\npress /Ends/Previous", 0, "01", 5}}},
        // The practice screen shows its own next control: PageEnds paints only Previous.
        {"drawn, previous only", false, false,
         {{"press /Practice/Start", 0, "01", 0},
          {"press /Ends/Next", 1, "11", 1},
          {"press /Ends/Next\npress /Ends/Next", 2, "11", 3},
          {"press /Ends/Next", 2, "11", 4},
          // PageEnds paints on the frame: a press in the same frame as the step to 0 still reaches it.
          {"press /Ends/Previous\npress /Ends/Previous\nframes 1\npress /Ends/Previous", 0, "01", 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticePaper paper;
        // Both cases are expected to run over positions 0 to 2, though the drawn one has six pages
        // to the other's three.
        paper.pages = c.in_order ? 3 : 6;
        paper.in_order = c.in_order;
        // Previous and Next are separate operations without arguments here, unlike the quiz's
        // single Change. The bindings go to /Practice/Test, which holds the PhotoTest whose index
        // is compared.
        paper.extra = ends("/Practice/Test", "PhotoTest", "Previous", "Next", c.with_next);
        PracticeScreen s(paper);
        play(s.t, c.steps, [&] { return s.test->i; });
        EXPECT_TRUE(s.t.warnings().empty()) << s.t.warnings().front();
    }
}

// Unlike the practice test, where Next still acts at the last position, here Next is already
// disabled on reaching index 2, so the look is "10" at once.
TEST(PageEnds, OnThePaperViewerTheLastPageEndsThePaperAndPreviousActsFromTheSecondPage) {
    Paper paper;
    paper.pages = {"p00", "p01", "p02"};
    paper.extra = ends("/Paper/Viewer", "PhotoPytjet", "Previous", "Next", true);
    PaperScreen s(paper);
    // Three counted steps lead to index 1, and a fourth returns to 2. Pressing Start there keeps
    // the index at 2 and adds no press, so the two steps back to 0 end the count at 6.
    play(s.t,
         {{"press /Paper/Start", 0, "01", 0},
          {"press /Ends/Previous", 0, "01", 0},
          {"press /Ends/Next\npress /Ends/Next", 2, "10", 2},
          // On the last page a step would only hide the page: the control takes no press.
          {"press /Ends/Next", 2, "10", 2},
          {"press /Ends/Previous", 1, "11", 3},
          {"press /Ends/Next", 2, "10", 4},
          {"press /Paper/Start", 2, "10", 4},
          {"press /Ends/Previous\npress /Ends/Previous", 0, "01", 6}},
         [&] { return s.viewer->i; });
    EXPECT_TRUE(s.viewer->PytjaImage->object().active_self()) << "the last page stays on view";
}
