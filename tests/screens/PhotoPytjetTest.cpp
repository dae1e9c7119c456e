// The exam paper viewer on a small paper screen: solution numbers, paging to the end and back,
// the solution and back controls, the shared fit and zoom, list rows sorted by collation and
// the track panels.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "screens/PaperScene.h"
#include "screens/PhotoPytjet.h"

using namespace testing_support;
using platform::Vec2;

namespace {

platform::Image named_image(const std::string& name, int w, int h) {
    auto d = std::make_shared<platform::ImageData>();
    d->name = name;
    d->width = w;
    d->height = h;
    return platform::Image(d);
}

// The solution page page `i` opens, or "" when it has none (no solution control).
std::string solution_of(PaperScreen& s, int i) {
    s.viewer->i = i;
    if (!s.press({"Start"}) || !s.help_shown()) return "";
    if (!s.press({"Help"})) return "?";
    return s.shown();
}

}  // namespace

TEST(PhotoPytjet, SolutionNumbers) {
    struct Case {
        int math;
        std::vector<int> missing;
        std::vector<std::string> solutions;
        std::vector<std::string> expected;  // by question page 0, 1, 2, 3
    };
    const std::vector<Case> cases = {
        {1, {3}, {"1", "2", "3", "4", "5", "6"}, {"1", "2", "4", "5"}},
        // The shift is applied once: 4, reached by the shift of 3, is not compared again.
        {1, {3, 4}, {"1", "2", "3", "4", "5", "6"}, {"1", "2", "4", "6"}},
        // Listed out of order, every number still counts.
        {1, {4, 3}, {"1", "2", "3", "4", "5", "6"}, {"1", "2", "4", "6"}},
        {0, {}, {"0", "1"}, {"0", "1", "", ""}},
        // A page named 07 is never the page of 7; the name 7 is.
        {7, {}, {"07", "8", "9"}, {"", "8", "9", ""}},
        {7, {}, {"07", "7"}, {"7", "", "", ""}},
        // Negative numbers by their sign.
        {-2, {}, {"-2", "-1", "0"}, {"-2", "-1", "0", ""}},
    };
    for (const Case& c : cases) {
        Paper p;
        p.math = c.math;
        p.missing = c.missing;
        p.solutions = c.solutions;
        PaperScreen s(p);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(solution_of(s, i), c.expected[static_cast<std::size_t>(i)]) << "math " << c.math << ", page " << i;
    }
}

TEST(PhotoPytjet, TwoSolutionPagesOfOneNameOpenTheFirst) {
    PaperScreen s(Paper{});
    s.viewer->zgjidhjet = {named_image("2", 100, 50), named_image("1", 100, 20), named_image("1", 100, 80)};
    s.viewer->i = 0;
    ASSERT_TRUE(s.press({"Start", "Help"}));
    EXPECT_EQ(s.viewer->currentSprite, s.viewer->zgjidhjet[1]);
    EXPECT_FLOAT_EQ(s.page_size().y, 1080.0f * 20 / 100);
}

TEST(PhotoPytjet, NextAtTheEndHidesThePagePreviousMovesBackUnseenStartShowsIt) {
    PaperScreen s(Paper{});
    ASSERT_TRUE(s.press({"Start", "Next", "Next", "Next"}));
    EXPECT_EQ(s.shown(), "p03");
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_FALSE(s.page_active());
    EXPECT_EQ(s.viewer->i, 3);
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_EQ(s.viewer->i, 3);

    ASSERT_TRUE(s.press({"Prev"}));
    EXPECT_EQ(s.viewer->i, 2);
    EXPECT_EQ(s.shown(), "p02");
    EXPECT_FALSE(s.page_active());
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_TRUE(s.page_active());
    EXPECT_EQ(s.shown(), "p02");

    // Previous at 0 shows page 0 again.
    ASSERT_TRUE(s.press({"Prev", "Prev", "Prev"}));
    EXPECT_EQ(s.viewer->i, 0);
    EXPECT_EQ(s.shown(), "p00");
}

