// The quiz importer on real quiz packs in the pack cache: the answer list, the random draw, the
// random draw with exclusions of an English pack, the section draw, the hand-over to the quiz
// screen, and the keys and draws it mends instead of reading outside a list or waiting for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "packs/EntryWorld.h"
#include "packs/QuizLoad.h"
#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/QuizManager.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const char* kQuizScreen = "/App/QuizScreen";

// Page k of a pack is named "qKK": its position as the pack was loaded.
std::string page(int k) {
    // The zero keeps names at two digits, so up to "q99" they sort as text in the same order as by
    // number.
    return (k < 10 ? "q0" : "q") + std::to_string(k);
}

std::vector<std::string> pages(int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) out.push_back(page(k));
    return out;
}

// n entries cycling through the four letters.
std::string key(int n) {
    // Entry k is letter k % 4, so key(5) is "A,B,C,D,A". A test can therefore work out the answer
    // expected at a position without storing the key.
    std::string out;
    const char* letters[] = {"A", "B", "C", "D"};
    for (int k = 0; k < n; ++k) out += std::string(k ? "," : "") + letters[k % 4];
    return out;
}

// The text in more goes in as raw JSON members after a comma, so it must carry its own quotes and
// no leading comma.
std::string quiz_entry(const std::string& name, const std::string& more = "") {
    return R"({"type": "QuizLoad", "name": ")" + name + "\"" + (more.empty() ? "" : ", " + more) + "}";
}

// The tests pass the same name here as in the row's quiz entry; that shared name is what ties the
// pack in the cache to the row.
void cache_quiz(EntryWorld& w, const std::string& name, int n) {
    fs::create_directories(w.cache() / "ushtro");
    write_pack_or_fail(w.cache() / "ushtro" / (name + ".vexa3d"), lesson_pack(pages(n)));
}

// The loaded positions of the drawn pages.
std::vector<int> drawn(const std::vector<QuizQuestion>& questions) {
    // Undoes page(): "q07" loses its first character and std::stoi reads "07" as decimal 7. A name
    // without digits there would throw and end the test.
    std::vector<int> out;
    for (const auto& q : questions) out.push_back(std::stoi(q.Image.name().substr(1)));
    return out;
}

// Half open, as the section tests need it: run(0, 12) is 0 to 11, so run(12, 30) follows it
// without sharing a page.
std::vector<int> run(int from, int to) {
    std::vector<int> out;
    for (int k = from; k < to; ++k) out.push_back(k);
    return out;
}

std::vector<std::string> warnings(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind("W: ", 0) == 0) out.push_back(l);
    return out;
}

// An EntryWorld with quiz rows only. The seed has a fixed default, so the random draws in these
// tests come out the same on each run.
struct QuizWorld : EntryWorld {
    explicit QuizWorld(const std::string& quiz_rows, std::uint64_t seed = 7)
        : EntryWorld("", std::nullopt, quiz_rows, seed) {}

    QuizManager& screen() { return get<QuizManager>(kQuizScreen); }
    QuizLoad& entry(const std::string& row) { return get<QuizLoad>(kQuizList + row); }
    // Presses the row and returns the loaded positions the quiz screen was handed.
    std::vector<int> press_quiz(const std::string& row) {
        // Cleared first, so the result can only come from this press and not from an earlier one.
        screen().Questions.clear();
        press<QuizLoad>(kQuizList + row, &QuizLoad::LoadPhotos);
        return drawn(screen().Questions);
    }
};

}  // namespace

TEST(QuizLoad, BuildsTheAnswerListFromTheLastCharacterOfEachEntryWhenItStarts) {
    QuizWorld w(quiz_row("Q", quiz_entry("k", R"("answers": "1A,2C,13B,14D", "missing_points": [0, 3])")) + "," +
                quiz_row("Given", quiz_entry("g", R"("answers": "C", "answers_list": ["B"])")));
    // The positions in missing_points count in the finished list and go in one after the other:
    // A,C,B,D becomes " ",A,C,B,D after 0, and then 3 puts the second blank between C and B.
    EXPECT_EQ(w.entry("Q").answers_list, (std::vector<std::string>{" ", "A", "C", " ", "B", "D"}));
    EXPECT_EQ(w.entry("Given").answers_list, (std::vector<std::string>{"B", "C"})) << "appended to the scene's list";
    EXPECT_EQ(warnings(w.t->log_lines()), std::vector<std::string>{});

    // Built once: a press does not build it again.
    cache_quiz(w, "k", 6);
    w.press_quiz("Q");
    // Building appends, so a second build on the press would leave 12 entries: the 6 already
    // there, four more letters and two more blanks.
    EXPECT_EQ(w.entry("Q").answers_list.size(), 6u);
}

