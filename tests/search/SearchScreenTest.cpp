// The search of every page through the demo app: the words typed on the field without their
// diacritics find the pages that have them, and a hit opens where it was found with the words
// marked; a quiz or practice hit is read in a review that counts nothing, a pack downloaded
// later is searched too, and a word found nowhere says so.
#include <gtest/gtest.h>

#include <string>

#include "app/DemoScripts.h"
#include "engine/LogHub.h"
#include "engine/SqliteSearch.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

constexpr const char* kResults = "/App/SearchScreen/Scroll/Results";

// From the start to the lists again, once the first quiz has been downloaded by its row.
const std::string kFirstQuizDownloaded = kToTheFirstQuiz + "press /App/QuizScreen/TopBar/Back\n";

// From the start to the search screen, the words typed and their results on view.
std::string search_for(const std::string& words, const std::string& then = "") {
    return R"(press /App/StartScreen/Start
frames 20
press /App/Menu/Scroll/List/Search
frames 20
type )" + words + R"(
frames 1
idle
)" + then + R"(press /App/SearchScreen/Keyboard/Done
frames 1
idle
frames 2
)";
}

std::string text_of(const Outcome& run, const std::string& path) { return dumped_text(run.out, path); }

// The `n` lines after the first line holding `what`, each ended by a line break.
std::string lines_after(const std::string& out, const std::string& what, int n) {
    std::size_t at = out.find(what);
    if (at == std::string::npos) return "";
    std::size_t from = out.find('\n', at) + 1, to = from;
    for (int k = 0; k < n && to != std::string::npos; ++k) to = out.find('\n', to) + 1;
    return to == 0 ? out.substr(from) : out.substr(from, to - from);
}

}  // namespace

TEST(SearchScreen, ALessonHitOpensTheLessonAtItsPageWithTheWordsMarked) {
    auto dir = make_temp_dir("search-lesson");
    const std::string hit = std::string(kResults) + "/Hit1";
    Outcome run = run_demo_in(dir, "lesson", search_for("trekendesh") + "dump " + hit + "/Title TextLabel\n" +
                                                 "dump " + hit + "/Place TextLabel\n" + "dump " + kResults +
                                                 "/Count TextLabel\n" + "dump " + kResults + "/Heading/Text TextLabel\n" + "press " + hit + R"(
frames 1
idle
frames 3
active /App/SearchScreen
dump /App/LessonScreen/Bottom/Counter TextLabel
active /App/LessonScreen/Page/Frame/Scroll/Image/Mark0
press /App/LessonScreen/Tutorial/Card/Dismiss
press /App/LessonScreen/Bottom/Next
frames 2
dump /App/LessonScreen/Bottom/Counter TextLabel
active /App/LessonScreen/Page/Frame/Scroll/Image/Mark0
press /App/LessonScreen/TopBar/Back
frames 30
active /App/SearchScreen
active /App/Lists
dump )" + hit + R"(/Place TextLabel
)");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(text_of(run, hit + "/Title"), "Teorema e Pitagorës");
    EXPECT_EQ(text_of(run, hit + "/Place"), "Faqja 2");
    EXPECT_EQ(text_of(run, std::string(kResults) + "/Count"), "14 faqe");
    EXPECT_EQ(text_of(run, std::string(kResults) + "/Heading/Text"), "Në mësime · Matematikë") << "the first group";
    EXPECT_EQ(line_after(run.out, "\"path\":\"/App/SearchScreen/Scroll/Results/Heading/Text\""), "0") << "the search left the view";
    EXPECT_NE(run.out.find("\"text\":\"2 / 6\""), std::string::npos) << run.out;
    EXPECT_EQ(line_after(run.out, "\"text\":\"2 / 6\""), "1") << "the words are marked on the page found";
    EXPECT_EQ(line_after(run.out, "\"text\":\"3 / 6\""), "0") << "the next page is not marked";
    // The lesson's way back leads to the results again, not to the lists, and they are kept.
    EXPECT_NE(run.out.find("\n1\n0\n{\"path\":\"" + hit + "/Place\""), std::string::npos) << run.out;
}

TEST(SearchScreen, AnExamPaperHitOpensThePaperAtItsPage) {
    auto dir = make_temp_dir("search-paper");
    const std::string hit = std::string(kResults) + "/Hit0";
    // The kind filter of the papers, chosen on the search screen.
    Outcome run = run_demo_in(dir, "paper", search_for("trekendesh", "press /App/SearchScreen/Filters/Kinds/Chip4\nframes 1\nidle\n") +
                                                "dump " + kResults + "/Count TextLabel\n" + "dump " + hit + "/Place TextLabel\n" +
                                                "press " + hit + R"(
frames 1
idle
frames 30
dump /App/PaperScreen/Bottom/Counter TextLabel
dump /App/PaperScreen/TopBar/Title TextLabel
)");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(text_of(run, std::string(kResults) + "/Count"), "3 faqe");
    EXPECT_EQ(text_of(run, hit + "/Place"), "Faqja 3");
    EXPECT_EQ(text_of(run, "/App/PaperScreen/Bottom/Counter"), "Faqja 3 / 8");
    EXPECT_EQ(text_of(run, "/App/PaperScreen/TopBar/Title"), "Matematikë");
}

