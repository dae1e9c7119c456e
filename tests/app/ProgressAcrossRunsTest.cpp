// Study progress through the demo app, across two runs on one data folder: the lesson left at a
// page offers it again, the quiz finished carries its best score on its row, and the lessons
// list sums up each subject.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DemoScripts.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

constexpr const char* kLesson = "/App/Lists/Scroll/Lessons/Subject0/A/Body/Card/Rows/mat-A-tetor-2021-1";

}  // namespace

TEST(ProgressAcrossRuns, TheNextRunOffersThePageLeftAtAndShowsTheScoresAndTheSummaries) {
    auto dir = make_temp_dir("progress-runs");
    // First run: a lesson read to its third page, then the first quiz to its end.
    const std::string first = std::string(kToTheEndCard) + R"(press /App/QuizScreen/End/Card/Lists
frames 20
press /App/Lists/TopBar/Back
frames 20
press /App/Menu/Scroll/List/Lessons
frames 5
press /App/Lists/Scroll/Lessons/Subject0/Header
frames 20
press )" + kLesson + R"(
idle
frames 3
press /App/LessonScreen/Tutorial/Card/Dismiss
frames 2
dump /App/LessonScreen/Bottom/Counter TextLabel
active /App/LessonScreen/Resume
press /App/LessonScreen/Bottom/Next
press /App/LessonScreen/Bottom/Next
frames 2
dump /App/LessonScreen/Bottom/Counter TextLabel
)";
    Outcome one = run_demo_in(dir, "first", first);
    ASSERT_EQ(one.code, 0) << one.out;
    EXPECT_NE(one.out.find("\"text\":\"3 / 6\""), std::string::npos) << one.out;
    EXPECT_EQ(line_after(one.out, "\"text\":\"1 / 6\""), "0") << "no page to go back to yet";

    // Second run: the badges and the summary, then the lesson again.
    const std::string second = std::string(R"(press /App/StartScreen/Start
frames 20
press /App/Menu/Scroll/List/Quizzes
frames 5
dump /App/Lists/Scroll/Quizzes/Quiz0/Rows/mat-kuiz-1/Progress TextLabel
press /App/Lists/TopBar/Back
frames 20
press /App/Menu/Scroll/List/Lessons
frames 5
dump /App/Lists/Scroll/Lessons/Subject0/Header/Summary TextLabel
press /App/Lists/Scroll/Lessons/Subject0/Header
frames 20
dump )") + kLesson + R"(/Progress TextLabel
press )" + kLesson + R"(
idle
frames 3
dump /App/LessonScreen/Resume/Label TextLabel
press /App/LessonScreen/TopBar/Back
frames 20
press /App/Lists/Scroll/Lessons/Subject0/Header
frames 20
dump )" + kLesson + R"(/Progress TextLabel
press )" + kLesson + R"(
frames 3
dump /App/LessonScreen/Bottom/Counter TextLabel
press /App/LessonScreen/Resume
frames 2
dump /App/LessonScreen/Bottom/Counter TextLabel
active /App/LessonScreen/Resume
)";
    Outcome two = run_demo_in(dir, "second", second);
    ASSERT_EQ(two.code, 0) << two.out;
    EXPECT_EQ(dumped_text(two.out, "/App/Lists/Scroll/Quizzes/Quiz0/Rows/mat-kuiz-1/Progress"), "12/14 · më i miri");
    EXPECT_EQ(dumped_text(two.out, "/App/Lists/Scroll/Lessons/Subject0/Header/Summary"), "0 nga 2 mësime të lexuara");
    EXPECT_EQ(dumped_text(two.out, std::string(kLesson) + "/Progress"), "Faqja 3 nga 6");
    // Opened and left at once, the lesson keeps the page it was left at before.
    const std::size_t left = two.out.find("/App/LessonScreen/Resume/Label");
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(dumped_text(two.out.substr(left), std::string(kLesson) + "/Progress"), "Faqja 3 nga 6");
    EXPECT_EQ(dumped_text(two.out, "/App/LessonScreen/Resume/Label"), "Vazhdo nga faqja 3");
    // It opens at its first page; the offer takes it to the third and goes.
    EXPECT_NE(two.out.find("\"text\":\"1 / 6\""), std::string::npos) << two.out;
    EXPECT_EQ(line_after(two.out, "\"text\":\"3 / 6\""), "0") << two.out;
    EXPECT_EQ(two.out.find("W: "), std::string::npos) << two.out;
    std::filesystem::remove_all(dir);
}
