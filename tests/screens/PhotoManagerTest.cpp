// The lesson viewer on a small lesson screen: paging, the help switch and help numbers, fitting
// and zoom, and lessons it must survive (no pages, a page of no width).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "support/ImageFixtures.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Vec2;

namespace {

// The values a test may vary in the lesson scene; the defaults give three pages, no help pages and
// a margin of 10. The setters change the object in place and return it, so a test can chain them
// on a temporary and name just what matters to it.
struct Lesson {
    std::vector<std::string> pages{"001", "002", "003"};
    std::vector<std::string> help;
    int math = 1;
    std::vector<int> missing;
    int pixels = 10;

    // The comma operator assigns first and then yields *this, which is what the return type binds
    // to. The reference is good only as long as the object: on a temporary, until the end of the
    // full expression, so a lesson kept longer has to be copied.
    Lesson& with_pages(std::vector<std::string> v) { return pages = std::move(v), *this; }
    Lesson& with_help(std::vector<std::string> v) { return help = std::move(v), *this; }
    Lesson& with_points(int base, std::vector<int> shifts) { return math = base, missing = std::move(shifts), *this; }
    Lesson& with_pixels(int p) { return pixels = p, *this; }
};

// The lesson screen: a scroll view 1080 wide, the page in its content, the help control in its
// container, the counter, slider, title, title image and group; controls bound as a scene would.
std::string lesson_scene(const Lesson& l) {
    // Several parts are there to make a result visible. Content starts at (30, -70), so a reset to
    // the origin shows. The slider's listener adds to a Counter on the same object, so a notifying
    // change would leave a count. The help icon sits in a box of its own, so the two can be
    // checked apart. Fit goes to the OrientationManager beside the viewer, not to the viewer
    // itself.
    return R"({"objects": [
  {"name": "Lesson", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Lesson/Scroll/Content", "viewport": "/Lesson/Scroll"}],
     "children": [{"name": "Content", "rect": {"position": [30.0, -70.0, 0.0], "size_delta": [1080.0, 4000.0]},
                   "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]}]},
    {"name": "HelpBox", "rect": {}, "children": [
      {"name": "HelpIcon", "rect": {}, "components": [{"type": "ImageView"},
        {"type": "Control", "bindings": [{"target": "/Lesson/Viewer", "type": "PhotoManager", "op": "Help"}]}]}]},
    {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider",
      "listeners": [{"target": "/Lesson/Bar", "type": "Counter", "op": "Add", "arg": 1}]}, {"type": "Counter"}]},
    {"name": "Counter", "components": [{"type": "TextLabel"}]},
    {"name": "Group", "components": [{"type": "TextLabel"}]},
    {"name": "Title", "components": [{"type": "TextLabel"}]},
    {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView", "image": "title"}]},
    {"name": "Viewer", "components": [{"type": "PhotoManager",
      "Image": "/Lesson/Scroll/Content/Page", "ScrollView": "/Lesson/Scroll",
      "Images": )" + quoted_list(l.pages) + R"(, "Answers": )" + quoted_list(l.help) + R"(,
      "missingPoints": )" + int_list(l.missing) + R"(, "math": )" + std::to_string(l.math) + R"(,
      "HelpButton": "/Lesson/HelpBox/HelpIcon", "HelpSprite": ["icon-help", "icon-back"],
      "Content": "/Lesson/Scroll/Content", "FillBar": "/Lesson/Bar", "BarText": "/Lesson/Counter",
      "GroupText": "/Lesson/Group", "group": "B", "TitleText": "/Lesson/Title", "titleSprite": "title",
      "TitleImage": "/Lesson/TitleImage", "title": "Funksionet", "pixels": )" + std::to_string(l.pixels) + R"(},
      {"type": "OrientationManager"}]}]},
  {"name": "Controls", "children": [
    {"name": "Next", "components": [{"type": "Control", "bindings": [{"target": "/Lesson/Viewer", "type": "PhotoManager", "op": "Change", "arg": true}]}]},
    {"name": "Prev", "components": [{"type": "Control", "bindings": [{"target": "/Lesson/Viewer", "type": "PhotoManager", "op": "Change", "arg": false}]}]},
    {"name": "ZoomIn", "components": [{"type": "Control", "bindings": [{"target": "/Lesson/Viewer", "type": "PhotoManager", "op": "Zoom", "arg": 2.0}]}]},
    {"name": "Fit", "components": [{"type": "Control", "bindings": [{"target": "/Lesson/Viewer", "type": "OrientationManager", "op": "ImageSize"}]}]},
    {"name": "Start", "components": [{"type": "Control", "bindings": [{"target": "/Lesson/Viewer", "type": "PhotoManager", "op": "myStart"}]}]}]}
]})";
}