TEST(SearchScreen, APracticeHitIsReadInAReviewWithItsKeyThatCountsNothing) {
    auto dir = make_temp_dir("search-practice");
    const std::string hit = std::string(kResults) + "/Hit0";
    const std::string review = "/App/SearchScreen/Review";
    Outcome run = run_demo_in(dir, "practice", search_for("trekendesh", "press /App/SearchScreen/Filters/Kinds/Chip3\nframes 1\nidle\n") +
                                                   "dump " + hit + "/Place TextLabel\n" + "press " + hit + R"(
frames 1
idle
frames 2
active )" + review + R"(
dump )" + review + R"(/TopBar/Title TextLabel
dump )" + review + R"(/Bottom/Answer TextLabel
active )" + review + R"(/Page/Scroll/Image/Mark0
active /App/PracticeScreen
press )" + review + R"(/TopBar/Back
frames 2
active )" + review + R"(
press /App/SearchScreen/TopBar/Back
frames 20
press /App/Menu/Scroll/List/Practice
frames 20
dump /App/Lists/Scroll/Practice/mat-2019-qershor/Progress TextLabel
)");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(text_of(run, hit + "/Place"), "Pyetja 13");
    EXPECT_EQ(text_of(run, review + "/TopBar/Title"), "Pyetja 13");
    EXPECT_EQ(text_of(run, review + "/Bottom/Answer"), "Përgjigjja e saktë: D");
    EXPECT_EQ(line_after(run.out, "\"path\":\"" + hit + "/Place\""), "1") << "the review is shown";
    EXPECT_EQ(lines_after(run.out, "\"path\":\"" + review + "/Bottom/Answer\"", 3), "1\n0\n0\n")
        << "the words marked, the practice test not opened, the review closed by its way back";
    EXPECT_EQ(text_of(run, "/App/Lists/Scroll/Practice/mat-2019-qershor/Progress"), "") << "the review counts nothing";
}

TEST(SearchScreen, APackDownloadedLaterIsSearchedAndAWordFoundNowhereSaysSo) {
    auto dir = make_temp_dir("search-later");
    // The first quiz is downloaded by its row; the search then finds its questions too.
    Outcome run = run_demo_in(dir, "later", kFirstQuizDownloaded + R"(frames 20
press /App/Lists/Scroll/Quizzes/Search
frames 20
type funksion
frames 1
idle
frames 2
dump /App/SearchScreen/Scroll/Results/Count TextLabel
dump /App/SearchScreen/Scroll/Results/Hit0/Title TextLabel
active /App/SearchScreen/Empty
press /App/SearchScreen/FieldStrip/Box/Clear
type zzqxw
frames 1
idle
frames 2
active /App/SearchScreen/Empty
dump /App/SearchScreen/Empty/Title TextLabel
dump /App/SearchScreen/Scroll/Results/Count TextLabel
press /App/SearchScreen/TopBar/Back
frames 20
active /App/Lists
)");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(text_of(run, "/App/SearchScreen/Scroll/Results/Count"), "5 faqe") << run.out;
    EXPECT_EQ(text_of(run, "/App/SearchScreen/Scroll/Results/Hit0/Title"), "Matematikë · Kuiz");
    EXPECT_EQ(text_of(run, "/App/SearchScreen/Empty/Title"), "Asnjë rezultat");
    EXPECT_EQ(line_after(run.out, "\"path\":\"/App/SearchScreen/Scroll/Results/Hit0/Title\""), "0") << "no empty results";
    EXPECT_NE(line_after(run.out, "\"path\":\"/App/SearchScreen/Empty/Title\"").find("\"text\":\"\""), std::string::npos)
        << "no pages counted";
    EXPECT_NE(run.out.find("1\n{\"path\":\"/App/SearchScreen/Empty/Title\""), std::string::npos) << "\"Asnjë rezultat\" is shown";
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "1\n") << "back from a list's search to the lists";
}

TEST(SearchScreen, AHitOnALessonsHelpPageOpensThePageItExplainsWithItsHelpShown) {
    auto dir = make_temp_dir("search-help");
    const std::string hit = std::string(kResults) + "/Hit3";
    Outcome run = run_demo_in(dir, "help", search_for("trekendesh") + "dump " + hit + "/Place TextLabel\n" + "press " + hit + R"(
frames 1
idle
frames 3
dump /App/LessonScreen/Page/Frame/Scroll/Image ImageView
dump /App/LessonScreen/Bottom/Counter TextLabel
active /App/LessonScreen/Page/Frame/Scroll/Image/Mark0
)");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(text_of(run, hit + "/Place"), "Ndihmë");
    // The help page "17" explains page 5.
    EXPECT_NE(run.out.find("\"image\":\"17\""), std::string::npos) << run.out;
    EXPECT_EQ(text_of(run, "/App/LessonScreen/Bottom/Counter"), "5 / 6");
    EXPECT_EQ(line_after(run.out, "\"path\":\"/App/LessonScreen/Bottom/Counter\""), "1") << "the words are marked";
}

TEST(SearchScreen, APackDownloadedInTheListsIsIndexedOnceTheyStayOnViewForASecond) {
    constexpr const char* kQuiz = "/App/Lists/Scroll/Quizzes/Quiz0/Rows/mat-kuiz-1";
    // The first quiz downloaded, then the lists on view for `frames` frames; the search is
    // never opened.
    auto indexed_after = [&](int frames) {
        auto dir = make_temp_dir("search-arrival");
        Outcome run = run_demo_in(dir, "arrival", kFirstQuizDownloaded + "frames " + std::to_string(frames) +
                                                       "\nidle\n");
        EXPECT_EQ(run.code, 0) << run.out;
        engine::LogHub log;
        engine::SqliteSearch index(dir / "data", log);
        return index.indexed_digest(kQuiz);
    };
    EXPECT_EQ(indexed_after(10), "") << "nothing is read while the student is passing through";
    EXPECT_NE(indexed_after(70), "") << "the quiz that arrived is in the index";
}