TEST(PhotoPytjet, HelpShowsTheSolutionWithTheBackControlThenNextOrBackReturnToQuestions) {
    Paper p;
    p.solutions = {"1", "2"};
    PaperScreen s(p);
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_TRUE(s.help_shown());
    EXPECT_FALSE(s.ex_shown());
    ASSERT_TRUE(s.press({"Help"}));
    EXPECT_EQ(s.shown(), "1");
    EXPECT_FALSE(s.help_shown());
    EXPECT_TRUE(s.ex_shown());
    ASSERT_TRUE(s.press({"Ex"}));
    EXPECT_EQ(s.shown(), "p00");
    EXPECT_TRUE(s.help_shown());
    EXPECT_FALSE(s.ex_shown());

    // Help, then Next: the next question page, its own solution control, no back control.
    ASSERT_TRUE(s.press({"Help", "Next"}));
    EXPECT_EQ(s.shown(), "p01");
    EXPECT_FALSE(s.ex_shown());
    EXPECT_TRUE(s.help_shown());
    // A page without a solution: no solution control, and paging goes on.
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_EQ(s.shown(), "p02");
    EXPECT_FALSE(s.help_shown());
    EXPECT_FALSE(s.press({"Help"}));
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_EQ(s.shown(), "p03");
}

TEST(PhotoPytjet, FitAgainstTheTargetInBothBranches) {
    Paper p;
    p.solutions = {"1"};
    PaperScreen s(p);
    ASSERT_TRUE(s.press({"Start"}));
    // 1000 x 1500 fitted to 1080 wide is 1620 high, taller than the target's 1400.
    EXPECT_EQ(s.page_parent(), "Content");
    EXPECT_FLOAT_EQ(s.page_size().x, 1080.0f);
    EXPECT_FLOAT_EQ(s.page_size().y, 1620.0f);
    EXPECT_FLOAT_EQ(s.viewer->ratio, 1.5f);
    EXPECT_FLOAT_EQ(s.viewer->PytjaImage->object().rect()->position.y, 50.0f);
    EXPECT_FLOAT_EQ(s.t.at("/Paper/Scroll/Content").rect()->size_delta.y, 1720.0f);
    EXPECT_FLOAT_EQ(s.t.at("/Paper/Scroll/Content").rect()->world_position().x, 0.0f);

    // The solution, 800 x 400, is 540 high: it stays under the holder where the target sits.
    ASSERT_TRUE(s.press({"Help"}));
    EXPECT_EQ(s.page_parent(), "Holder");
    EXPECT_FLOAT_EQ(s.page_size().y, 540.0f);
    EXPECT_FLOAT_EQ(s.viewer->PytjaImage->object().rect()->position.y, -20.0f);
    EXPECT_FLOAT_EQ(s.t.at("/Paper/Scroll/Content").rect()->size_delta.y, 640.0f);
}

TEST(PhotoPytjet, ZoomStepsAndTheirFlagsAcrossPages) {
    Paper p;
    p.solutions = {"1"};
    PaperScreen s(p);
    auto* scroll = s.t.at("/Paper/Scroll").get<platform::ScrollView>();
    ASSERT_TRUE(s.press({"Start", "ZoomIn", "ZoomIn"}));
    EXPECT_NEAR(s.page_size().x, 1080.0f * 1.21f, 0.01f);
    EXPECT_NEAR(s.t.at("/Paper/Scroll/Content").rect()->size_delta.y, 1620.0f * 1.21f + 100, 0.05f);
    EXPECT_TRUE(scroll->horizontal);
    ASSERT_TRUE(s.press({"ZoomOut"}));
    EXPECT_FLOAT_EQ(s.page_size().x, 1080.0f);
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_FALSE(s.viewer->ZoomedIN);
    EXPECT_FALSE(s.viewer->ZoomedOUT);

    // Zoomed on a solution page, the back control returns the question page fitted with the
    // flag kept; the next opposite step only fits again.
    ASSERT_TRUE(s.press({"Help", "ZoomIn"}));
    EXPECT_NEAR(s.page_size().y, 540.0f * 1.1f, 0.01f);
    EXPECT_EQ(s.page_parent(), "Content");
    ASSERT_TRUE(s.press({"Ex"}));
    EXPECT_EQ(s.shown(), "p00");
    EXPECT_FLOAT_EQ(s.page_size().x, 1080.0f);
    EXPECT_TRUE(s.viewer->ZoomedIN);
    EXPECT_TRUE(scroll->horizontal);
    ASSERT_TRUE(s.press({"ZoomOut"}));
    EXPECT_FLOAT_EQ(s.page_size().x, 1080.0f);
    EXPECT_FALSE(s.viewer->ZoomedIN);
    ASSERT_TRUE(s.press({"ZoomOut"}));
    EXPECT_NEAR(s.page_size().x, 1080.0f * 0.7f, 0.01f);
    EXPECT_TRUE(s.viewer->ZoomedOUT);
}

