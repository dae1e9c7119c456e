// The demo tour on an empty data folder: the road of a lesson from the menu to the page, with the
// log lines of its first download in order and none on its second open; a quiz answered right
// and wrong, to its end; practice tests to both end screens; an exam page and its solution, from
// a pack and from built-in pages. On the way: the about panel, swipes between the lists, a
// tutorial dismissed, night reading over a lesson page, a pinch in the full-screen page view,
// the lesson and the quiz turned sideways and back. The ad tour reaches the first ad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

std::size_t find_after(const std::string& text, const std::string& what, std::size_t from) {
    std::size_t at = text.find(what, from);
    EXPECT_NE(at, std::string::npos) << "missing after " << from << ": " << what;
    return at == std::string::npos ? from : at + what.size();
}

}  // namespace

TEST(Tour, OpensEveryStudyModeFromItsRowOnAnEmptyDataFolder) {
    auto dir = make_temp_dir("tour");
    std::string cmd = "cd " + dir.string() + " && " + PROVIM_BINARY + " --headless --seed 1 --data-dir " +
                      (dir / "data").string() + " --scene " PROVIM_DEMO_SCENE " --script " PROVIM_SOURCE_DIR
                      "/content/tour.script";
    Outcome r = run_program(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string& out = r.out;

    // The about panel shows the bundled remote settings; it closes again.
    std::size_t at = find_after(out, "\"text\":\"True 4\"", 0);
    at = find_after(out, "\"text\":\"Ndezur\"", at);  // its night switch, pressed
    at = find_after(out, "\n0\n", at);
    // A swipe to the left shows the quizzes, one to the right the lessons again, a still finger taps.
    at = find_after(out, "\n1\n1\nI: Tap\n", at);

    // The first open downloads from the bundled content folder and saves into the pack cache.
    at = find_after(out, "I: Failed to load DataCrate!\n", at);
    at = find_after(out, "I: file://", at);
    at = find_after(out, "/bundled/mesime/mat-A-tetor-2021-1\n", at);
    at = find_after(out, "I: Success\n", at);
    at = find_after(out, "I: Saved Data to: ", at);
    at = find_after(out, "\\AssetData\\mesime\\mat-A-tetor-2021-1.vexa3d\n", at);
    at = find_after(out, "\"text\":\"1 / 6\"", at);
    // The bar: the row's title, and under it the subject and the group.
    at = find_after(out, "\"text\":\"Tetor 2021\"", at);
    at = find_after(out, "\"text\":\"Matematikë · Grupi A\"", at);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "AssetData" / "mesime" / "mat-A-tetor-2021-1.vexa3d"));
    at = find_after(out, "\n1\n", at);  // the tutorial's dismissal, stored
    // Night reading turned on over the page, stored; then off again.
    at = find_after(out, "\n1\nI: screenshot out/tour/night.png\n0", at);
    // The help control shows on page 4, which has a help page.
    at = find_after(out, "\n1\n", at);
    // Full screen: a spread from 0 holds at 0.2, closing in to a quarter of the distance gives 0.8;
    // the pinch keeps the page point under the view's middle (the page grown about it to
    // (-412.8, 538.6)), and one finger moves the zoomed page by (-200, 200); the view closes.
    at = find_after(out, "\"targetSize\":0.8", at);
    at = find_after(out, "\"position\":[-612.80005,738.604,0.0],\"size_delta\":[1857.6,", at);
    at = find_after(out, "\n0\n", at);
    // Sideways: the root is 1920 x 1080 and the page the scroll view's width less 80; then upright.
    at = find_after(out, "auto_rotation portrait=0 portrait_upside_down=0 landscape_left=1 landscape_right=1\n", at);
    at = find_after(out, "\"width\":1920.0,\"height\":1080.0", at);
    at = find_after(out, "\"width\":1768.0,", at);
    at = find_after(out, "auto_rotation portrait=1 portrait_upside_down=0 landscape_left=0 landscape_right=0\n", at);
    // Leaving a lesson is a chance of an ad, counted; left sideways, the app turns upright.
    std::size_t ads = find_after(out, "I: CAd: 1\nI: AD:1\n", at);
    find_after(out, "I: CAd: 3\nI: AD:3\nauto_rotation portrait=1 portrait_upside_down=0 landscape_left=0", ads);
    // Every later lesson open comes from memory or the package folder: no more download lines
    // until the quiz, which downloads on its first open too.
    std::size_t quiz = out.find("/bundled/ushtro/mat-kuiz-1\n", at);
    ASSERT_NE(quiz, std::string::npos);
    EXPECT_EQ(out.substr(at, quiz - at).find("Success"), std::string::npos) << out.substr(at, quiz - at);
    at = find_after(out, "I: Saved Data to: ", quiz);
    at = find_after(out, "\\AssetData\\ushtro\\mat-kuiz-1.vexa3d\n", at);
    at = find_after(out, "\"text\":\"1 / 14\"", at);                               // the question counter
    at = find_after(out, "\"path\":\"/App/QuizScreen/Bottom/Answers/B\"", at);     // a right answer: green
    at = find_after(out, "\"colour\":\"#2E9E5B\"", at);
    at = find_after(out, "\"text\":\"1 / 14\"", at);                               // the score text
    at = find_after(out, "\n1\n", at);                                               // the cover
    at = find_after(out, "landscape_left=1 landscape_right=1\n", at);                // the quiz sideways
    at = find_after(out, "landscape_left=0 landscape_right=0\n", at);                // and back
    at = find_after(out, "\"path\":\"/App/QuizScreen/Bottom/Answers/A\"", at);     // a wrong one: red,
    at = find_after(out, "\"colour\":\"#D64545\"", at);
    at = find_after(out, "\"path\":\"/App/QuizScreen/Bottom/Answers/C\"", at);     // the right one green
    at = find_after(out, "\"colour\":\"#2E9E5B\"", at);
    at = find_after(out, "\n1\n", at);                                               // the end face
    at = find_after(out, "/ 14\"", at);
    EXPECT_EQ(out.find("Failed to load DataCrate!", at), std::string::npos) << out.substr(at);
    // A drawn practice test to its end screen, the score with "/20" as a lowered run; a paper
    // taken in order to its own end screen; an exam page with its solution, from a pack and from
    // built-in pages.
    at = find_after(out, "\"fill\":1.0", at);  // the progress line of a shipped pack
    at = find_after(out, "<sub>/20\"", at);
    at = find_after(out, "\"text\":\"Pyetja 2 / 20\"", at);  // the counter after one question
    at = find_after(out, "\n1\n", at);        // the in-order end screen
    at = find_after(out, "\n1\n", at);        // the exam page's solution control
    at = find_after(out, "\n1\n", at);        // the built-in paper's solution control, then its page
    at = find_after(out, "I: screenshot out/tour/exam-builtin-solution.png\n", at);
    EXPECT_EQ(out.find("W: ", 0), std::string::npos) << out;
    for (const char* shot : {"lesson-page.png", "lesson-help.png", "lesson-zoom.png", "menu-landscape.png",
                             "quiz-question.png", "quiz-right.png", "quiz-wrong.png", "quiz-end.png", "review.png",
                             "practice-question.png", "practice-end.png", "practice-start.png", "practice-counter.png",
                             "practice-leave.png", "inorder-end.png", "exam-page.png", "exam-solution.png",
                             "exam-tabs.png", "exam-builtin-solution.png", "about.png", "tutorial.png", "night.png",
                             "page-pinch.png",
                             "lesson-landscape.png", "quiz-landscape.png", "quiz-again.png", "lesson-last.png",
                             "exam-last.png", "lesson-resume.png", "progress-lessons.png", "progress-badges.png", "storage.png",
                             "mock-exam.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / "out" / "tour" / shot)) << shot;
    std::filesystem::remove_all(dir);
}

TEST(Tour, TheTwelfthLessonLeftOnAFreshInstallShowsTheFirstAd) {
    auto dir = make_temp_dir("ad-tour");
    std::string cmd = "cd " + dir.string() + " && " + PROVIM_BINARY + " --headless --seed 1 --data-dir " +
                      (dir / "data").string() + " --settings-url " PROVIM_AD_TOUR_SETTINGS " --scene " PROVIM_DEMO_SCENE
                      " --script " PROVIM_SOURCE_DIR "/content/ad-tour.script";
    Outcome r = run_program(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string& out = r.out;
    // Chances 1 to 11 are counted without an ad; the twelfth shows one, and both lines end in 12.
    std::size_t at = find_after(out, "I: CAd: 11\nI: AD:11\n", 0);
    at = find_after(out, "I: Ads: showing a test interstitial (placement video)\nI: CAd: 12\nI: AD:12\n", at);
    EXPECT_EQ(out.substr(0, at).find("showing a test interstitial"), out.substr(0, at).rfind("showing a test interstitial"));
    at = find_after(out, "ready shown=1\n", at);
    EXPECT_EQ(out.find("W: ", 0), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "tour" / "ad.png"));
    std::filesystem::remove_all(dir);
}