// A loaded lesson with its runtime, and shorthand for pressing controls and reading the screen.
// The viewer pointer refers to a component inside the runtime's scene, so it is good only while
// this object lives.
struct Screen {
    TestRuntime t;
    PhotoManager* viewer = nullptr;

    // Built-in images by name and natural size; pages default to 1000 x 1500.
    explicit Screen(const Lesson& l, std::map<std::string, Vec2> sizes = {}) {
        // try_emplace leaves an existing entry alone, so sizes given by the test win over the
        // defaults here and below. Pages are entered before help pages, so a name in both lists
        // gets the page's size.
        sizes.try_emplace("title", Vec2{200, 100});
        sizes.try_emplace("icon-help", Vec2{64, 64});
        sizes.try_emplace("icon-back", Vec2{64, 64});
        for (const auto& p : l.pages) sizes.try_emplace(p, Vec2{1000, 1500});
        for (const auto& h : l.help) sizes.try_emplace(h, Vec2{800, 400});
        // A PNG header is enough, since the tests look at names and sizes and not at pixels. The
        // files are written before the scene that names them is loaded.
        for (const auto& [name, size] : sizes)
            write_file(t.builtins / (name + ".png"),
                       png_header_only(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y)));
        t.load(lesson_scene(l));
        viewer = t.at("/Lesson/Viewer").get<PhotoManager>();
    }

    // Presses controls by name ("Next", "Help"), one after another; false on a script error
    // (a control that is hidden cannot be pressed).
    bool press(const std::vector<std::string>& names) {
        // All the names go into one script. The help control is the icon inside the lesson, so it
        // needs its own path; the others sit under /Controls.
        std::string script;
        for (const auto& n : names)
            script += n == "Help" ? "press /Lesson/HelpBox/HelpIcon\n" : "press /Controls/" + n + "\n";
        Outcome r = t.play(script);
        return r.code == 0;
    }
    std::string shown() { return t.at("/Lesson/Scroll/Content/Page").get<platform::ImageView>()->image.name(); }
    Vec2 page_size() { return t.at("/Lesson/Scroll/Content/Page").rect()->size(); }
    std::string counter_text() { return t.at("/Lesson/Counter").get<platform::TextLabel>()->text; }
    // Looks at the whole chain of parents, so a hidden box hides the icon as well, while
    // help_box_shown reads the box's own flag.
    bool help_shown() { return t.at("/Lesson/HelpBox/HelpIcon").active_in_tree(); }
    bool help_box_shown() { return t.at("/Lesson/HelpBox").active_self(); }
    std::string icon() { return t.at("/Lesson/HelpBox/HelpIcon").get<platform::ImageView>()->image.name(); }
    platform::ProgressSlider& bar() { return *t.at("/Lesson/Bar").get<platform::ProgressSlider>(); }
    std::vector<std::string> warnings() {
        return t.warnings();
    }
};

}  // namespace