// Calls GetAnswers directly, without a pack or a press. A position equal to the list's size is a
// plain append and gives no warning; only a larger one fills the gap. With "A,B" and position 4,
// blanks go in at 2, 3 and 4, so the list ends with five entries.
TEST(QuizLoad, MendsAnAnswerKeyThatDoesNotFitWithOneWarningACase) {
    struct Case {
        const char* what;
        std::string answers;
        std::vector<std::int32_t> missing;
        std::vector<std::string> list;
        std::vector<std::string> lines;
    };
    const std::string pre = "W: QuizLoad.GetAnswers: ";
    // The last case shows that the lines follow a fixed order, not the order of the positions: -4
    // is met before 9, but its warning comes last. ",A," gives three entries, 9 fills the list up
    // to ten, and -1 adds no second line for the negative case.
    const std::vector<Case> cases = {
        {"an empty entry is a page without a question", "A,,B,", {}, {"A", " ", "B", " "},
         {pre + "answers of quiz \"k\" has an empty entry; it stands for a page without a question"}},
        {"an empty key has no entries", "", {1}, {" ", " "},
         {pre + "missing_points of quiz \"k\" has a position past the end of the answer list; \" \" entries are added up to it"}},
        {"a position past the end fills up to it", "A,B", {4}, {"A", "B", " ", " ", " "},
         {pre + "missing_points of quiz \"k\" has a position past the end of the answer list; \" \" entries are added up to it"}},
        {"the position just past the end appends", "A,B", {2}, {"A", "B", " "}, {}},
        {"a negative position is skipped", "A,B", {-1, 1}, {"A", " ", "B"},
         {pre + "missing_points of quiz \"k\" has a negative position; it is skipped"}},
        {"a position no pack reaches is skipped", "A", {2000000000}, {"A"},
         {pre + "missing_points of quiz \"k\" has a position of 100000 or more; it is skipped"}},
        {"a multi-byte last character stays whole", "1Ë,2B", {}, {"Ë", "B"}, {}},
        {"every case at once, one line each", ",A,", {-4, 9, -1}, {" ", "A", " ", " ", " ", " ", " ", " ", " ", " "},
         {pre + "answers of quiz \"k\" has an empty entry; it stands for a page without a question",
          pre + "missing_points of quiz \"k\" has a position past the end of the answer list; \" \" entries are added up to it",
          pre + "missing_points of quiz \"k\" has a negative position; it is skipped"}},
    };
    QuizWorld w(quiz_row("Q", quiz_entry("k")));
    QuizLoad& q = w.entry("Q");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        q.answers = c.answers;
        q.missing_points = c.missing;
        // GetAnswers adds to what the list holds, and all cases share one entry, so leftovers from
        // the case before would show up here.
        q.answers_list.clear();
        std::size_t from = w.mark();
        q.GetAnswers();
        EXPECT_EQ(q.answers_list, c.list);
        // Compares every log line, not just the warnings, so a mend may log nothing besides the
        // lines listed.
        EXPECT_EQ(w.since(from), c.lines);
    }
}

TEST(QuizLoad, ARandomDrawOverSixteenImagesTakesTheFirstFifteenInPackOrder) {
    // Fifteen letters and one blank at position 3 make 16 entries, one for each image. With the
    // last image left out, exactly 15 can be picked, so the draw has one possible result whatever
    // the seed.
    QuizWorld w(quiz_row("Q", quiz_entry("k", R"("answers": "B,C,D,A,B,C,D,A,B,C,D,A,B,C,D", "missing_points": [3])")));
    cache_quiz(w, "k", 16);
    std::size_t from = w.mark();
    EXPECT_EQ(w.press_quiz("Q"), run(0, 15)) << "image 15 is never drawn";
    EXPECT_EQ(warnings(w.since(from)), std::vector<std::string>{});
    std::vector<std::string> answers;
    for (const auto& question : w.screen().Questions) answers.push_back(question.Answer);
    EXPECT_EQ(answers, (std::vector<std::string>{"B", "C", "D", " ", "A", "B", "C", "D", "A", "B", "C", "D", "A", "B", "C"}))
        << "each page keeps its own answer, the page without a question included";
    // The entry's dict must be empty again after the press, or one draw would leave something
    // behind for the next.
    EXPECT_TRUE(w.entry("Q").dict.empty());
}

