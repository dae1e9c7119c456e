// The quiz screen on a small quiz scene: start, answers and their colours, the cover, the two
// faces of the next control, counter and score, paging, fitting and zoom; and quizzes it must
// survive (a question answered twice, a letter that is no button, no questions at all).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "screens/QuizManager.h"
#include "support/ImageFixtures.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Colour;
using platform::Vec2;

namespace {

const Colour kAsLoaded{0, 0, 1, 1};
const Colour kNeutral{1, 1, 1, 1};
const Colour kRight{0, 1, 0, 1};
const Colour kWrong{1, 0, 0, 1};

// One answer button bound to Answer(k); its label on a child, or (D) on the button itself.
std::string button(const char* letter, int k) {
    std::string control = R"({"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "Answer", "arg": )" +
                          std::to_string(k) + "}]}";
    std::string view = R"({"type": "ImageView", "colour": [0.0, 0.0, 1.0, 1.0]})";
    std::string label = R"({"type": "TextLabel", "text": ")" + std::string(letter) + R"(", "colour": [0.0, 0.0, 1.0, 1.0]})";
    if (std::string(letter) == "D")
        return R"({"name": "D", "rect": {}, "components": [)" + view + ", " + label + ", " + control + "]}";
    return R"({"name": ")" + std::string(letter) + R"(", "rect": {}, "components": [)" + view + ", " + control +
           R"(], "children": [{"name": "Box", "children": [{"name": "Label", "components": [)" + label + "]}]}]}";
}

