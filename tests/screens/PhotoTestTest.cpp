// The practice test on a small practice scene: the page draw, both modes with their answer
// checks and end screens, the key entry of the page on view, the fit and the zoom steps shared
// with the paper viewer; the list row Holder, ppp and the practice reset of Switcher; and papers
// it must survive (no pages, a draw larger than the paper, keys that do not fit the paper).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "navigation/Switcher.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "screens/Holder.h"
#include "screens/PhotoTest.h"
#include "screens/ppp.h"
#include "support/ImageFixtures.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Colour;
using platform::Vec2;

namespace {

// These three repeat the firstColor, Right and Wrong values written into the scene below, and the
// tests compare colours for equality, so a change to one copy has to be made in the other too.
const Colour kFirst{1, 1, 1, 1};
const Colour kRight{0, 1, 0, 1};
const Colour kWrong{1, 0, 0, 1};
const char* const kLetters = "ABCD";

// Pads to two digits, so that 7 gives "p07" and 12 gives "p12"; page() reads the index back by
// parsing what follows the "p".
std::string page_name(int k) { return (k < 10 ? "p0" : "p") + std::to_string(k); }

// A key with one entry per page, page p answered by "ABCD"[p % 4], each entry numbered.
std::string key_for(int pages) {
    // For six pages this gives "1A,2B,3C,4D,5A,6B". The number in an entry is the page index plus
    // one while the letter comes from the index itself, so page 4 has the entry "5A".
    std::string key;
    for (int p = 0; p < pages; ++p) key += (p ? "," : "") + std::to_string(p + 1) + kLetters[p % 4];
    return key;
}

// What a test may vary about the scene. The tests fill it with designated initialisers, which must
// name the fields in the order declared here, so moving a field breaks their build. Left alone, it
// gives the drawn mode with pages 1 to 4 of six as the questions.
struct Paper {
    int pages = 6;
    // Page indices counted from 0, not entry numbers of the key. The list goes to the PhotoTest
    // and, when there is one, to the Holder row as well.
    std::vector<int> missing{};
    std::string key{};     // empty: key_for(pages)
    // Becomes isShqip in the scene: true shows the pages in order, false draws them at random.
    bool in_order = false;
    // The size of the draw. It matters in the drawn mode only, as a start in the in-order mode
    // overwrites it with the page count.
    int nrQues = 4;
    std::vector<std::string> row_pages{};  // a Holder row with these pages, when not empty
};

// Loads one scene into its own runtime and reads the state back by object path. The test pointer
// refers to a component inside that scene, so it is good only while this object's runtime holds
// the scene.
struct Practice {
    TestRuntime t;
    PhotoTest* test = nullptr;