TEST(PhotoPytjet, ARowHandsOverItsPagesInCollationOrder) {
    Paper p;
    p.locale = "sq_AL";
    p.pages.clear();
    p.extra = R"(, {"name": "Row", "components": [{"type": "PytjetHolder", "Pytjet": ["2", "10", "1", "b", "A", "a"],
       "Zgjidhjet": ["20", "3", "100"], "math": 3, "missingPoints": [4, 9]},
       {"type": "Control", "bindings": [{"target": "/Row", "type": "PytjetHolder", "op": "ButtonClick"}]}]})";
    PaperScreen s(p, {{"1", {1000, 1500}}, {"2", {1000, 1500}}, {"10", {1000, 1500}}, {"a", {10, 10}},
                      {"A", {10, 10}}, {"b", {10, 10}}, {"20", {800, 400}}, {"3", {800, 400}}, {"100", {800, 400}}});
    s.viewer->i = 5;
    ASSERT_TRUE(s.call("press /Row"));
    std::vector<std::string> pages, solutions;
    for (const auto& page : s.viewer->pytjet) pages.push_back(page.name());
    for (const auto& page : s.viewer->zgjidhjet) solutions.push_back(page.name());
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "10", "2", "a", "A", "b"}));
    EXPECT_EQ(solutions, (std::vector<std::string>{"100", "20", "3"}));
    EXPECT_EQ(s.viewer->i, 0);
    EXPECT_EQ(s.viewer->math, 3);
    EXPECT_EQ(s.viewer->missingPoints, (std::vector<std::int32_t>{4, 9}));
    // The row neither shows the viewer nor its page.
    EXPECT_FALSE(s.page_active());
    EXPECT_FALSE(s.viewer->currentSprite);
}

TEST(PhotoPytjet, ABuiltInRowSortsItsPagesByFileNameAndFindsTheirSolutionPages) {
    // Built-in pages live in folders; their names are file names, so the folders neither decide
    // the order nor hide the solution pages.
    Paper p;
    p.pages.clear();
    p.extra = R"(, {"name": "Row", "components": [{"type": "PytjetHolder",
       "Pytjet": ["t/b/003", "t/a/004", "t/c/001", "t/a/002"],
       "Zgjidhjet": ["t/z/5", "t/z/2", "t/z/4"], "math": 1, "missingPoints": [3]},
       {"type": "Control", "bindings": [{"target": "/Row", "type": "PytjetHolder", "op": "ButtonClick"}]}]})";
    std::map<std::string, Vec2> sizes;
    for (const char* page : {"t/b/003", "t/a/004", "t/c/001", "t/a/002"}) sizes[page] = {1000, 1500};
    for (const char* solution : {"t/z/5", "t/z/2", "t/z/4"}) sizes[solution] = {800, 400};
    PaperScreen s(p, sizes);
    ASSERT_TRUE(s.call("press /Row"));
    std::vector<std::string> pages;
    for (const auto& page : s.viewer->pytjet) pages.push_back(page.resource());
    EXPECT_EQ(pages, (std::vector<std::string>{"t/c/001", "t/a/002", "t/b/003", "t/a/004"}));
    // Page 3 is shifted past the missing point 3.
    const std::vector<std::string> expected = {"", "2", "4", "5"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(solution_of(s, i), expected[static_cast<std::size_t>(i)]) << "page " << i;
    EXPECT_EQ(s.viewer->currentSprite.resource(), "t/z/5");
}