// The quiz screen: a scroll view 1080 wide with the page in its content, four answer buttons in
// their container, the cover, the next control with its two faces, counter, score bar and text,
// title and title image, and a notice; controls bound as a scene would.
std::string quiz_scene(int pixels, bool with_notice = true) {
    return R"({"objects": [
  {"name": "Quiz", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Quiz/Scroll/Content", "viewport": "/Quiz/Scroll"}],
     "children": [{"name": "Content", "rect": {"position": [30.0, -70.0, 0.0], "size_delta": [1080.0, 4000.0]},
                   "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]}]},
    {"name": "Buttons", "rect": {}, "children": [)" +
           button("A", 0) + ", " + button("B", 1) + ", " + button("C", 2) + ", " + button("D", 3) + R"(]},
    {"name": "Cover", "rect": {}, "active": false, "components": [{"type": "ImageView"}]},
    {"name": "Next", "rect": {}, "components": [{"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "Change", "arg": true}]}],
     "children": [{"name": "Go", "rect": {}}, {"name": "End", "rect": {}}]},
    {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider",
      "listeners": [{"target": "/Quiz/Bar", "type": "Counter", "op": "Add", "arg": 1}]}, {"type": "Counter"}]},
    {"name": "Score", "components": [{"type": "TextLabel"}]},
    {"name": "Counter", "components": [{"type": "TextLabel"}]},
    {"name": "Title", "components": [{"type": "TextLabel", "text": "Kuiz 1"}]},
    {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView", "image": "title"}]},
    {"name": "Screen", "components": [{"type": "QuizManager",
      "ScrollView": "/Quiz/Scroll", "Content": "/Quiz/Scroll/Content", "Image": "/Quiz/Scroll/Content/Page",
      "FillBar": "/Quiz/Bar", "BarText": "/Quiz/Score",
      "Buttons": ["/Quiz/Buttons/A", "/Quiz/Buttons/B", "/Quiz/Buttons/C", "/Quiz/Buttons/D"],
      "ButtonObject": "/Quiz/Buttons",
      "ButtonColors": [[1.0, 1.0, 1.0, 1.0], [0.0, 1.0, 0.0, 1.0], [1.0, 0.0, 0.0, 1.0]],
      "ButtonCover": "/Quiz/Cover", "Next": "/Quiz/Next", "titleSprite": "title",
      "TitleImage": "/Quiz/TitleImage", "TitleText": "/Quiz/Title", "NumberOfQuestions": "/Quiz/Counter",
      "pixels": )" + std::to_string(pixels) + R"(, "name": "mat-kuiz-1"},
      {"type": "OrientationManager"}]}]},
  {"name": "Controls", "children": [
    {"name": "Prev", "components": [{"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "Change", "arg": false}]}]},
    {"name": "ZoomIn", "components": [{"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "Zoom", "arg": 1.5}]}]},
    {"name": "Fit", "components": [{"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "OrientationManager", "op": "ImageSizeQuiz"}]}]},
    {"name": "Start", "components": [{"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "myStart"}]}]}]})" +
           (with_notice ? R"(,
  {"name": "Notice", "active": false, "components": [{"type": "Notice"}],
   "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]})"
                        : "") +
           "\n]}";
}

// Page name and answer letter of each question.
using Pages = std::vector<std::pair<std::string, std::string>>;

Pages lettered(int n) {
    Pages p;
    const char* letters[] = {"A", "B", "C", "D"};
    for (int k = 0; k < n; ++k) p.push_back({"q" + std::to_string(k), letters[k % 4]});
    return p;
}

struct Screen {
    TestRuntime t;
    QuizManager* quiz = nullptr;

    // Pages are built-in images, 1000 x 1500 unless `sizes` says otherwise.
    explicit Screen(const Pages& pages, int pixels = 10, std::map<std::string, Vec2> sizes = {},
                    bool with_notice = true) {
        sizes.try_emplace("title", Vec2{200, 100});
        for (const auto& p : pages) sizes.try_emplace(p.first, Vec2{1000, 1500});
        for (const auto& [n, size] : sizes)
            write_file(t.builtins / (n + ".png"),
                       png_header_only(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y)));
        t.load(quiz_scene(pixels, with_notice));
        quiz = t.at("/Quiz/Screen").get<QuizManager>();
        set_questions(pages);
    }

    // What the quiz import writes before myStart.
    void set_questions(const Pages& pages) {
        quiz->Questions.clear();
        for (const auto& [page, answer] : pages) {
            std::string error;
            platform::Image image = t.runtime.services().resources->image(page, error);
            EXPECT_TRUE(image) << error;
            quiz->Questions.push_back({image, answer});
        }
    }

    // Presses by name: "A".."D" the answer buttons, "Next" the next control, others the
    // controls in /Controls; false on a script error (a hidden control cannot be pressed).
    bool press(const std::vector<std::string>& names) {
        std::string script;
        for (const auto& n : names) {
            if (n.size() == 1) script += "press /Quiz/Buttons/" + n + "\n";
            else if (n == "Next") script += "press /Quiz/Next\n";
            else script += "press /Controls/" + n + "\n";
        }
        return t.play(script).code == 0;
    }
    std::string text(const char* object) { return t.at(std::string("/Quiz/") + object).get<platform::TextLabel>()->text; }
    std::string counter() { return text("Counter"); }
    std::string score() { return text("Score"); }
    std::string shown() { return t.at("/Quiz/Scroll/Content/Page").get<platform::ImageView>()->image.name(); }
    Vec2 page_size() { return t.at("/Quiz/Scroll/Content/Page").rect()->size(); }
    bool active(const char* object) { return t.at(std::string("/Quiz/") + object).active_self(); }
    platform::ProgressSlider& bar() { return *t.at("/Quiz/Bar").get<platform::ProgressSlider>(); }
    // The colour of each button's image view; its label must have the same.
    std::vector<Colour> colours() {
        std::vector<Colour> out;
        for (const char* b : {"A", "B", "C", "D"}) {
            platform::SceneObject& o = t.at(std::string("/Quiz/Buttons/") + b);
            Colour view = o.get<platform::ImageView>()->colour;
            EXPECT_EQ(o.find_in_children<platform::TextLabel>()->colour, view) << b;
            out.push_back(view);
        }
        return out;
    }
    // "Go" or "End": the face of the next control on show.
    std::string face() {
        bool go = active("Next/Go"), end = active("Next/End");
        return go && !end ? "Go" : end && !go ? "End" : "both or none";
    }
    std::vector<std::string> warnings() {
        return t.warnings();
    }
};

const std::vector<Colour> kAllNeutral{kNeutral, kNeutral, kNeutral, kNeutral};

}  // namespace

TEST(QuizScreen, AFreshQuizOfFifteenStartsUnansweredAtOneOfFifteenWithAnEmptyScore) {
    Screen s(lettered(15));
    s.quiz->answerConter = 7;  // left from an earlier quiz
    s.quiz->correctAnswers = 5;
    s.quiz->i = 9;
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.quiz->i, 0);
    EXPECT_EQ(s.quiz->AllAnswers, 15);
    EXPECT_EQ(s.counter(), "1 / 15");
    EXPECT_EQ(s.score(), "0 / 15");
    EXPECT_EQ(s.bar().max, 15);
    EXPECT_EQ(s.bar().value(), 0);
    EXPECT_EQ(s.shown(), "q0");
    EXPECT_EQ(s.quiz->currentSprite.name(), "q0");
    EXPECT_TRUE(s.active("Buttons"));
    EXPECT_FALSE(s.active("Next"));
    EXPECT_FALSE(s.active("Cover"));
    EXPECT_EQ(s.face(), "Go");
    EXPECT_EQ(s.colours(), kAllNeutral);
    // 200 x 100 shown 40 wide, aspect kept; the import's title text stays.
    EXPECT_EQ(s.t.at("/Quiz/TitleImage").rect()->size(), (Vec2{40, 20}));
    EXPECT_EQ(s.t.at("/Quiz/TitleImage").get<platform::ImageView>()->image.name(), "title");
    EXPECT_EQ(s.text("Title"), "Kuiz 1");
    EXPECT_EQ(s.page_size(), (Vec2{1070, 1605}));
    EXPECT_EQ(s.t.at("/Quiz/Scroll/Content").rect()->world_position(), (Vec2{0, 0}));
    EXPECT_TRUE(s.warnings().empty());
    // Scripts see the drawn questions and the counts.
    Outcome dump = s.t.play("dump /Quiz/Screen QuizManager\n");
    EXPECT_NE(dump.out.find(R"({"Image":"q1","Answer":"B"})"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find(R"("AllAnswers":15)"), std::string::npos) << dump.out;
}

TEST(QuizScreen, APageWithoutAQuestionShowsOnlyTheNextControlAndTheCounterWaitsForTheNextQuestion) {
    Screen s({{"q0", "B"}, {"gap", " "}, {"q2", "D"}});
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.quiz->AllAnswers, 2);
    EXPECT_EQ(s.counter(), "1 / 2");
    ASSERT_TRUE(s.press({"B", "Next"}));
    EXPECT_EQ(s.shown(), "gap");
    EXPECT_FALSE(s.active("Buttons"));
    EXPECT_TRUE(s.active("Next"));
    EXPECT_FALSE(s.active("Cover"));
    EXPECT_FALSE(s.press({"A"}));  // hidden: cannot be pressed
    EXPECT_EQ(s.counter(), "2 / 2");
    ASSERT_TRUE(s.press({"Next"}));
    EXPECT_EQ(s.counter(), "2 / 2");
    EXPECT_TRUE(s.active("Buttons"));
    ASSERT_TRUE(s.press({"A"}));
    EXPECT_EQ(s.score(), "1 / 2");
    EXPECT_EQ(s.quiz->answerConter, 2);
    // Back over the gap once every question is answered: the counter stays at the last one.
    ASSERT_TRUE(s.press({"Prev", "Prev"}));
    EXPECT_EQ(s.counter(), "2 / 2");
    EXPECT_TRUE(s.warnings().empty());
}

TEST(QuizScreen, AnAnswerColoursThePressedAndTheRightButtonAndBringsTheScoreUpToDate) {
    struct Case {
        std::string letter, pressed;
        std::vector<Colour> colours;
        const char* score;
    };
    const Case cases[] = {
        {"A", "A", {kRight, kNeutral, kNeutral, kNeutral}, "1 / 2"},
        {"C", "C", {kNeutral, kNeutral, kRight, kNeutral}, "1 / 2"},
        {"D", "D", {kNeutral, kNeutral, kNeutral, kRight}, "1 / 2"},
        {"B", "A", {kWrong, kRight, kNeutral, kNeutral}, "0 / 2"},
        {"A", "D", {kRight, kNeutral, kNeutral, kWrong}, "0 / 2"},
        {"D", "C", {kNeutral, kNeutral, kWrong, kRight}, "0 / 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter + " pressed " + c.pressed);
        Screen s({{"q0", c.letter}, {"q1", "A"}});
        ASSERT_TRUE(s.press({"Start", c.pressed}));
        EXPECT_EQ(s.colours(), c.colours);
        EXPECT_EQ(s.score(), c.score);
        EXPECT_EQ(s.bar().value(), c.score[0] == '1' ? 1 : 0);
        EXPECT_EQ(s.t.at("/Quiz/Bar").get<Counter>()->count, 0);  // no listener ran
        EXPECT_EQ(s.counter(), "1 / 2");  // moves on with the next page, not with the answer
        EXPECT_EQ(s.quiz->answerConter, 1);
        EXPECT_TRUE(s.active("Cover"));
        EXPECT_TRUE(s.active("Next"));
        EXPECT_EQ(s.face(), "Go");
        // The next question comes unanswered, every button neutral again.
        ASSERT_TRUE(s.press({"Next"}));
        EXPECT_EQ(s.colours(), kAllNeutral);
        EXPECT_FALSE(s.active("Cover"));
        EXPECT_FALSE(s.active("Next"));
        EXPECT_EQ(s.counter(), "2 / 2");
        EXPECT_TRUE(s.warnings().empty());
    }
}

TEST(QuizScreen, AnsweringTheLastQuestionShowsTheEndFaceUnlessTheLastPageHasNoQuestion) {
    {
        Screen s({{"q0", "A"}, {"q1", "B"}});
        ASSERT_TRUE(s.press({"Start", "A", "Next"}));
        EXPECT_EQ(s.face(), "Go");
        ASSERT_TRUE(s.press({"C"}));
        EXPECT_EQ(s.face(), "End");
        EXPECT_EQ(s.score(), "1 / 2");
        // For the rest of the quiz, paging included; a new quiz starts on the first face.
        ASSERT_TRUE(s.press({"Prev"}));
        EXPECT_EQ(s.face(), "End");
        ASSERT_TRUE(s.press({"Start"}));
        EXPECT_EQ(s.face(), "Go");
        EXPECT_EQ(s.score(), "0 / 2");
    }
    {
        Screen s({{"q0", "A"}, {"gap", " "}});
        ASSERT_TRUE(s.press({"Start", "A", "Next"}));
        EXPECT_TRUE(s.active("Next"));
        EXPECT_EQ(s.face(), "Go");
    }
}

TEST(QuizScreen, PagingStopsAtBothEnds) {
    struct Case {
        int questions;
        std::vector<std::string> presses;
        int index;
    };
    const Case cases[] = {
        {3, {"Prev"}, 0},
        {3, {"A", "Next", "B", "Next", "C", "Next"}, 2},
        {3, {"A", "Next", "Prev"}, 0},
        {1, {"A", "Next", "Prev"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses.size());
        Screen s(lettered(c.questions));
        ASSERT_TRUE(s.press({"Start"}));
        ASSERT_TRUE(s.press(c.presses));
        EXPECT_EQ(s.quiz->i, c.index);
        EXPECT_EQ(s.shown(), "q" + std::to_string(c.index));
    }
    // On the last question, forward changes nothing: the answered state stays.
    Screen s(lettered(2));
    ASSERT_TRUE(s.press({"Start", "A", "Next", "A"}));
    s.quiz->Change(true);
    EXPECT_EQ(s.quiz->i, 1);
    EXPECT_TRUE(s.active("Cover"));
    EXPECT_EQ(s.colours()[0], kWrong);
}

TEST(QuizScreen, APageIsFittedToTheWidthLessTheMarginZoomedAndFittedAnewOnTheNextQuestion) {
    Screen s(lettered(2), 80, {{"q1", Vec2{2000, 1000}}});
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.page_size(), (Vec2{1000, 1500}));
    ASSERT_TRUE(s.press({"ZoomIn"}));
    EXPECT_EQ(s.page_size(), (Vec2{1500, 2250}));
    ASSERT_TRUE(s.press({"ZoomIn"}));
    EXPECT_EQ(s.page_size(), (Vec2{2250, 3375}));  // zooms multiply
    ASSERT_TRUE(s.press({"B", "Next"}));
    EXPECT_EQ(s.page_size(), (Vec2{1000, 500}));
    EXPECT_EQ(s.t.at("/Quiz/Scroll/Content").rect()->world_position(), (Vec2{0, 0}));
    // A new margin takes effect at the next fitting.
    s.quiz->pixels = 10;
    ASSERT_TRUE(s.press({"Fit"}));
    EXPECT_EQ(s.page_size(), (Vec2{1070, 535}));
}

TEST(QuizScreen, ImageSizeQuizDiscardsAZoomAndLeavesTheAnswerAlone) {
    Screen s(lettered(3));
    ASSERT_TRUE(s.press({"Start", "B", "ZoomIn", "Fit"}));
    EXPECT_EQ(s.page_size(), (Vec2{1070, 1605}));
    EXPECT_EQ(s.shown(), "q0");
    EXPECT_EQ(s.colours(), (std::vector<Colour>{kRight, kWrong, kNeutral, kNeutral}));
    EXPECT_TRUE(s.active("Cover"));
    EXPECT_TRUE(s.active("Next"));
    EXPECT_EQ(s.counter(), "1 / 3");
    EXPECT_EQ(s.score(), "0 / 3");
    EXPECT_EQ(s.quiz->answerConter, 1);
    EXPECT_TRUE(s.warnings().empty());
}

TEST(QuizScreen, AQuestionSeenAgainShowsTheAnswerGivenCoveredRatherThanUnansweredAndCountsOnce) {
    struct Case {
        std::string first, again;
        std::vector<Colour> seen;  // on coming back: the first answer
        int right;
    };
    const Case cases[] = {
        {"B", "B", {kNeutral, kRight, kNeutral, kNeutral}, 1},
        {"A", "B", {kWrong, kRight, kNeutral, kNeutral}, 0},  // wrong first: right later gains nothing
        {"B", "C", {kNeutral, kRight, kNeutral, kNeutral}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + c.again);
        Screen s({{"q0", "B"}, {"q1", "A"}});
        // The buttons and their cover below the page, clear of everything else a finger meets.
        for (const char* o : {"/Quiz/Buttons", "/Quiz/Cover"}) s.t.at(o).rect()->position = {0, -800, 0};
        ASSERT_TRUE(s.press({"Start", c.first, "Next", "Prev"}));
        EXPECT_EQ(s.shown(), "q0");
        EXPECT_EQ(s.colours(), c.seen);
        EXPECT_TRUE(s.active("Buttons"));
        EXPECT_TRUE(s.active("Cover"));
        EXPECT_TRUE(s.active("Next"));
        EXPECT_EQ(s.face(), "Go");
        EXPECT_EQ(s.counter(), "2 / 2");
        EXPECT_EQ(s.score(), std::to_string(c.right) + " / 2");
        EXPECT_TRUE(s.warnings().empty());

        // A finger on the buttons meets the cover and presses nothing.
        ASSERT_TRUE(s.press({"ZoomIn", "Fit"}));  // a fitting leaves the answer shown
        ASSERT_EQ(s.t.play("tap 540 1760\n").code, 0);
        EXPECT_EQ(s.quiz->answerConter, 1);
        EXPECT_EQ(s.colours(), c.seen);
        EXPECT_TRUE(s.warnings().empty());

        // A binding reaching Answer again counts nothing and leaves the answer that counted on
        // show, now and on the next return.
        ASSERT_TRUE(s.press({c.again}));
        EXPECT_EQ(s.colours(), c.seen);
        EXPECT_TRUE(s.active("Cover"));
        EXPECT_EQ(s.quiz->answerConter, 1);
        EXPECT_EQ(s.quiz->correctAnswers, c.right);
        EXPECT_EQ(s.score(), std::to_string(c.right) + " / 2");
        EXPECT_EQ(s.warnings(), (std::vector<std::string>{
                                    "W: QuizManager.Answer: a question of the quiz \"mat-kuiz-1\" was answered "
                                    "before and is not counted again"}));
        ASSERT_TRUE(s.press({"Next", "Prev"}));
        EXPECT_EQ(s.colours(), c.seen);

        // The next question is unanswered: the same finger presses its button D.
        ASSERT_TRUE(s.press({"Next"}));
        EXPECT_FALSE(s.active("Cover"));
        EXPECT_EQ(s.colours(), kAllNeutral);
        ASSERT_EQ(s.t.play("tap 540 1760\n").code, 0);
        EXPECT_EQ(s.colours(), (std::vector<Colour>{kRight, kNeutral, kNeutral, kWrong}));
        EXPECT_EQ(s.quiz->answerConter, 2);
        EXPECT_EQ(s.quiz->correctAnswers, c.right);
        EXPECT_EQ(s.face(), "End");
        // Back and forth over both: each as answered, the end face kept, the score unchanged.
        ASSERT_TRUE(s.press({"Prev"}));
        EXPECT_EQ(s.colours(), c.seen);
        ASSERT_TRUE(s.press({"Next"}));
        EXPECT_EQ(s.colours(), (std::vector<Colour>{kRight, kNeutral, kNeutral, kWrong}));
        EXPECT_TRUE(s.active("Cover"));
        EXPECT_EQ(s.face(), "End");
        EXPECT_EQ(s.score(), std::to_string(c.right) + " / 2");

        // A new quiz asks afresh.
        ASSERT_TRUE(s.press({"Start"}));
        EXPECT_EQ(s.colours(), kAllNeutral);
        EXPECT_FALSE(s.active("Cover"));
        EXPECT_FALSE(s.active("Next"));
    }
    // A letter that is no button comes back with only the pressed button marked wrong.
    Screen s({{"q0", "E"}, {"q1", "A"}});
    ASSERT_TRUE(s.press({"Start", "B", "Next", "Prev"}));
    EXPECT_EQ(s.colours(), (std::vector<Colour>{kNeutral, kWrong, kNeutral, kNeutral}));
    EXPECT_TRUE(s.active("Cover"));
    EXPECT_EQ(s.warnings().size(), 1u);  // the press's warning only, not one on each return
}

TEST(QuizScreen, ALetterThatIsNoButtonMakesEveryPressWrongWithNothingRevealed) {
    for (const char* letter : {"a", "E", "AB", "", "  "}) {
        SCOPED_TRACE(std::string("\"") + letter + "\"");
        Screen s({{"q0", letter}, {"q1", "C"}});
        ASSERT_TRUE(s.press({"Start"}));
        EXPECT_EQ(s.quiz->AllAnswers, 2);  // still a question
        EXPECT_TRUE(s.active("Buttons"));
        ASSERT_TRUE(s.press({"A"}));
        EXPECT_EQ(s.colours(), (std::vector<Colour>{kWrong, kNeutral, kNeutral, kNeutral}));
        EXPECT_EQ(s.quiz->answerConter, 1);
        EXPECT_EQ(s.quiz->correctAnswers, 0);
        EXPECT_EQ(s.score(), "0 / 2");
        EXPECT_TRUE(s.active("Cover"));
        EXPECT_TRUE(s.active("Next"));
        EXPECT_EQ(s.warnings(), (std::vector<std::string>{
                                    "W: QuizManager.Answer: the quiz \"mat-kuiz-1\" has an answer that is not "
                                    "one of the letters A to D"}));
        // The quiz goes on as usual.
        ASSERT_TRUE(s.press({"Next", "C"}));
        EXPECT_EQ(s.score(), "1 / 2");
        EXPECT_EQ(s.face(), "End");
    }
}

TEST(QuizScreen, AnEmptyQuizShowsTheNoticeAndTheWayBackInsteadOfAPage) {
    Screen s({});
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.warnings(), (std::vector<std::string>{"W: QuizManager.SetImage: the quiz \"mat-kuiz-1\" has no questions"}));
    EXPECT_TRUE(s.t.at("/Notice").active_self());
    EXPECT_EQ(s.t.at("/Notice/Text").get<platform::TextLabel>()->text, "Ky kuiz nuk ka pyetje.");
    EXPECT_FALSE(s.quiz->currentSprite);
    EXPECT_FALSE(s.t.at("/Quiz/Scroll/Content/Page").get<platform::ImageView>()->image);
    EXPECT_EQ(s.page_size(), (Vec2{0, 0}));
    EXPECT_FALSE(s.active("Buttons"));
    EXPECT_FALSE(s.active("Cover"));
    EXPECT_TRUE(s.active("Next"));
    EXPECT_EQ(s.face(), "End");
    EXPECT_EQ(s.counter(), "0 / 0");
    EXPECT_EQ(s.score(), "0 / 0");
    EXPECT_EQ(s.bar().max, 0);
    EXPECT_EQ(s.bar().value(), 0);
    EXPECT_EQ(s.t.at("/Quiz/TitleImage").rect()->size(), (Vec2{40, 20}));

    // Nothing else fails or reads past the list.
    ASSERT_TRUE(s.press({"Next", "Prev", "ZoomIn", "Fit"}));
    s.quiz->Answer(0);
    EXPECT_EQ(s.quiz->answerConter, 0);
    EXPECT_EQ(s.quiz->i, 0);
    EXPECT_EQ(s.warnings().size(), 1u);

    // The next quiz drawn shows its pages again.
    s.set_questions({{"title", "A"}});
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.counter(), "1 / 1");
    EXPECT_EQ(s.face(), "Go");
    EXPECT_TRUE(s.active("Buttons"));
    EXPECT_EQ(s.page_size(), (Vec2{1070, 535}));

    // Without a notice in the scene the screen still shows its empty state.
    Screen bare({}, 10, {}, false);
    ASSERT_TRUE(bare.press({"Start"}));
    EXPECT_EQ(bare.warnings(), (std::vector<std::string>{
                                   "W: QuizManager.SetImage: the quiz \"mat-kuiz-1\" has no questions",
                                   "W: Scene lookup found no Notice"}));
    EXPECT_EQ(bare.face(), "End");
    EXPECT_EQ(bare.counter(), "0 / 0");
}

TEST(QuizScreen, AFieldMissingFromTheSceneStopsTheOperationWithTheFaultInTheLog) {
    struct Case {
        void (*unset)(QuizManager&);
        std::vector<std::string> presses;
        const char* warning;
    };
    const Case cases[] = {
        {[](QuizManager& q) { q.NumberOfQuestions = nullptr; }, {"Start"},
         "W: QuizManager.SetImage: NumberOfQuestions is not set"},
        {[](QuizManager& q) { q.ButtonColors.resize(2); }, {"Start", "B"},
         "W: QuizManager.Answer: ButtonColors[2] is not set"},
        {[](QuizManager& q) { q.Buttons.resize(3); }, {"Start"}, "W: QuizManager.Answer: Buttons[3] is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        Screen s(lettered(2));
        c.unset(*s.quiz);
        ASSERT_TRUE(s.press(c.presses));
        if (c.presses.size() == 1) s.quiz->Answer(3);
        EXPECT_EQ(s.warnings(), (std::vector<std::string>{c.warning}));
    }
    // Stopped before the page was fitted and before the score was shown.
    Screen s(lettered(2));
    s.quiz->NumberOfQuestions = nullptr;
    ASSERT_TRUE(s.press({"Start"}));
    EXPECT_EQ(s.page_size(), (Vec2{100, 100}));
    EXPECT_EQ(s.score(), "");
}