// Paging ahead before Start makes the index check mean something: Start has to bring the viewer
// back from page 2 to page 0, not merely find it there.
TEST(LessonViewer, StartShowsTheFirstPageFittedWithTitleGroupCounterAndASmallTitleImage) {
    Screen s(Lesson().with_help({"1"}));
    ASSERT_TRUE(s.press({"Next", "Next"}));
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.viewer->i, 0);
    EXPECT_EQ(s.shown(), "001");
    EXPECT_EQ(s.counter_text(), "1 / 3");
    EXPECT_EQ(s.t.at("/Lesson/Title").get<platform::TextLabel>()->text, "Funksionet");
    EXPECT_EQ(s.t.at("/Lesson/Group").get<platform::TextLabel>()->text, "Grupi B");
    // 200 x 100 shown 40 wide, aspect kept.
    EXPECT_EQ(s.t.at("/Lesson/TitleImage").rect()->size(), (Vec2{40, 20}));
    EXPECT_EQ(s.t.at("/Lesson/TitleImage").get<platform::ImageView>()->image.name(), "title");
    // The scroll view's 1080 less the margin of 10 gives 1070, and 1070 * 1500 / 1000 gives 1605.
    EXPECT_EQ(s.page_size(), (Vec2{1070, 1605}));
    EXPECT_TRUE(s.help_shown());
    EXPECT_EQ(s.icon(), "icon-help");
    // The content was put back at the origin, where the scroll view shows its start.
    EXPECT_EQ(s.t.at("/Lesson/Scroll/Content").rect()->world_position(), (Vec2{0, 0}));
    EXPECT_TRUE(s.warnings().empty());
}