    // Pages p00, p01, ... 1000 x 1500 (taller than the target once fitted); `sizes` overrides
    // them by name.
    explicit Practice(const Paper& p, std::map<std::string, Vec2> sizes = {}) {
        std::vector<std::string> names;
        for (int k = 0; k < p.pages; ++k) names.push_back(page_name(k));
        // try_emplace leaves an entry that is already there, so a size given by the test wins and
        // only the remaining names get 1000 x 1500.
        for (const auto& n : names) sizes.try_emplace(n, Vec2{1000, 1500});
        for (const auto& n : p.row_pages) sizes.try_emplace(n, Vec2{1000, 1500});
        // The page images are written before the load below, because the scene refers to them by
        // name. A header is enough, since the tests look at names and sizes and at no pixels.
        for (const auto& [name, size] : sizes)
            write_file(t.builtins / (name + ".png"),
                       png_header_only(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y)));
        // The buttons start out blue, which is none of the three test colours. A button that is
        // still blue therefore shows that nothing has painted it, which the case without pages
        // relies on.
        std::string buttons;
        for (int k = 0; k < 4; ++k)
            buttons += std::string(k ? ", " : "") + R"({"name": ")" + kLetters[k] +
                       R"(", "rect": {}, "components": [{"type": "ImageView", "colour": [0.0, 0.0, 1.0, 1.0]}]})";
        // The row shares the missing pages and the key with the PhotoTest but has its own page
        // list. A default key is still made for `pages` entries, not for the length of row_pages.
        // With no row_pages there is no object at /Practice/Row.
        const std::string row = p.row_pages.empty() ? "" : R"(, {"name": "Row", "components": [{"type": "Holder", "Pytjet": )" +
                                    quoted_list(p.row_pages) + R"(, "missingPoints": )" + int_list(p.missing) +
                                    R"(, "pergjigjet": ")" + (p.key.empty() ? key_for(p.pages) : p.key) + R"("}]})";
        // Starting values are chosen so that a change shows: both end screens are inactive, the
        // gauge and the loading image are half full, and the content has a height of 4000 that no
        // fit in these tests produces. RightAnss lists cover, next, previous, and panels() reads
        // them in that order. The paths in the helpers and tests depend on the names here.
        t.load(R"({"objects": [
  {"name": "Panels", "components": [{"type": "AnimationController", "states": [{"name": "rest"},
     {"name": "ushtro-kuizi", "length": 0.5}, {"name": "menu", "length": 0.5}]}]},
  {"name": "Switch", "components": [{"type": "Switcher", "anime": "/Panels"}, {"type": "ppp"}]},
  {"name": "LoadingImg", "rect": {}, "components": [{"type": "ImageView", "fill": 0.5}]},
  {"name": "Practice", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Practice/Scroll/Content", "viewport": "/Practice/Scroll", "horizontal": false}],
     "children": [{"name": "Content", "rect": {"position": [30.0, -70.0, 0.0], "size_delta": [1080.0, 4000.0]}}]},
    {"name": "Holder", "rect": {"size_delta": [1080.0, 1500.0]},
     "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Target", "rect": {"position": [0.0, -20.0, 0.0], "size_delta": [1080.0, 1400.0]}},
    {"name": "Buttons", "rect": {}, "children": [)" + buttons + R"(]},
    {"name": "Cover", "rect": {}}, {"name": "NextCtl", "rect": {}}, {"name": "PrevCtl", "rect": {}},
    {"name": "End", "active": false, "rect": {}, "children": [
      {"name": "Gauge", "rect": {}, "components": [{"type": "ImageView", "fill": 0.5}]},
      {"name": "Label", "components": [{"type": "TextLabel"}]}]},
    {"name": "EndShqip", "active": false, "rect": {}},
    {"name": "Test", "components": [{"type": "PhotoTest", "PytjaImage": "/Practice/Holder/Page",
      "Content": "/Practice/Scroll/Content", "pytjet": )" + quoted_list(names) + R"(, "target": "/Practice/Target",
      "ScrollView": "/Practice/Scroll", "currentParent": "/Practice/Holder", "missingPoints": )" + int_list(p.missing) +
               R"(, "urdu": ")" + (p.key.empty() ? key_for(p.pages) : p.key) + R"(",
      "buttons": ["/Practice/Buttons/A", "/Practice/Buttons/B", "/Practice/Buttons/C", "/Practice/Buttons/D"],
      "Right": [0.0, 1.0, 0.0, 1.0], "Wrong": [1.0, 0.0, 0.0, 1.0], "firstColor": [1.0, 1.0, 1.0, 1.0],
      "nrQues": )" + std::to_string(p.nrQues) + R"(, "isShqip": )" + (p.in_order ? "true" : "false") + R"(,
      "RightAnss": ["/Practice/Cover", "/Practice/NextCtl", "/Practice/PrevCtl"], "EndScreen": "/Practice/End",
      "EndImage": "/Practice/End/Gauge", "EndText": "/Practice/End/Label", "EndScreenShqip": "/Practice/EndShqip"}]})" +
               row + R"(]}
]})");
        test = t.at("/Practice/Test").get<PhotoTest>();
    }

    // The image name is the file name without its ending, such as "p03" for a page of `pages` or
    // "10" for a page of the Holder row. page() works on the first kind only.
    std::string shown() { return test->PytjaImage->image.name(); }
    // The page index on view, from its name.
    int page() { return std::stoi(shown().substr(1)); }
    Colour colour(int k) { return t.at(std::string("/Practice/Buttons/") + kLetters[k]).get<platform::ImageView>()->colour; }
    std::vector<Colour> colours() { return {colour(0), colour(1), colour(2), colour(3)}; }
    bool buttons_shown() {
        // Two flags are kept so that a mixed state is caught: with three buttons on and one off
        // both end up false, the expectation fails and the result is false.
        bool all = true, none = true;
        for (int k = 0; k < 4; ++k) {
            const bool on = t.at(std::string("/Practice/Buttons/") + kLetters[k]).active_self();
            all = all && on;
            none = none && !on;
        }
        EXPECT_TRUE(all || none) << "the four buttons show together";
        return all;
    }
    // Answer panel objects 0 (cover), 1 (next), 2 (previous).
    std::vector<bool> panels() {
        // At rest the in-order mode gives {false, true, true}, as the student may page freely. The
        // drawn mode gives {false, false, false} until an answer turns it into {true, true,
        // false}.
        return {t.at("/Practice/Cover").active_self(), t.at("/Practice/NextCtl").active_self(),
                t.at("/Practice/PrevCtl").active_self()};
    }
    bool active(const std::string& path) { return t.at(path).active_self(); }
    bool page_active() { return test->PytjaImage->object().active_self(); }
    Vec2 page_size() { return test->PytjaImage->object().rect()->size_delta; }
    std::string page_parent() { return test->PytjaImage->object().parent()->name(); }
    std::string end_text() { return t.at("/Practice/End/Label").get<platform::TextLabel>()->text; }
    float gauge() { return t.at("/Practice/End/Gauge").get<platform::ImageView>()->fill; }
    // The right button of the page on view in the drawn mode, with key_for.
    int right_button() { return page() % 4; }
    // Take a mark just before the step under test and pass it to since(), so that lines logged by
    // the load or by earlier steps do not enter the comparison.
    std::size_t mark() { return t.log_lines().size(); }
    std::vector<std::string> since(std::size_t from) {
        // The lines are held in one local list, so that both iterators below belong to the same
        // container.
        auto lines = t.log_lines();
        return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
    }
};