// The mended cases: reached from elsewhere than its control, Help on a page without a solution
// page (or on an empty viewer) changes nothing; set outside 0 to 2 changes nothing.
TEST(PhotoPytjet, MendedFaults) {
    Paper p;
    p.solutions = {"2"};
    p.extra = R"(, {"name": "Tracks", "components": [{"type": "photoTestet", "degt": ["/Tracks/T0", "/Tracks/T1", "/Tracks/T2"]}],
       "children": [{"name": "T0"}, {"name": "T1", "active": false}, {"name": "T2"}]})";
    PaperScreen s(p);
    auto tracks = [&] {
        std::string on;
        for (const char* k : {"T0", "T1", "T2"}) on += s.t.at(std::string("/Tracks/") + k).active_self() ? "1" : "0";
        return on;
    };
    struct Case {
        std::string what, script;
        std::string shown, tracks;
        bool ex;
    };
    const std::vector<Case> cases = {
        {"Help without a solution page", "call /Paper/Viewer PhotoPytjet.Help", "p00", "101", false},
        {"set(-1)", "call /Tracks photoTestet.set -1", "p00", "101", false},
        {"set(3)", "call /Tracks photoTestet.set 3", "p00", "101", false},
        {"set(1)", "call /Tracks photoTestet.set 1", "p00", "010", false},
        {"set(2)", "call /Tracks photoTestet.set 2", "p00", "001", false},
        {"Help with a solution page", "press /Paper/Next\ncall /Paper/Viewer PhotoPytjet.Help", "2", "001", true},
    };
    ASSERT_TRUE(s.press({"Start"}));
    for (const Case& c : cases) {
        const auto before = s.t.log_lines().size();
        ASSERT_TRUE(s.call(c.script)) << c.what;
        EXPECT_EQ(s.shown(), c.shown) << c.what;
        EXPECT_EQ(tracks(), c.tracks) << c.what;
        EXPECT_EQ(s.ex_shown(), c.ex) << c.what;
        EXPECT_EQ(s.t.log_lines().size(), before) << c.what;
    }

    // An emptied viewer: no page to show, solve or page through, and nothing read outside it.
    s.viewer->pytjet.clear();
    ASSERT_TRUE(s.call("call /Paper/Viewer PhotoPytjet.Ex\ncall /Paper/Viewer PhotoPytjet.Help\npress /Paper/Prev"));
    EXPECT_EQ(s.shown(), "2");
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_FALSE(s.page_active());
}

TEST(PhotoPytjet, AZoomStepKeepsThePagePointUnderTheMiddleOfTheViewThere) {
    PaperScreen s(Paper{});
    ASSERT_TRUE(s.press({"Start"}));
    platform::SceneObject& view = s.t.at("/Paper/Scroll");
    platform::SceneObject& page = s.viewer->PytjaImage->object();
    platform::LayoutRect& content = *s.t.at("/Paper/Scroll/Content").rect();
    // Scrolled down into the page, within the view's edges as every frame leaves it; the page
    // point under the middle, in fitted units.
    auto* scroll = view.get<platform::ScrollView>();
    scroll->clamp();
    content.set_world_position(content.world_position() + Vec2{0, 300});
    scroll->clamp();
    auto under_middle = [&] {
        const platform::LayoutRect::Frame v = platform::LayoutRect::frame_of(view);
        const platform::LayoutRect::Frame p = platform::LayoutRect::frame_of(page);
        const Vec2 middle = v.to_world.apply(v.min + v.size * 0.5f);
        const Vec2 top_left = p.to_world.apply(Vec2{p.min.x, p.min.y + p.size.y});
        const float unit = s.page_size().x / 1080.0f;
        return Vec2{(middle.x - top_left.x) / unit, (top_left.y - middle.y) / unit};
    };
    const Vec2 before = under_middle();
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(s.press({"ZoomIn"}));
        const Vec2 now = under_middle();
        EXPECT_NEAR(now.x, before.x, 1.0f) << k;
        EXPECT_NEAR(now.y, before.y, 1.0f) << k;
    }
}