TEST(QuizLoad, HandsTheQuizToTheQuizScreenStartsItAndBringsItForward) {
    QuizWorld w(quiz_row("Q", quiz_entry("fizika-1", R"("answers": ")" + key(16) + R"(", "missing_points": [15])"),
                         "Fizikë: lëvizja"));
    cache_quiz(w, "fizika-1", 16);
    // A value other than 0, so that the later check on i proves the start reset it.
    w.screen().i = 7;
    w.press_quiz("Q");

    QuizManager& s = w.screen();
    EXPECT_EQ(s.Questions.size(), 15u);
    // The missing points are handed over as they are, even though page 15 is the last image and so
    // is not among the drawn ones.
    EXPECT_EQ(s.missingPoints, std::vector<std::int32_t>{15});
    EXPECT_EQ(s.name, "fizika-1");
    // One image from the row's first child feeds both the stored titleSprite and the visible
    // TitleImage.
    const platform::Image title = w.get<platform::ImageView>(std::string(kQuizList) + "Q/Image").image;
    EXPECT_EQ(s.titleSprite, title);
    EXPECT_EQ(s.TitleImage->image, title);
    EXPECT_EQ(s.TitleText->text, "Fizikë: lëvizja");
    EXPECT_EQ(s.i, 0) << "myStart ran";
    // The label counts from one while i counts from zero.
    EXPECT_EQ(s.NumberOfQuestions->text, "1 / 15");
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_TRUE(w.active(kQuizScreen));
    EXPECT_FALSE(w.active("/App/Quizzes"));
}

// Pins the order of the hand-over: questions first, then the row's image, then its label, and only
// after those the start and the change of screen. A stop at the image or the label therefore
// leaves the loading overlay up and the quiz screen hidden, with the questions already in place.
TEST(QuizLoad, StopsTheHandOverWhereTheSceneLacksAPiece) {
    struct Case {
        const char* what;
        std::string name, row, line;
    };
    const std::string entry = quiz_entry("k", R"("answers": ")" + key(16) + "\"");
    const std::vector<Case> cases = {
        {"no image view on child 0", "Bare", R"({"name": "Bare", "components": [)" + entry + "]}",
         "W: QuizLoad.load: the menu row \"Bare\" has no image view on child 0"},
        {"no text label on child 1", "NoTitle",
         R"({"name": "NoTitle", "components": [)" + entry +
             R"(], "children": [{"name": "Image", "rect": {}, "components": [{"type": "ImageView", "image": "title"}]}]})",
         "W: QuizLoad.load: the menu row \"NoTitle\" has no text label on child 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, because a stopped hand-over leaves the overlay active and the
        // questions filled.
        QuizWorld w(c.row);
        cache_quiz(w, "k", 16);
        std::size_t from = w.mark();
        w.press_quiz(c.name);
        EXPECT_EQ(warnings(w.since(from)), std::vector<std::string>{c.line});
        EXPECT_EQ(w.screen().Questions.size(), 15u) << "the questions were handed over before the stop";
        EXPECT_TRUE(w.active("/App/Loading/Overlay"));
        EXPECT_FALSE(w.active(kQuizScreen));
    }

    // A grandparent without a UselessManager: the quiz starts, the menu stays.
    const std::string loose = R"({"name": "Loose", "children": [{"name": "L", "children": [)" +
                              quiz_row("Q", quiz_entry("k", R"("answers": ")" + key(16) + "\"")) + "]}]}";
    QuizWorld w(loose);
    cache_quiz(w, "k", 16);
    std::size_t from = w.mark();
    // The row sits two levels deeper than the others, so press_quiz, which puts the row name right
    // after the list's path, can't reach it. Its grandparent is "Loose".
    w.press<QuizLoad>("/App/Quizzes/List/Loose/L/Q", &QuizLoad::LoadPhotos);
    EXPECT_EQ(warnings(w.since(from)),
              std::vector<std::string>{"W: QuizLoad.load: the grandparent of the menu row \"Q\" has no UselessManager"});
    // The missing UselessManager is noticed only after the start: the label is filled and the
    // overlay is gone, but the quiz screen does not come forward.
    EXPECT_EQ(w.screen().NumberOfQuestions->text, "1 / 15");
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_FALSE(w.active(kQuizScreen));
}