// Takes a copy, so that test2 keeps its order of drawing; the first draw test compares that order
// right after sorting.
std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Both ends are included: range(1, 4) is 1, 2, 3, 4.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int k = from; k <= to; ++k) v.push_back(k);
    return v;
}

}  // namespace

TEST(PhotoTestDraw, TwentyTwoPagesAndTwentyQuestionsDrawPagesOneToTwentyEachOnce) {
    // The first and the last page are never drawn, so 22 pages leave exactly the indices 1 to 20
    // and a draw of 20 has to take each of them.
    Practice s({.pages = 22, .nrQues = 20});
    for (int run = 0; run < 3; ++run) {
        // ButtonStart keeps the position. The 19 steps below leave i at 19, and without this reset
        // the second run would begin on its last slot.
        s.test->i = 0;
        s.test->ButtonStart();
        ASSERT_EQ(s.test->test2.size(), 20u);
        EXPECT_EQ(sorted(s.test->test2), range(1, 20));
        std::vector<int> seen{s.page()};
        // Nineteen steps show the other slots; a twentieth would open the end screen instead of a
        // page.
        for (int k = 1; k < 20; ++k) {
            s.test->Next();
            seen.push_back(s.page());
        }
        // The slots keep the order of drawing, shown one by one; pages 0 and 21 never appear.
        EXPECT_EQ(seen, s.test->test2);
    }
}

TEST(PhotoTestDraw, EveryAllowedPageIsEquallyLikelyInEverySlot) {
    // Five pages leave 1, 2 and 3 to draw from. Next is not called here, so the position stays at
    // slot 0 without a reset.
    Practice s({.pages = 5, .nrQues = 2});
    std::map<std::pair<int, int>, int> counts;  // (slot, page) -> draws
    const int runs = 3000;
    for (int run = 0; run < runs; ++run) {
        s.test->ButtonStart();
        ASSERT_EQ(s.test->test2.size(), 2u);
        // A page may not come twice within one draw. The count below could not tell this apart
        // from a fair draw, so it is checked for each run.
        ASSERT_NE(s.test->test2[0], s.test->test2[1]);
        for (int slot = 0; slot < 2; ++slot) ++counts[{slot, s.test->test2[static_cast<std::size_t>(slot)]}];
    }
    // Pages 1 to 3, a third of the runs each, in both slots (within about 6 standard deviations).
    for (int slot = 0; slot < 2; ++slot)
        for (int page = 1; page <= 3; ++page) {
            // A page that was never drawn in this slot gets a count of 0 from the map and fails
            // the check below.
            const int drawn = counts[{slot, page}];
            // The expected count is 3000 / 3 = 1000 with a standard deviation of sqrt(3000 * 1/3 *
            // 2/3), about 26, so a limit of 150 lets a fair draw fail only very rarely.
            EXPECT_NEAR(drawn, runs / 3, 150) << "slot " << slot << " page " << page;
        }
}