// Each case runs on a fresh screen from Start, so no index carries over from the case before.
TEST(LessonViewer, PagingStopsAtBothEndsAndMovesTheCounterAndSliderWithoutNotifying) {
    struct Case {
        std::vector<std::string> pages;
        std::vector<std::string> presses;
        int index;
        const char* counter;
    };
    // The second case presses Next four times on three pages, so the last two must change nothing;
    // the single page is at both ends at once.
    const Case cases[] = {
        {{"001", "002", "003"}, {"Prev"}, 0, "1 / 3"},
        {{"001", "002", "003"}, {"Next", "Next", "Next", "Next"}, 2, "3 / 3"},
        {{"001", "002", "003"}, {"Next", "Next", "Prev"}, 1, "2 / 3"},
        {{"001"}, {"Next", "Prev", "Next"}, 0, "1 / 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        Screen s(Lesson().with_pages(c.pages));
        ASSERT_TRUE(s.press({"Start"}));
        ASSERT_TRUE(s.press(c.presses));
        EXPECT_EQ(s.viewer->i, c.index);
        EXPECT_EQ(s.shown(), c.pages[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(s.counter_text(), c.counter);
        // The slider counts pages from 1, as the counter text does: on index 1 of 3 its maximum is
        // 3 and its value 2.
        EXPECT_EQ(s.bar().max, static_cast<float>(c.pages.size()));
        EXPECT_EQ(s.bar().value(), static_cast<float>(c.index + 1));
        EXPECT_EQ(s.t.at("/Lesson/Bar").get<Counter>()->count, 0);  // no listener ran
        EXPECT_EQ(s.page_size(), (Vec2{1070, 1605}));
    }
}

// Goes through the help switch in one run, where each step starts from the state the last one
// left: into help and back, then paging out of help both forwards and backwards.
TEST(LessonViewer, HelpSwapsInTheHelpPageAndBackWhileTheCounterStays) {
    // math 1, missing {3}: pages 0..3 have help numbers 1, 2, 4, 5; only 1 and 4 exist.
    Screen s(Lesson().with_pages({"001", "002", "003", "004"}).with_help({"4", "1"}).with_points(1, {3}));
    ASSERT_TRUE(s.press({"Start"}));
    ASSERT_TRUE(s.help_shown());
    EXPECT_TRUE(s.help_box_shown());

    ASSERT_TRUE(s.press({"Help"}));
    EXPECT_TRUE(s.viewer->isHelp);
    EXPECT_EQ(s.shown(), "1");
    EXPECT_EQ(s.viewer->currentSprite.name(), "1");
    EXPECT_EQ(s.icon(), "icon-back");
    // Same width as a question page, with the height from the help page's own shape: 1070 * 400 /
    // 800 = 535.
    EXPECT_EQ(s.page_size(), (Vec2{1070, 535}));  // the help page is fitted: 800 x 400
    EXPECT_EQ(s.counter_text(), "1 / 4");
    EXPECT_EQ(s.bar().value(), 1);

    ASSERT_TRUE(s.press({"Help"}));  // twice: the same page, fitted anew
    EXPECT_FALSE(s.viewer->isHelp);
    EXPECT_EQ(s.shown(), "001");
    EXPECT_EQ(s.icon(), "icon-help");
    EXPECT_EQ(s.page_size(), (Vec2{1070, 1605}));
    EXPECT_EQ(s.counter_text(), "1 / 4");

    // Paging from the help view: the neighbour in page view, its help control worked out anew.
    ASSERT_TRUE(s.press({"Help", "Next"}));
    // Next from help lands on page 1, not back on page 0. That page's help number is 2, which is
    // not in the list, so both the icon and its box have to go.
    EXPECT_FALSE(s.viewer->isHelp);
    EXPECT_EQ(s.shown(), "002");
    EXPECT_EQ(s.icon(), "icon-help");
    EXPECT_FALSE(s.help_shown());
    EXPECT_FALSE(s.help_box_shown());
    EXPECT_FALSE(s.press({"Help"}));  // hidden: cannot be pressed
    // Page 2 counts as 3, is shifted by the missing 3 to 4, and help page "4" exists, so the
    // control comes back.
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_TRUE(s.help_shown());
    ASSERT_TRUE(s.press({"Help"}));
    EXPECT_EQ(s.shown(), "4");
    ASSERT_TRUE(s.press({"Prev"}));
    EXPECT_FALSE(s.viewer->isHelp);
    EXPECT_EQ(s.shown(), "002");
    EXPECT_EQ(s.counter_text(), "2 / 4");
    EXPECT_TRUE(s.warnings().empty());
}

// A page's number is math plus its index, plus one for each missing entry not above that sum.
// Entries are compared with the sum before any shift: with math 1 and missing {3, 4}, page 2 has
// 3, which only the entry 3 reaches, giving 4 and not 5. Page 3 has 4, which both reach, giving 6.
TEST(LessonViewer, HelpNumbersCountEveryShiftAtOrBelowThePage) {
    struct Case {
        int math;
        std::vector<int> missing;
        std::vector<std::string> numbers;  // of pages 0..3
    };
    // In the case of -2 with missing {-1}, page 0 stays at -2, while page 1 has -1, meets the
    // entry and becomes 0, so no page gets -1.
    const Case cases[] = {
        {1, {3}, {"1", "2", "4", "5"}},
        {1, {3, 4}, {"1", "2", "4", "6"}},
        {1, {4, 3}, {"1", "2", "4", "6"}},  // order does not matter
        {1, {}, {"1", "2", "3", "4"}},
        {-2, {-1}, {"-2", "0", "1", "2"}},  // a sign only for negative numbers
        {5, {1}, {"6", "7", "8", "9"}},     // below the first page counts too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers[3]);
        Lesson l = Lesson().with_pages({"p00", "p01", "p02", "p03"}).with_points(c.math, c.missing);
        // Help pages from -2 to 9 cover each number in the table, so every page has a help control
        // to press and a number within that range that is wrong shows up as the wrong name.
        for (int n = -2; n <= 9; ++n) l.help.push_back(std::to_string(n));
        Screen s(l);
        ASSERT_TRUE(s.press({"Start"}));
        for (int page = 0; page < 4; ++page) {
            ASSERT_TRUE(s.press({"Help"}));
            EXPECT_EQ(s.shown(), c.numbers[static_cast<std::size_t>(page)]) << "page " << page;
            // The first press leaves help and the second moves on, so the next round starts in
            // page view. On the last page Next stays where it is, and the loop ends there.
            ASSERT_TRUE(s.press({"Help", "Next"}));
        }
    }
}

// The width is 1080 less the margin and the height follows the image's shape, whether the image
// shrinks or grows. With a margin of 80, 2000 x 1000 becomes 1000 x 500; with 10, 535 x 100
// doubles to 1070 x 200.
TEST(LessonViewer, FittingTakesTheMarginOffTheScrollViewWidthAndKeepsTheAspect) {
    struct Case {
        int pixels;
        Vec2 natural, fitted;
    };
    const Case cases[] = {
        {10, {1000, 1500}, {1070, 1605}},
        {80, {1000, 1500}, {1000, 1500}},
        {80, {2000, 1000}, {1000, 500}},
        {10, {535, 100}, {1070, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        Screen s(Lesson().with_pages({"001"}).with_pixels(c.pixels), {{"001", c.natural}});
        ASSERT_TRUE(s.press({"Start"}));
        EXPECT_EQ(s.page_size(), c.fitted);
        // A new margin takes effect at the next fitting.
        s.viewer->pixels = 10 + 80 - c.pixels;
        // The margin has just been swapped for the other of the two, 10 for 80 or 80 for 10, so
        // this fit has to give a different width from the first, 1000 instead of 1070 or the
        // reverse.
        ASSERT_TRUE(s.press({"Fit"}));
        float w = 1080.0f - static_cast<float>(s.viewer->pixels);
        EXPECT_EQ(s.page_size(), (Vec2{w, c.natural.y / c.natural.x * w}));
    }
}

// Each case zooms twice and then takes one of the ways back to a fitted size. The fitted size
// differs for Help because the image changes to the 800 x 400 help page; the other two show a 1000
// x 1500 page.
TEST(LessonViewer, ZoomMultipliesTheSizeUntilAPageChangeHelpSwitchOrImageSizeFitsAgain) {
    struct Case {
        std::vector<std::string> refit;
        Vec2 fitted;
    };
    const Case cases[] = {
        {{"Next"}, {1070, 1605}},
        {{"Help"}, {1070, 535}},
        {{"Fit"}, {1070, 1605}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refit[0]);
        Screen s(Lesson().with_help({"1"}));
        ASSERT_TRUE(s.press({"Start", "ZoomIn"}));
        // The ZoomIn control passes 2, so 1070 x 1605 doubles; the second press doubles that again
        // and does not start from the fitted size.
        EXPECT_EQ(s.page_size(), (Vec2{2140, 3210}));
        ASSERT_TRUE(s.press({"ZoomIn"}));
        EXPECT_EQ(s.page_size(), (Vec2{4280, 6420}));  // zooms multiply
        ASSERT_TRUE(s.press(c.refit));
        EXPECT_EQ(s.page_size(), c.fitted);
    }
}

// A fit must work on the image on view. Had it gone back to the question page, the height would be
// 1605 and the icon would be icon-help.
TEST(LessonViewer, ImageSizeInTheHelpViewFitsTheHelpPageAndStaysThere) {
    Screen s(Lesson().with_help({"1"}));
    ASSERT_TRUE(s.press({"Start", "Help", "ZoomIn", "Fit"}));
    EXPECT_TRUE(s.viewer->isHelp);
    EXPECT_EQ(s.shown(), "1");
    EXPECT_EQ(s.icon(), "icon-back");
    EXPECT_EQ(s.page_size(), (Vec2{1070, 535}));
    EXPECT_TRUE(s.warnings().empty());
}

// Every operation is tried on an empty page list, where no index is valid, and must leave the
// index at 0, the image empty and the log without warnings.
TEST(LessonViewer, ALessonWithoutPagesShowsNoneAndCountsZeroOfZero) {
    Screen s(Lesson().with_pages({}).with_help({"1"}));
    ASSERT_TRUE(s.press({"Start", "Next", "Prev", "ZoomIn", "Fit"}));
    // Called directly, because the hidden help control cannot be pressed and a script that tried
    // would fail.
    s.viewer->Help();
    EXPECT_EQ(s.viewer->i, 0);
    EXPECT_FALSE(s.viewer->currentSprite);
    EXPECT_FALSE(s.t.at("/Lesson/Scroll/Content/Page").get<platform::ImageView>()->image);
    EXPECT_EQ(s.page_size(), (Vec2{0, 0}));
    EXPECT_EQ(s.counter_text(), "0 / 0");
    EXPECT_EQ(s.bar().max, 0);
    EXPECT_EQ(s.bar().value(), 0);
    // Math is 1 and the index 0, so the number worked out would be 1 and would match; having no
    // page has to rule the control out first.
    EXPECT_FALSE(s.help_shown());  // even though "1" is there
    EXPECT_FALSE(s.viewer->isHelp);
    EXPECT_EQ(s.t.at("/Lesson/Title").get<platform::TextLabel>()->text, "Funksionet");

    // The next lesson imported shows its pages again at their fitted size.
    s.viewer->Images = {s.t.at("/Lesson/TitleImage").get<platform::ImageView>()->image};
    s.viewer->myStart();
    EXPECT_EQ(s.counter_text(), "1 / 1");
    // The page is now the title image, 200 x 100, so its height is 1070 * 100 / 200 = 535. The
    // viewer has to recover from the 0 x 0 size it was left with.
    EXPECT_EQ(s.page_size(), (Vec2{1070, 535}));
    EXPECT_TRUE(s.warnings().empty());
}

// Fitting divides by the natural width, so a width of 0 has no usable ratio, and the image has to
// keep its natural size instead. The image is made in memory and put in after loading, replacing
// page 1 and the title image before Start reads them.
TEST(LessonViewer, APageOrTitleImageOfNoWidthStaysUnscaled) {
    Screen s(Lesson().with_pages({"001", "002"}));
    auto flat = std::make_shared<platform::ImageData>();
    flat->name = "flat";
    flat->width = 0;
    flat->height = 300;
    platform::Image none(flat);
    s.viewer->Images[1] = none;
    s.t.at("/Lesson/TitleImage").get<platform::ImageView>()->image = none;
    s.viewer->titleSprite = none;
    ASSERT_TRUE(s.press({"Start"}));
    // The natural 0 x 300 is kept, where the usual title image would be brought to 40 wide.
    EXPECT_EQ(s.t.at("/Lesson/TitleImage").rect()->size(), (Vec2{0, 300}));
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_EQ(s.shown(), "flat");
    EXPECT_EQ(s.page_size(), (Vec2{0, 300}));
    EXPECT_EQ(s.counter_text(), "2 / 2");
    // Zooming the flat page must do no lasting harm: paging back fits the ordinary page at its
    // full size again.
    ASSERT_TRUE(s.press({"ZoomIn", "Prev"}));
    EXPECT_EQ(s.page_size(), (Vec2{1070, 1605}));
    EXPECT_TRUE(s.warnings().empty());
}

TEST(LessonViewer, AFieldMissingFromTheSceneStopsTheOperationWithTheFaultInTheLog) {
    // The braces matter: with round brackets, Screen s(Lesson()) would declare a function and not
    // a variable.
    Screen s{Lesson()};
    s.viewer->BarText = nullptr;
    // The press still succeeds, since the fault goes to the log and does not fail the script; the
    // checks below find where the work stopped.
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.shown(), "001");             // the steps before the fault stay done
    EXPECT_EQ(s.page_size(), (Vec2{100, 100}));  // the page was never fitted
    EXPECT_EQ(s.t.at("/Lesson/Title").get<platform::TextLabel>()->text, "");  // myStart stopped too
    // Comparing the whole list also proves that the fault is reported once and that nothing after
    // it adds a second warning.
    EXPECT_EQ(s.warnings(), (std::vector<std::string>{"W: PhotoManager.SetImage: BarText is not set"}));
}
