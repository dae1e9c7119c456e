// The quiz's end card, through the demo app: "Provo përsëri" draws the same quiz anew and starts
// it clean, as a press on its row does; "Kthehu te lista" goes back to the quizzes list; "Shiko
// gabimet" pages through the wrong answers and "Mbyll" comes back to the card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/DemoScripts.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {


Outcome run_demo(const std::string& name, const std::string& after_the_end) {
    auto dir = make_temp_dir(name);
    write_file(dir / "run.script", std::string(kToTheEndCard) + after_the_end);
    Outcome r = run_program("cd " + dir.string() + " && " + PROVIM_BINARY + " --headless --seed 1 --data-dir " +
                            (dir / "data").string() + " --scene " PROVIM_DEMO_SCENE " --script " +
                            (dir / "run.script").string());
    std::filesystem::remove_all(dir);
    return r;
}

// The text between the first `from` at or after `at` and the next line end.
std::string line_of(const std::string& out, const std::string& from, std::size_t at = 0) {
    std::size_t start = out.find(from, at);
    if (start == std::string::npos) return {};
    return out.substr(start, out.find('\n', start) - start);
}

}  // namespace

TEST(QuizEnd, TryAgainDrawsTheSameQuizAnewAndStartsItClean) {
    Outcome r = run_demo("quiz-again", R"(press /App/QuizScreen/End/Card/Again
idle
frames 3
active /App/QuizScreen/End
active /App/QuizScreen
active /App/Lists
dump /App/QuizScreen/Bottom/Counter TextLabel
dump /App/QuizScreen/Score/Text TextLabel
dump /App/QuizScreen/Score LayoutRect
dump /App/QuizScreen QuizManager
)");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string& out = r.out;
    // The first attempt ended with some right answers, on its end card.
    const std::size_t ended = out.find("\"text\":\"12 / 14\"");
    ASSERT_NE(ended, std::string::npos) << out;
    const std::size_t again = out.find("\n1\n", ended);
    ASSERT_NE(again, std::string::npos) << out;
    // The card is gone, the quiz screen stays in front of the lists, and the counter, the score
    // and the score's place are those of a fresh start.
    EXPECT_NE(out.find("\n0\n1\n0\n", again), std::string::npos) << out.substr(again);
    EXPECT_NE(out.find("\"text\":\"1 / ", again), std::string::npos) << out.substr(again);
    EXPECT_NE(out.find("\"text\":\"0 / ", again), std::string::npos) << out.substr(again);
    EXPECT_NE(out.find("\"position\":[-48.0,-216.0,0.0]", again), std::string::npos) << out.substr(again);
    // A second draw: its pages differ from the first one's, and nothing is answered yet.
    const std::string first = line_of(out, "\"Questions\":");
    const std::string second = line_of(out, "\"Questions\":", again);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    const std::string state = out.substr(out.find("\"Questions\":", again));
    EXPECT_NE(state.find("\"answerConter\":0"), std::string::npos) << state;
    EXPECT_NE(state.find("\"correctAnswers\":0"), std::string::npos) << state;
    EXPECT_NE(state.find("\"i\":0"), std::string::npos) << state;
    EXPECT_EQ(out.find("W: "), std::string::npos) << out;
}

TEST(QuizEnd, BackToTheListShowsTheQuizzesNotTheMenu) {
    Outcome r = run_demo("quiz-list", R"(press /App/QuizScreen/End/Card/Lists
frames 20
active /App/QuizScreen/End
active /App/QuizScreen
active /App/Menu
active /App/Lists
active /App/Lists/Scroll/Quizzes
)");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::size_t ended = r.out.find("\"text\":\"12 / 14\"");
    ASSERT_NE(ended, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1\n0\n0\n0\n1\n1\n", ended), std::string::npos) << r.out.substr(ended);
    EXPECT_EQ(r.out.find("W: "), std::string::npos) << r.out;
}

TEST(QuizEnd, TheMistakesOfTheRunOpenFromTheCardAndCloseBackToIt) {
    Outcome r = run_demo("quiz-review", R"(press /App/QuizScreen/End/Card/Mistakes
frames 2
active /App/QuizScreen/Review
dump /App/QuizScreen/Review/Bottom/Counter TextLabel
dump /App/QuizScreen/Review/Answer/Text TextLabel
dump /App/QuizScreen/Review/Bottom/Next Control
press /App/QuizScreen/Review/Bottom/Next
frames 2
dump /App/QuizScreen/Review/Bottom/Counter TextLabel
dump /App/QuizScreen/Review/Bottom/Next Control
press /App/QuizScreen/Review/TopBar/Close
frames 2
active /App/QuizScreen/Review
active /App/QuizScreen/End
dump /App/QuizScreen/Score/Text TextLabel
)");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string& out = r.out;
    // The tour's answers end 12 / 14: two wrong, the first of them A where C was right.
    std::size_t at = out.find("\"text\":\"12 / 14\"");
    ASSERT_NE(at, std::string::npos) << out;
    at = out.find("\n1\n1\n", at);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string review = out.substr(at);
    const std::size_t first = review.find("\"text\":\"1 / 2\"");
    const std::size_t caption = review.find("\"text\":\"Përgjigjja jote: A · Përgjigjja e saktë: C\"");
    const std::size_t open_next = review.find("\"interactable\":true");
    const std::size_t second = review.find("\"text\":\"2 / 2\"");
    const std::size_t last_next = review.find("\"interactable\":false");
    const std::size_t back = review.find("\n0\n1\n");
    const std::size_t score = review.find("\"text\":\"12 / 14\"");
    for (std::size_t k : {first, caption, open_next, second, last_next, back, score}) ASSERT_NE(k, std::string::npos) << review;
    EXPECT_LT(first, caption);
    EXPECT_LT(caption, open_next);
    EXPECT_LT(open_next, second);
    EXPECT_LT(second, last_next);
    EXPECT_LT(last_next, back);
    EXPECT_LT(back, score);
    EXPECT_EQ(out.find("W: "), std::string::npos) << out;
}