TEST(PhotoTestInOrder, RunsOverEveryPageWhateverNrQuesSaysAndEndsOnEndScreenShqip) {
    // nrQues is set well above the page count, so that the 5 expected below can only come from the
    // start overwriting it.
    Practice s({.pages = 5, .in_order = true, .nrQues = 20});
    s.test->ButtonStart();
    EXPECT_EQ(s.test->nrQues, 5);
    EXPECT_EQ(s.panels(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(s.shown(), "p00");
    for (int k = 1; k < 5; ++k) {
        s.test->Next();
        EXPECT_EQ(s.shown(), page_name(k));
    }
    EXPECT_FALSE(s.active("/Practice/EndShqip"));
    // Four steps have reached the last page, p04. The fifth opens the end screen and hides the
    // page, but i stays at 4, the last valid index.
    s.test->Next();
    EXPECT_TRUE(s.active("/Practice/EndShqip"));
    EXPECT_FALSE(s.active("/Practice/End"));
    EXPECT_FALSE(s.page_active());
    EXPECT_EQ(s.test->i, 4);
}

TEST(PhotoTestInOrder, JIsTheKeyEntryOfThePageOnViewWhicheverWayTheStudentTurns) {
    // The in-order key counts question pages only: with page 1 carrying no question, the key
    // entries 1A and 2C belong to pages 0 and 2.
    struct Case {
        const char* name;
        int pages;
        std::vector<int> missing;
        std::vector<const char*> moves;
        int page, j;
    };
    // The expected j is the number of question pages up to and including the page on view, less
    // one. With page 1 missing, page 2 is the second question page, so j is 1; with page 0
    // missing, page 0 has none before it and j is -1. Turning back and forth must not let j drift
    // from this.
    const std::vector<Case> cases{
        {"back onto a question page", 2, {1}, {"Next", "Previous"}, 0, 0},
        {"forward again after turning back on a page without a question", 3, {1}, {"Next", "Next", "Previous", "Next"}, 2, 1},
        {"first page without a question", 3, {0}, {}, 0, -1},
        {"onto the first question after it", 3, {0}, {"Next"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Practice s({.pages = c.pages, .missing = c.missing, .key = "1A,2C", .in_order = true});
        s.test->ButtonStart();
        // The text is compared through a std::string, as comparing two char pointers would compare
        // addresses.
        for (const char* move : c.moves) std::string(move) == "Next" ? s.test->Next() : s.test->Previous();
        EXPECT_EQ(s.page(), c.page);
        EXPECT_EQ(s.test->j, c.j);
        // A page without a question hides its buttons, so there is no press to check and the loop
        // goes on to the next case.
        if (c.j < 0) {
            EXPECT_FALSE(s.buttons_shown());
            continue;
        }
        // The press is checked against the entry of this page.
        ASSERT_TRUE(s.buttons_shown());
        // In "1A,2C" entry 0 is A, which is button 0, and entry 1 is C, which is button 2.
        const int right = c.j == 0 ? 0 : 2;
        s.test->Answer(right);
        EXPECT_EQ(s.colour(right), kRight);
    }
}

TEST(PhotoTestPaging, PreviousAtTheFirstPositionShowsTheSamePageAndChangesNothingElse) {
    for (bool in_order : {true, false}) {
        SCOPED_TRACE(in_order ? "in order" : "drawn");
        Practice s({.pages = 6, .in_order = in_order, .nrQues = 4});
        s.test->ButtonStart();
        const std::string first = s.shown();
        const int j = s.test->j;
        const auto draw = s.test->test2;
        // Answer before turning back, so that the two modes can be told apart: the in-order mode
        // forgets the press and the drawn mode restores it.
        s.test->Answer(1);
        s.test->Previous();
        EXPECT_EQ(s.shown(), first);
        EXPECT_EQ(s.test->i, 0);
        EXPECT_EQ(s.test->j, j);
        EXPECT_EQ(s.test->test2, draw);
        if (in_order) {
            EXPECT_EQ(s.colours(), std::vector<Colour>(4, kFirst));  // nothing counted: a fresh look
        } else {
            // The drawn slot comes back as it was answered, covered, so it counts once.
            std::vector<Colour> answered(4, kFirst);
            // The press was on button 1. With page 3 on view the right button is 3, which gives
            // first, wrong, first, right. With page 1 on view the press was right, and both lines
            // write the same colour to button 1.
            answered[1] = s.right_button() == 1 ? kRight : kWrong;
            answered[static_cast<std::size_t>(s.right_button())] = kRight;
            EXPECT_EQ(s.colours(), answered);
            EXPECT_EQ(s.panels(), (std::vector<bool>{true, true, false}));
        }
    }
}

TEST(PhotoTestAnswer, WrongPressesRevealTheRightButtonOnlyInTheDrawnMode) {
    {
        SCOPED_TRACE("drawn");
        Practice s({.pages = 8, .nrQues = 5});
        s.test->ButtonStart();
        // The next button round is always a wrong one: if D (3) is right, this presses A (0).
        const int right = s.right_button(), wrong = (right + 1) % 4;
        const auto from = s.mark();
        s.test->Answer(wrong);
        std::vector<Colour> expected(4, kFirst);
        expected[static_cast<std::size_t>(wrong)] = kWrong;
        expected[static_cast<std::size_t>(right)] = kRight;
        EXPECT_EQ(s.colours(), expected);
        EXPECT_EQ(s.panels(), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(s.test->rightAns, 0);
        // The whole log of the press is compared, so an extra warning would fail the test as well.
        EXPECT_EQ(s.since(from), std::vector<std::string>{"I: 0"});
        // Next hides the cover and the next control again and shows fresh buttons.
        s.test->Next();
        EXPECT_EQ(s.panels(), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(s.colours(), std::vector<Colour>(4, kFirst));
    }
    {
        SCOPED_TRACE("in order");
        // Page 0 has the entry "1B", so button 0 is wrong and button 1 is right.
        Practice s({.pages = 3, .key = "1B,2D,3A", .in_order = true});
        s.test->ButtonStart();
        s.test->Answer(0);
        // Only the pressed button is coloured. The right one stays hidden and the controls do not
        // change, which is what lets the student try again.
        EXPECT_EQ(s.colours(), (std::vector<Colour>{kWrong, kFirst, kFirst, kFirst}));
        EXPECT_EQ(s.panels(), (std::vector<bool>{false, true, true}));
        // The student may try again; nothing is counted.
        s.test->Answer(1);
        EXPECT_EQ(s.colours(), (std::vector<Colour>{kWrong, kRight, kFirst, kFirst}));
        // Even the right press does not raise rightAns, as the in-order mode keeps no score.
        EXPECT_EQ(s.test->rightAns, 0);
    }
}

TEST(PhotoTestEnd, TheScoreGaugeIsEmptyWithNoRightAnswersAndFullWithAll) {
    for (bool all_right : {false, true}) {
        SCOPED_TRACE(all_right ? "15 of 15" : "0 of 15");
        // Seventeen pages leave 15 to draw, so every question of the paper is asked once.
        Practice s({.pages = 17, .nrQues = 15});
        s.test->ButtonStart();
        for (int k = 0; k < 15; ++k) {
            const int right = s.right_button();
            // Adding 3 modulo 4 picks the button before the right one, so A (0) gives D (3); it
            // never lands on the right one.
            s.test->Answer(all_right ? right : (right + 3) % 4);
            s.test->Next();
        }
        EXPECT_TRUE(s.active("/Practice/End"));
        EXPECT_FALSE(s.active("/Practice/EndShqip"));
        EXPECT_FALSE(s.page_active());
        // The gauge starts at 0.5 in the scene, so either value shows that the end screen wrote
        // it. 0/15 and 15/15 are exact as floats, so they can be compared without a tolerance.
        EXPECT_EQ(s.gauge(), all_right ? 1.0f : 0.0f);
        EXPECT_EQ(s.end_text(), all_right ? "15<sub>/15" : "0<sub>/15");
        // A further Next shows the same end screen again.
        s.test->Next();
        // The position stays on the last slot, 14, and the score is not counted a second time.
        EXPECT_EQ(s.test->i, 14);
        EXPECT_EQ(s.end_text(), all_right ? "15<sub>/15" : "0<sub>/15");
    }
}

TEST(PhotoTestEnd, StartingAgainAfterTheEndScreenDrawsAnewAndKeepsThePosition) {
    Practice s({.pages = 12, .nrQues = 6});
    s.test->ButtonStart();
    for (int k = 0; k < 6; ++k) {
        s.test->Answer(s.right_button());
        s.test->Next();
    }
    ASSERT_TRUE(s.active("/Practice/End"));
    std::vector<std::vector<int>> draws{s.test->test2};
    s.test->ButtonStart();
    EXPECT_FALSE(s.active("/Practice/End"));
    EXPECT_FALSE(s.active("/Practice/EndShqip"));
    EXPECT_EQ(s.test->rightAns, 0);
    // The restart clears the score but not the position, so the new round opens on slot 5, the
    // last of its six, with the page newly drawn for that slot.
    EXPECT_EQ(s.test->i, 5);
    EXPECT_EQ(s.shown(), page_name(s.test->test2[5]));
    // Fresh draws: of six pages among ten, three draws in a row are not all the same.
    draws.push_back(s.test->test2);
    s.test->ButtonStart();
    draws.push_back(s.test->test2);
    // Six of ten pages in order can be drawn in 10 * 9 * 8 * 7 * 6 * 5 = 151200 ways. One repeat
    // is tolerated; two in a row would come from a fair draw about once in 151200 squared.
    EXPECT_FALSE(draws[0] == draws[1] && draws[1] == draws[2]);
    for (const auto& d : draws) {
        EXPECT_EQ(d.size(), 6u);
        EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](int p) { return p >= 1 && p <= 10; }));
    }
}

TEST(PhotoTestKey, EachEntryGivesItsLastCharacter) {
    struct Case {
        std::string key;
        std::vector<std::string> letters;
    };
    const std::vector<Case> cases{
        {"1A,2B,3C", {"A", "B", "C"}},
        {"12B", {"B"}},
        {"A,,C", {"A", "", "C"}},  // an empty entry is an empty letter
        {"1A,2Ë", {"A", "Ë"}},      // a letter of two bytes stays whole
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Practice s({.pages = 3, .in_order = true});
        // Set on the component after the load, because Paper replaces an empty key with
        // key_for(pages) and such a key could not reach the test through it.
        s.test->urdu = c.key;
        s.test->ButtonStart();
        EXPECT_EQ(s.test->pergjigjet, c.letters);
        // SetPer appends; the start empties the list first.
        s.test->ButtonStart();
        EXPECT_EQ(s.test->pergjigjet, c.letters);
    }
}

TEST(PhotoTestFit, ATallPageGoesIntoTheContentAndOneThatFitsSitsAtTheTarget) {
    // Only p01 gets a size of its own; the pages on either side of it keep the tall default.
    Practice s({.pages = 3, .in_order = true}, {{"p01", {1000, 500}}});
    s.test->ButtonStart();
    // 1000 x 1500 is 1080 x 1620 fitted, taller than the target's 1400.
    EXPECT_EQ(s.page_parent(), "Content");
    // The page is scaled to the target's width: 1080 / 1000 = 1.08, and 1500 * 1.08 = 1620.
    EXPECT_EQ(s.page_size(), (Vec2{1080, 1620}));
    EXPECT_EQ(s.test->PytjaImage->object().rect()->position, (platform::Vec3{0, 50, 0}));
    // The content is 100 taller than the fitted page, 1620 + 100 = 1720, and the page sits at y
    // 50, half of that. The short page below follows the same rule with 540 + 100 = 640.
    EXPECT_EQ(s.t.at("/Practice/Scroll/Content").rect()->size_delta, (Vec2{1080, 1720}));
    // The ratio is height over width, 1500 / 1000.
    EXPECT_FLOAT_EQ(s.test->ratio, 1.5f);
    // 1000 x 500 is 1080 x 540: it stays under currentParent where the target sits.
    s.test->Next();
    EXPECT_EQ(s.page_parent(), "Holder");
    EXPECT_EQ(s.page_size(), (Vec2{1080, 540}));
    EXPECT_EQ(s.test->PytjaImage->object().rect()->position, (platform::Vec3{0, -20, 0}));
    EXPECT_EQ(s.t.at("/Practice/Scroll/Content").rect()->size_delta, (Vec2{1080, 640}));
}

TEST(PhotoTestZoom, TwoStepsInThenOneOutReturnToTheFittedSize) {
    Practice s({.pages = 3, .in_order = true});
    s.test->ButtonStart();
    auto* scroll = s.t.at("/Practice/Scroll").get<platform::ScrollView>();
    s.test->ZoomIn();
    s.test->ZoomIn();
    // A step in multiplies by 1.1, so two give 1.21 and a width of about 1306.8. The tolerance
    // covers the float rounding of two separate steps.
    EXPECT_NEAR(s.page_size().x, 1080 * 1.21f, 0.01f);
    EXPECT_NEAR(s.page_size().y, 1620 * 1.21f, 0.01f);
    EXPECT_TRUE(s.test->ZoomedIN);
    // Sideways scrolling is turned on only while the page is zoomed in and so wider than the
    // target; the scene starts with it off.
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_EQ(s.page_parent(), "Content");
    // Another page is fitted, but the zoom state carries over.
    s.test->Next();
    EXPECT_EQ(s.page_size(), (Vec2{1080, 1620}));
    EXPECT_TRUE(s.test->ZoomedIN);
    EXPECT_TRUE(scroll->horizontal);
    // Turning the page fits it again, so the step in starts from 1080 and reaches 1188, not from
    // the size two steps in.
    s.test->Previous();
    s.test->ZoomIn();
    s.test->ZoomOut();  // only back to the fitted size, not smaller
    EXPECT_EQ(s.page_size(), (Vec2{1080, 1620}));
    EXPECT_FALSE(s.test->ZoomedIN);
    EXPECT_FALSE(s.test->ZoomedOUT);
    EXPECT_FALSE(scroll->horizontal);
    s.test->ZoomOut();  // now a step out
    // From the fitted size a step out multiplies by 0.7, which gives a width of 756. The step
    // before it only undid the zoom, so it takes two calls to get here.
    EXPECT_NEAR(s.page_size().x, 1080 * 0.7f, 0.01f);
    EXPECT_TRUE(s.test->ZoomedOUT);
}

// What the test does where the paper or its key breaks the limits of the data: nothing read
// outside a list, no endless draw, one warning where a press has nothing to check against.
TEST(PhotoTestMended, PapersAndKeysOutsideTheLimits) {
    // Compared with the log word for word, so a change to the wording in PhotoTest has to be made
    // here as well.
    const std::string no_entry = "W: PhotoTest.Answer: the question on view has no entry in the answer key";
    const std::string no_letter =
        "W: PhotoTest.Answer: the answer key entry of the question on view is not one of the letters A to D";
    struct Case {
        const char* name;
        Paper paper;
        // Runs on a scene that has been loaded but not started; each check calls ButtonStart
        // itself, so that it can set fields or take a mark first.
        std::function<void(Practice&)> check;
    };
    const std::vector<Case> cases{
        {"drawn mode: the page on view, not the slot, decides the buttons", {.pages = 7, .missing = {2, 5}, .nrQues = 5},
         [](Practice& s) {
             s.test->ButtonStart();
             // Seven pages and five questions mean that pages 1 to 5 are all drawn, so the missing
             // pages 2 and 5 turn up in every run, whatever their slots.
             for (int k = 0; k < 5; ++k) {
                 const int page = s.test->test2[static_cast<std::size_t>(k)];
                 EXPECT_EQ(s.buttons_shown(), page != 2 && page != 5) << "slot " << k << " page " << page;
                 // No step after the last slot, as that would open the end screen and the way back
                 // below starts from slot 4.
                 if (k < 4) s.test->Next();
             }
             for (int k = 3; k >= 0; --k) {
                 s.test->Previous();
                 const int page = s.test->test2[static_cast<std::size_t>(k)];
                 EXPECT_EQ(s.buttons_shown(), page != 2 && page != 5) << "back at slot " << k;
             }
         }},
        {"a draw larger than page count - 2 draws what it can and scores over it", {.pages = 6, .nrQues = 10},
         [](Practice& s) {
             const auto from = s.mark();
             s.test->ButtonStart();
             EXPECT_EQ(s.since(from), std::vector<std::string>{
                                          "W: PhotoTest.ButtonStart: nrQues is 10 but the paper has 4 pages to draw; all of them are drawn"});
             EXPECT_EQ(sorted(s.test->test2), range(1, 4));
             for (int k = 0; k < 4; ++k) {
                 s.test->Answer(s.right_button());
                 s.test->Next();
             }
             EXPECT_TRUE(s.active("/Practice/End"));
             // The score is over the four pages drawn, not over the ten asked for, so four right
             // answers fill the gauge.
             EXPECT_EQ(s.end_text(), "4<sub>/4");
             EXPECT_EQ(s.gauge(), 1.0f);
             EXPECT_EQ(s.test->nrQues, 10);  // left for a later paper to inherit
         }},
        {"a draw of 0 draws every page it can", {.pages = 5, .nrQues = 0},
         [](Practice& s) {
             s.test->ButtonStart();
             // Five pages leave 1 to 3, and a nrQues of 0 takes them all instead of none.
             EXPECT_EQ(sorted(s.test->test2), range(1, 3));
         }},
        {"a paper of two pages has nothing to draw: the end screen reads 0 of 0", {.pages = 2, .nrQues = 3},
         [](Practice& s) {
             s.test->ButtonStart();
             EXPECT_TRUE(s.test->test2.empty());
             // With 2 - 2 = 0 pages to draw, the first step already leads to the end screen.
             s.test->Next();
             EXPECT_TRUE(s.active("/Practice/End"));
             EXPECT_EQ(s.end_text(), "0<sub>/0");
             // With no questions the share would be 0 / 0, which is not a number in floats; the
             // gauge has to read 0 instead.
             EXPECT_EQ(s.gauge(), 0.0f);
         }},
        {"no pages: start, next, previous and show change nothing", {.pages = 0, .in_order = true},
         [](Practice& s) {
             s.test->i = 0;
             // A j that no start would produce here, so that any write to it shows.
             s.test->j = 7;
             const auto from = s.mark();
             s.test->ButtonStart();
             s.test->Next();
             s.test->Previous();
             s.test->SetImage();
             EXPECT_EQ(s.test->i, 0);
             EXPECT_EQ(s.test->j, 7);
             EXPECT_EQ(s.test->nrQues, 4);
             EXPECT_TRUE(s.test->pergjigjet.empty());
             EXPECT_FALSE(s.active("/Practice/EndShqip"));
             EXPECT_TRUE(s.page_active());
             EXPECT_FALSE(s.test->PytjaImage->image);
             // Still the blue of the scene, so the buttons were not even reset to firstColor.
             EXPECT_EQ(s.colours(), std::vector<Colour>(4, Colour{0, 0, 1, 1}));
             EXPECT_EQ(s.since(from), std::vector<std::string>{});
         }},
        {"a press past the last key entry colours nothing", {.pages = 3, .key = "1A", .in_order = true},
         [no_entry](Practice& s) {
             s.test->ButtonStart();
             // Page 1 needs entry 1, but the key "1A" has only entry 0.
             s.test->Next();
             const auto from = s.mark();
             s.test->Answer(0);
             EXPECT_EQ(s.colours(), std::vector<Colour>(4, kFirst));
             // The press is logged after the warning, and its figure is 0 although page 1 is on
             // view, so it is not the position.
             EXPECT_EQ(s.since(from), (std::vector<std::string>{no_entry, "I: 0"}));
         }},
        {"a drawn page past the end of the key colours nothing and scores nothing", {.pages = 4, .key = "1A", .nrQues = 2},
         [no_entry](Practice& s) {
             // Four pages leave 1 and 2 to draw. In the drawn mode the entry is found by page
             // index, so either page lies beyond the single entry and the outcome does not depend
             // on the draw.
             s.test->ButtonStart();
             const auto from = s.mark();
             s.test->Answer(0);
             EXPECT_EQ(s.colours(), std::vector<Colour>(4, kFirst));
             // A press that cannot be checked does not count as an answer: the cover and the next
             // control stay hidden.
             EXPECT_EQ(s.panels(), (std::vector<bool>{false, false, false}));
             EXPECT_EQ(s.test->rightAns, 0);
             EXPECT_EQ(s.since(from), (std::vector<std::string>{no_entry, "I: 0"}));
         }},
        {"a letter other than A to D colours nothing", {.pages = 2, .key = "1A,2E", .in_order = true},
         [no_letter](Practice& s) {
             s.test->ButtonStart();
             s.test->Next();
             const auto from = s.mark();
             s.test->Answer(3);
             EXPECT_EQ(s.colours(), std::vector<Colour>(4, kFirst));
             EXPECT_EQ(s.since(from), (std::vector<std::string>{no_letter, "I: 0"}));
         }},
        {"an empty key entry matches no button", {.pages = 4, .key = "A,,C,D", .nrQues = 2},
         [no_letter](Practice& s) {
             // Draw until page 1, whose entry is empty, is on view at slot 0.
             s.test->ButtonStart();
             // Slot 0 holds page 1 or page 2 with equal chance, and each start draws again at the
             // same position. The limit of 200 keeps a broken draw from looping for ever, and the
             // check below then reports it.
             for (int tries = 0; tries < 200 && s.page() != 1; ++tries) s.test->ButtonStart();
             ASSERT_EQ(s.page(), 1);
             // All four buttons are tried on the same page, which works because an unmatched press
             // does not cover them.
             for (int x = 0; x < 4; ++x) {
                 const auto from = s.mark();
                 s.test->Answer(x);
                 EXPECT_EQ(s.since(from), (std::vector<std::string>{no_letter, "I: 0"}));
             }
             EXPECT_EQ(s.colours(), std::vector<Colour>(4, kFirst));
             EXPECT_EQ(s.test->rightAns, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scene, as the checks leave positions, scores and end screens
        // changed.
        Practice s(c.paper);
        c.check(s);
    }
}

TEST(Holder, SortsItsPagesByNameAndStartsTheTestFromTheFirstPage) {
    Practice s({.pages = 5, .missing = {1}, .key = "9B,8C", .in_order = true, .row_pages = {"2", "10", "1"}});
    // A start keeps the position, so this opens page 3; one step leads to page 4 and the next to
    // the end screen. The click then has both an old position and an open end screen to clear.
    s.test->i = 3;
    s.test->ButtonStart();
    s.test->Next();
    s.test->Next();
    ASSERT_TRUE(s.active("/Practice/EndShqip"));
    s.t.at("/Practice/Row").get<Holder>()->ButtonClick();
    std::vector<std::string> names;
    for (const auto& p : s.test->pytjet) names.push_back(p.name());
    // Names are compared as text, character by character, so "10" comes before "2".
    EXPECT_EQ(names, (std::vector<std::string>{"1", "10", "2"}));
    EXPECT_EQ(s.test->i, 0);
    EXPECT_EQ(s.test->urdu, "9B,8C");
    EXPECT_EQ(s.test->missingPoints, std::vector<int>{1});
    // Started in the mode the test has: in order, over the row's three pages.
    EXPECT_EQ(s.test->nrQues, 3);
    // Only the letters count; the entry numbers 9 and 8 play no part in matching entries to pages.
    EXPECT_EQ(s.test->pergjigjet, (std::vector<std::string>{"B", "C"}));
    EXPECT_FALSE(s.active("/Practice/EndShqip"));
    EXPECT_EQ(s.shown(), "1");
}

TEST(Holder, SortsOneTenTwoUnderTheAlbanianLocale) {
    // This test runs the built program as a process of its own, because the locale is given on its
    // command line, and reads the result from its output.
    const std::filesystem::path dir = make_temp_dir("holder-locale");
    // Character codes would put "ç" after "d" and numbers would put 10 after 2.
    for (const char* n : {"2", "10", "1", "d", "ç", "c"}) write_file(dir / "builtins" / (std::string(n) + ".png"), png_header_only(10, 10));
    write_file(dir / "scene.json", R"({"objects": [
  {"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]},
  {"name": "Test", "components": [{"type": "PhotoTest", "isShqip": true}]},
  {"name": "Row", "components": [{"type": "Holder", "Pytjet": ["2", "10", "1", "d", "ç", "c"], "pergjigjet": "A,B,C"}]}]})");
    // The script clicks the row and then prints the fields of the PhotoTest, which is how the
    // sorted list gets into the output.
    write_file(dir / "script.txt", "call /Row Holder.ButtonClick\ndump /Test PhotoTest\n");
    const Outcome o = run_program(std::string(PROVIM_BINARY) + " --headless --locale sq_AL --builtins " + (dir / "builtins").string() +
                                  " --data-dir " + (dir / "data").string() + " --scene " + (dir / "scene.json").string() +
                                  " --script " + (dir / "script.txt").string());
    EXPECT_EQ(o.code, 0) << o.out;
    // The names must stand side by side in this exact order, with "ç" between "c" and "d".
    EXPECT_NE(o.out.find(R"("pytjet":["1","10","2","c","ç","d"])"), std::string::npos) << o.out;
    // The checks above are expectations, which do not leave the test when they fail, so the
    // directory is removed in that case too.
    std::filesystem::remove_all(dir);
}

TEST(ppp, StartsThePracticeTestAndEmptiesTheProgressImage) {
    Practice s({.pages = 4, .in_order = true});
    ppp* p = s.t.at("/Switch").get<ppp>();
    p->aaa();
    EXPECT_EQ(s.test->nrQues, 4);
    EXPECT_EQ(s.shown(), "p00");
    p->laodingg();
    // The image starts at 0.5 in the scene, so 0 shows that the call emptied it.
    EXPECT_EQ(s.t.at("/LoadingImg").get<platform::ImageView>()->fill, 0.0f);
    // An inactive image counts as not found: the second call must log one warning and carry on.
    s.t.at("/LoadingImg").set_active(false);
    const auto from = s.mark();
    p->laodingg();
    EXPECT_EQ(s.since(from), std::vector<std::string>{"W: ppp.laodingg: no active object \"LoadingImg\" with an image view"});
}

TEST(SwitcherPractice, OrientAnimePortraitClearsThePracticeTest) {
    Practice s({.pages = 4, .in_order = true});
    s.test->ButtonStart();
    // Moves to page 1, so that i and j are both 1 and the zeros below can only come from the
    // reset.
    s.test->Next();
    // "menu" is one of the states given to /Panels, the object that the Switcher's anime field
    // points to.
    s.t.at("/Switch").get<Switcher>()->OrientAnimePortrait("menu");
    EXPECT_TRUE(s.test->pytjet.empty());
    EXPECT_FALSE(s.page_active());
    EXPECT_EQ(s.test->i, 0);
    EXPECT_EQ(s.test->j, 0);
}