TEST(QuizLoad, TwoPressesDrawTwiceIndependentlyAndTheSeedRepeatsTheDraws) {
    auto two_draws = [](std::uint64_t seed) {
        QuizWorld w(quiz_row("Q", quiz_entry("k", R"("answers": ")" + key(40) + "\"")), seed);
        cache_quiz(w, "k", 40);
        // A braced list evaluates its elements from left to right, so the first element is surely
        // the first press.
        std::vector<std::vector<int>> out{w.press_quiz("Q"), w.press_quiz("Q")};
        EXPECT_TRUE(w.entry("Q").dict.empty());
        return out;
    };
    const auto draws = two_draws(7);
    for (const auto& d : draws) {
        EXPECT_EQ(d.size(), 15u);
        EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
        EXPECT_EQ(std::set<int>(d.begin(), d.end()).size(), 15u) << "distinct pages";
        // The draw is sorted, so back() is its highest page. With 40 images the last is 39, which
        // leaves 38 as the highest allowed.
        EXPECT_LE(d.back(), 38) << "the last image is never drawn";
    }
    EXPECT_NE(draws[0], draws[1]) << "the second press draws anew";
    // Builds a whole new world with seed 7, so both the first and the second draw must repeat.
    EXPECT_EQ(two_draws(7), draws) << "the same seed, the same draws";
    EXPECT_NE(two_draws(8)[0], draws[0]);
}

TEST(QuizLoad, AnEnglishPackLosesTwoPagesAndNeverDrawsTheExcludedPositions) {
    // 80 pages; after the two removals, position p holds loaded page p (p < 21), p + 1 (p < 62)
    // or p + 2, and its answer is the key's letter p.
    QuizWorld w(quiz_row("Q", quiz_entry("en", R"("isEnglish": true, "answers": ")" + key(78) + "\"")));
    cache_quiz(w, "en", 80);
    // Pages 21 and 63 are the two removed ones: once 21 is gone, position 62 holds loaded page 63.
    // Page 79 is the last image, which is not drawn. The loops add the excluded positions 22 to 30
    // and 63 to 71, turned into loaded pages 23 to 31 and 65 to 73.
    std::set<int> never = {21, 63, 79};
    for (int p = 22; p <= 30; ++p) never.insert(p + 1);
    for (int p = 63; p <= 71; ++p) never.insert(p + 2);

    std::set<int> seen;
    const char* letters[] = {"A", "B", "C", "D"};
    // Each press shows 15 of the 59 pages that can be drawn, so many presses are needed before all
    // have turned up. The fixed seed makes that outcome repeatable.
    for (int press = 0; press < 40; ++press) {
        std::vector<int> d = w.press_quiz("Q");
        // ASSERT, not EXPECT: a wrong count ends the test here instead of filling the log from the
        // loop below.
        ASSERT_EQ(d.size(), 15u);
        for (std::size_t k = 0; k < d.size(); ++k) {
            const int loaded = d[k];
            EXPECT_FALSE(never.contains(loaded)) << "loaded page " << loaded;
            // Goes back from the loaded page to its position after the removals. Loaded page 64 is
            // position 62, and 62 % 4 is 2, so its answer must be "C".
            const int position = loaded < 21 ? loaded : loaded < 63 ? loaded - 1 : loaded - 2;
            EXPECT_EQ(w.screen().Questions[k].Answer, letters[position % 4]) << "loaded page " << loaded;
            seen.insert(loaded);
        }
    }
    EXPECT_EQ(seen.size(), 80 - never.size()) << "every other page can be drawn";
}

TEST(QuizLoad, RemoveAtShortensTheArrayByOne) {
    struct Case {
        int n;
        std::int32_t index;
        std::vector<int> left;
    };
    // An index past the end still costs a page: 62 on five images drops page 4. Only a negative
    // index or an empty array leaves the array as it was.
    const std::vector<Case> cases = {
        {5, 1, {0, 2, 3, 4}},
        {5, 0, {1, 2, 3, 4}},
        {5, 4, {0, 1, 2, 3}},
        {5, 62, {0, 1, 2, 3}},  // at or past the end: the last one goes
        {5, -1, {0, 1, 2, 3, 4}},
        {0, 21, {}},
    };
    TestRuntime t;
    write_pack_or_fail(t.data / "five.zip", lesson_pack(pages(5)));
    const std::vector<platform::Image> all = load_pack(t, t.data / "five.zip")->images();
    for (const Case& c : cases) {
        // Takes a copy of the first n images, so a removal in one case does not reach the next.
        std::vector<platform::Image> arr(all.begin(), all.begin() + c.n);
        QuizLoad::RemoveAt(arr, c.index);
        std::vector<QuizQuestion> as_questions;
        // The answer "A" is filler; the wrapping only lets drawn() read the positions.
        for (const auto& image : arr) as_questions.push_back({image, "A"});
        EXPECT_EQ(drawn(as_questions), c.left) << c.n << " images, index " << c.index;
    }
}

TEST(QuizLoad, ASectionRunsFromADrawnMissingPointToTheOneNearestTwentyPagesOn) {
    // The end is the missing point nearest to start + 20. From 0 the target is 20, and 12 (8 away)
    // beats 30 (10 away). From 12 the target is 32 and 30 wins; from 30 the target is 50 and 45
    // wins.
    QuizWorld w(quiz_row("S", quiz_entry("s", R"("isShqip": true, "answers": ")" + key(46) +
                                                  R"(", "missing_points": [0, 12, 30, 45])")));
    cache_quiz(w, "s", 50);
    std::set<std::vector<int>> sections;
    // The set keeps each distinct section once, so the check covers both which sections occur and
    // that no others do.
    for (int press = 0; press < 20; ++press) sections.insert(w.press_quiz("S"));
    EXPECT_EQ(sections, (std::set<std::vector<int>>{run(0, 12), run(12, 30), run(30, 45)}))
        << "the section from 45 to the end is never drawn";

    // The first page is the page without a question: the screen shows the next control only.
    EXPECT_EQ(w.screen().Questions.front().Answer, " ");
    EXPECT_TRUE(w.active("/App/QuizScreen/Next"));
    EXPECT_FALSE(w.active("/App/QuizScreen/Buttons"));
}

TEST(QuizLoad, ASectionTieGoesToTheLaterMissingPoint) {
    QuizWorld w(quiz_row("S", quiz_entry("s", R"("isShqip": true, "answers": ")" + key(37) +
                                                  R"(", "missing_points": [0, 10, 30])")));
    cache_quiz(w, "s", 40);
    // The last missing point, 30, serves only as an end, so just two starts are possible.
    std::set<std::vector<int>> sections;
    for (int press = 0; press < 20; ++press) sections.insert(w.press_quiz("S"));
    // Start 0 (target 20): 10 and 30 are as near, 30 wins. Start 10 (target 30) ends at 30 too.
    EXPECT_EQ(sections, (std::set<std::vector<int>>{run(0, 30), run(10, 30)}));
}

// Section cases by number: c5 would run from 5 to 25 and is cut at 12 pages. In c6 the target is
// 20, its own start 0 is 20 away and 50 is 30 away, so start and end fall together and 20 pages
// from 0 are taken. In c7 the target 25 picks 30, cut to 20. In c8 the start -3 has target 17 and
// picks 10; the part below 0 is cut.
TEST(QuizLoad, MendsADrawOutsideTheLimitsOfItsDataWithOneWarningACase) {
    struct Case {
        const char* what;
        int pages;
        std::string settings;
        std::vector<int> drawn;
        std::vector<std::string> lines;  // after "W: QuizLoad.load: "
    };
    // Random cases by number: ten pages leave nine to pick, since the last is left out, and one
    // page leaves none. For the 17 English pages both removal positions lie past the end, so pages
    // 16 and 15 go; of the 15 left the last is not drawn, which gives 0 to 13.
    const std::vector<Case> cases = {
        {"random: fewer pickable pages than nrQues", 10, R"("answers": ")" + key(10) + "\"", run(0, 9),
         {"quiz \"c0\" has fewer pages to draw than nrQues; every one of them is drawn"}},
        {"random: a single page, none pickable", 1, R"("answers": "A")", {},
         {"quiz \"c1\" has fewer pages to draw than nrQues; every one of them is drawn"}},
        {"English: 17 pages, 15 after the removals", 17, R"("isEnglish": true, "answers": ")" + key(15) + "\"", run(0, 14),
         {"quiz \"c2\" has fewer pages to draw than nrQues; every one of them is drawn"}},
        {"random: an answer list shorter than the pack", 16, R"("answers": "A,B,C")", run(0, 15),
         {"the answer list of quiz \"c3\" is shorter than its pack; the pages past its end have no question"}},
        {"section: no missing points", 30, R"("isShqip": true, "answers": ")" + key(30) + "\"", run(0, 20),
         {"quiz \"c4\" has fewer than two missing_points; its section runs from the first one (or 0) for nrQuesShqip pages"}},
        {"section: one missing point, the pack ends first", 12,
         R"("isShqip": true, "answers": ")" + key(11) + R"(", "missing_points": [5])", run(5, 12),
         {"quiz \"c5\" has fewer than two missing_points; its section runs from the first one (or 0) for nrQuesShqip pages"}},
        {"section: empty, its own start is nearest", 60,
         R"("isShqip": true, "answers": ")" + key(58) + R"(", "missing_points": [0, 50])", run(0, 20),
         {"the section drawn for quiz \"c6\" is empty; it runs from its start for nrQuesShqip pages"}},
        {"section: ending past the pack", 20,
         R"("isShqip": true, "answers": ")" + key(20) + R"(", "missing_points": [5, 30])", run(5, 20),
         {"missing_points of quiz \"c7\" lie outside its pack; the section is cut to the pack"}},
        {"section: a negative start", 20,
         R"("isShqip": true, "answers": ")" + key(20) + R"(", "missing_points": [-3, 10])", run(0, 10),
         {"missing_points of quiz \"c8\" lie outside its pack; the section is cut to the pack"}},
    };
    std::string rows;
    for (std::size_t k = 0; k < cases.size(); ++k)
        rows += (k ? "," : "") + quiz_row("C" + std::to_string(k), quiz_entry("c" + std::to_string(k), cases[k].settings));
    QuizWorld w(rows);
    // Read before any press, so it holds only what the entries logged when they started.
    const std::vector<std::string> start_lines = warnings(w.t->log_lines());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        cache_quiz(w, "c" + std::to_string(k), c.pages);
        std::size_t from = w.mark();
        EXPECT_EQ(w.press_quiz("C" + std::to_string(k)), c.drawn);
        std::vector<std::string> expected;
        for (const auto& l : c.lines) expected.push_back("W: QuizLoad.load: " + l);
        // With nothing drawn, the quiz screen adds its own warning after the importer's, because
        // the empty quiz is still handed over and started.
        if (c.drawn.empty()) expected.push_back("W: QuizManager.SetImage: the quiz \"c" + std::to_string(k) + "\" has no questions");
        EXPECT_EQ(warnings(w.since(from)), expected);
        EXPECT_TRUE(w.entry("C" + std::to_string(k)).dict.empty());
        EXPECT_TRUE(w.active(kQuizScreen)) << "the quiz still comes forward";
        // Puts both screens back as they were before the press; otherwise the check above would
        // pass in the next case even if its quiz never came forward.
        w.at(kQuizScreen).set_active(false);
        w.at("/App/Quizzes").set_active(true);
    }
    // The answer lists of the last two were mended when their entries started.
    EXPECT_EQ(start_lines, (std::vector<std::string>{
                               "W: QuizLoad.GetAnswers: missing_points of quiz \"c7\" has a position past the end of the "
                               "answer list; \" \" entries are added up to it",
                               "W: QuizLoad.GetAnswers: missing_points of quiz \"c8\" has a negative position; it is skipped"}));
}
