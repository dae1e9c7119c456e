// The review of a finished run's mistakes, over a small quiz and a small practice test: exactly
// the questions answered wrong, in the order asked, with the answer given and the right one;
// paging and its ends; nothing of the screen changes; the opener disabled without a mistake; and
// a review left open goes once its run is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "screens/MistakeReview.h"
#include "screens/PhotoTest.h"
#include "screens/PracticeScene.h"
#include "screens/QuizManager.h"
#include "support/ImageFixtures.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Colour;

namespace {

// Same values as "Neutral", "Right" and "Wrong" in review_objects, which writes them out as JSON
// numbers. Change both together, or the ring checks compare against colours the scene never had.
const Colour kNeutral{0, 0, 1, 1}, kRight{0, 1, 0, 1}, kWrong{1, 0, 0, 1};
// The fill and text colour that labelled gives its objects, so a control that can act is expected
// to show them unchanged.
const Colour kOwnFill{0.2f, 0.3f, 0.4f, 1}, kOwnText{0.9f, 0.9f, 0.9f, 1};
// Must match "Disabled" and "DisabledText" in review_objects; can_act expects them on a control
// that cannot act.
const Colour kDisabled{0.5f, 0.5f, 0.5f, 1}, kDisabledText{0.6f, 0.6f, 0.6f, 1};
// Indexed by button number, 0 to 3. The letters double as object names in both scenes, so they
// build paths such as /Quiz/Buttons/A as well as caption text.
const char* const kLetters = "ABCD";

// extra_components lands inside the components array straight after the ImageView, so a non-empty
// value has to begin with a comma, as the result of pressed does. The child's TextLabel carries
// the text colour that rings and can_act look up.
std::string labelled(const std::string& name, const std::string& extra_components = "") {
    return R"({"name": ")" + name + R"(", "rect": {}, "components": [{"type": "ImageView", "colour": [0.2, 0.3, 0.4, 1.0]})" +
           extra_components + R"(], "children": [{"name": "Label", "components": [{"type": "TextLabel", "colour": [0.9, 0.9, 0.9, 1.0]}]}]})";
}

// arg is pasted in as raw JSON: "false" becomes a boolean, and a text argument would need its own
// quotes. Left empty, the "arg" key is omitted altogether.
std::string pressed(const std::string& op, const std::string& arg = "") {
    return R"(, {"type": "Control", "bindings": [{"target": "/Review", "type": "MistakeReview", "op": ")" + op + "\"" +
           (arg.empty() ? "" : ", \"arg\": " + arg) + "}]}";
}

// The review of the screen at `screen`, as a top-level object: the opener, and the overlay with
// its page view 1080 wide, rings, caption, counter and paging.
std::string review_objects(const std::string& screen) {
    // A separator goes before each ring except the first, since JSON allows no trailing comma.
    std::string rings;
    for (int k = 0; k < 4; ++k) rings += std::string(k ? ", " : "") + labelled(std::string(1, kLetters[k]));
    // Begins with a comma because the text is appended after an existing object in a scene's
    // "objects" array. The panel starts inactive, so a test sees it only after the review has
    // opened. "pixels" of 80 against the view's 1080 gives the page width of 1000 that the paging
    // test expects.
    return R"(, {"name": "Review", "rect": {}, "components": [{"type": "MistakeReview", "Screen": ")" + screen + R"(",
      "Panel": "/Review/Panel", "Opener": "/Review/Opener", "Image": "/Review/Panel/Scroll/Image",
      "ScrollView": "/Review/Panel/Scroll", "Content": "/Review/Panel/Scroll/Image", "pixels": 80,
      "Rings": ["/Review/Panel/Rings/A", "/Review/Panel/Rings/B", "/Review/Panel/Rings/C", "/Review/Panel/Rings/D"],
      "Neutral": [0.0, 0.0, 1.0, 1.0], "Right": [0.0, 1.0, 0.0, 1.0], "Wrong": [1.0, 0.0, 0.0, 1.0],
      "Caption": "/Review/Panel/Caption", "Counter": "/Review/Panel/Counter",
      "Previous": "/Review/Panel/Previous", "Next": "/Review/Panel/Next",
      "Disabled": [0.5, 0.5, 0.5, 1.0], "DisabledText": [0.6, 0.6, 0.6, 1.0]}],
     "children": [)" + labelled("Opener", pressed("Open")) + R"(,
      {"name": "Panel", "active": false, "rect": {}, "children": [
        {"name": "Scroll", "rect": {"size_delta": [1080.0, 1400.0]},
         "components": [{"type": "ScrollView", "content": "/Review/Panel/Scroll/Image", "viewport": "/Review/Panel/Scroll"}],
         "children": [{"name": "Image", "rect": {}, "components": [{"type": "ImageView"}]}]},
        {"name": "Rings", "rect": {}, "children": [)" + rings + R"(]},
        {"name": "Caption", "components": [{"type": "TextLabel"}]},
        {"name": "Counter", "components": [{"type": "TextLabel"}]},
        )" + labelled("Previous", pressed("Change", "false")) + ", " + labelled("Next", pressed("Change", "true")) +
           ", " + labelled("Close", pressed("Close")) + "]}]}";
}

// A quiz screen with every field its operations need, its answer buttons bound as a scene does.
std::string quiz_scene() {
    std::string buttons;
    // The button's position in the loop is also the "arg" of its Answer binding, so A answers 0
    // and D answers 3, the same numbering as kLetters.
    for (int k = 0; k < 4; ++k)
        buttons += std::string(k ? ", " : "") + R"({"name": ")" + kLetters[k] +
                   R"(", "rect": {}, "components": [{"type": "ImageView"}, {"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "Answer", "arg": )" +
                   std::to_string(k) + R"(}]}], "children": [{"name": "Label", "components": [{"type": "TextLabel"}]}]})";
    // The quiz is one top-level object and the review its sibling. The array and the outer brace
    // are closed only after review_objects has been appended, so the two pieces have to stay in
    // this order.
    return R"({"objects": [
  {"name": "Quiz", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]}, "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Quiz/Scroll/Page", "viewport": "/Quiz/Scroll"}],
     "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Buttons", "rect": {}, "children": [)" + buttons + R"(]},
    {"name": "Cover", "rect": {}, "active": false},
    {"name": "Next", "rect": {}, "components": [{"type": "Control", "bindings": [{"target": "/Quiz/Screen", "type": "QuizManager", "op": "Change", "arg": true}]}],
     "children": [{"name": "Go", "rect": {}}, {"name": "End", "rect": {}}]},
    {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider"}]},
    {"name": "Score", "components": [{"type": "TextLabel"}]},
    {"name": "Counter", "components": [{"type": "TextLabel"}]},
    {"name": "Title", "components": [{"type": "TextLabel"}]},
    {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView", "image": "title"}]},
    {"name": "Screen", "components": [{"type": "QuizManager",
      "ScrollView": "/Quiz/Scroll", "Content": "/Quiz/Scroll/Page", "Image": "/Quiz/Scroll/Page",
      "FillBar": "/Quiz/Bar", "BarText": "/Quiz/Score",
      "Buttons": ["/Quiz/Buttons/A", "/Quiz/Buttons/B", "/Quiz/Buttons/C", "/Quiz/Buttons/D"], "ButtonObject": "/Quiz/Buttons",
      "ButtonColors": [[0.0, 0.0, 1.0, 1.0], [0.0, 1.0, 0.0, 1.0], [1.0, 0.0, 0.0, 1.0]],
      "ButtonCover": "/Quiz/Cover", "Next": "/Quiz/Next", "titleSprite": "title",
      "TitleImage": "/Quiz/TitleImage", "TitleText": "/Quiz/Title", "NumberOfQuestions": "/Quiz/Counter",
      "pixels": 10, "name": "kuiz"}]}]})" +
           review_objects("/Quiz/Screen") + "\n]}";
}

// The warnings of a run on the practice fixture, whose pages are PNG headers alone: the decodes
// that the review asks for ahead of need cannot succeed there, and are no fault of the review.
std::vector<std::string> faults(TestRuntime& t) {
    // Filters by message text, so any other warning still reaches the caller and fails a
    // comparison with an empty list.
    std::vector<std::string> out;
    for (const std::string& w : t.warnings())
        if (w.find(" not decoded: ") == std::string::npos) out.push_back(w);
    return out;
}

// Holds references only, so the runtime and the loaded scene must outlive it. The tests declare it
// after the run or practice screen it looks at.
struct Review {
    TestRuntime& t;
    MistakeReview& r;

    // The added frame lets components update after the last command, before a test reads the
    // screen. A non-empty script must end with a newline, or its last command would run into
    // "frames 1"; an empty one just plays a frame.
    bool play(const std::string& script) { return t.play(script + "frames 1\n").code == 0; }
    bool open() { return play("press /Review/Opener\n"); }
    bool shown() { return t.at("/Review/Panel").active_self(); }
    std::string text(const char* o) { return t.at(std::string("/Review/Panel/") + o).get<platform::TextLabel>()->text; }
    std::string page() { return t.at("/Review/Panel/Scroll/Image").get<platform::ImageView>()->image.name(); }
    // Colours in button order A to D. On the way it checks that the label inside a ring has the
    // ring's colour, so callers need to compare only one list.
    std::vector<Colour> rings() {
        std::vector<Colour> out;
        for (int k = 0; k < 4; ++k) {
            platform::SceneObject& o = t.at(std::string("/Review/Panel/Rings/") + kLetters[k]);
            const Colour c = o.get<platform::ImageView>()->colour;
            EXPECT_EQ(o.find_in_children<platform::TextLabel>()->colour, c) << kLetters[k];
            out.push_back(c);
        }
        return out;
    }
    // Whether a control can act, after checking that its look says the same.
    bool can_act(const std::string& path) {
        platform::SceneObject& o = t.at(path);
        const bool on = o.get<platform::Control>()->interactable;
        // The look is checked against the control's own state rather than the caller's
        // expectation, so a button that is disabled but still drawn as enabled fails here even if
        // the caller expected it to be disabled.
        EXPECT_EQ(o.get<platform::ImageView>()->colour, on ? kOwnFill : kDisabled) << path;
        EXPECT_EQ(o.find_in_children<platform::TextLabel>()->colour, on ? kOwnText : kDisabledText) << path;
        return on;
    }
};

// Page name and answer letter of each question; " " is a page without a question.
struct QuizRun {
    // Builds a quiz with chosen pages in place of a real paper. The order matters: image files
    // first, then the scene, then the questions, and myStart last, once the list is complete.
    TestRuntime t;
    QuizManager* quiz = nullptr;

    explicit QuizRun(const std::vector<std::pair<std::string, std::string>>& pages) {
        write_file(t.builtins / "title.png", png_header_only(200, 100));
        // Whole images, not bare headers, so the quiz tests can demand an empty warning list
        // without going through faults. At 100 by 150, a page fitted to a width of 1000 becomes
        // 1500 high.
        for (const auto& p : pages) write_file(t.builtins / (p.first + ".png"), png_image(100, 150, {255, 255, 255, 255}));
        t.load(quiz_scene());
        quiz = t.at("/Quiz/Screen").get<QuizManager>();
        for (const auto& [page, answer] : pages) {
            std::string error;
            quiz->Questions.push_back({t.runtime.services().resources->image(page, error), answer});
        }
        quiz->myStart();
    }
    // The result refers into this run, so keep the run in a named variable for as long as the
    // review is used.
    Review review() { return {t, *t.at("/Review").get<MistakeReview>()}; }
};

// The quiz of the tests: q0 right, q1 wrong, q2 has no question, q3 wrong, q4 left unanswered
// (paged past by a direct call: the next control hides until an answer), q5 wrong.
const char* const kQuizRun = R"(press /Quiz/Buttons/A
press /Quiz/Next
press /Quiz/Buttons/A
press /Quiz/Next
press /Quiz/Next
press /Quiz/Buttons/A
press /Quiz/Next
call /Quiz/Screen QuizManager.Change true
press /Quiz/Buttons/C
)";

// The presses in kQuizRun are written for this page order and these answers; changing either
// shifts which questions come out wrong. The object is returned as a temporary, so it is built
// directly in the caller's variable and its references and pointer stay good.
QuizRun quiz_of_six() { return QuizRun({{"q0", "A"}, {"q1", "B"}, {"q2", " "}, {"q3", "D"}, {"q4", "A"}, {"q5", "B"}}); }

}  // namespace

TEST(MistakeReview, AQuizRunListsExactlyItsWrongAnswersInTheOrderAskedAndPagesThem) {
    QuizRun run = quiz_of_six();
    Review v = run.review();
    ASSERT_TRUE(v.play(kQuizRun));
    // Confirms the script played as intended before the review is judged: answers were given on
    // q0, q1, q3 and q5, which makes four, and only q0's A was right.
    ASSERT_EQ(run.quiz->correctAnswers, 1);
    ASSERT_EQ(run.quiz->answerConter, 4);
    EXPECT_TRUE(v.can_act("/Review/Opener"));
    ASSERT_FALSE(v.shown());

    ASSERT_TRUE(v.open());
    ASSERT_TRUE(v.shown());
    struct Step {
        const char* page;
        const char* caption;
        std::vector<Colour> rings;
        bool previous, next;
    };
    // Ring order is A to D. For q1, A was pressed and B is right, hence wrong, right, neutral,
    // neutral. The flags say whether Previous and Next can act, so the first step has no Previous
    // and the last no Next.
    const std::vector<Step> steps{
        {"q1", "Përgjigjja jote: A · Përgjigjja e saktë: B", {kWrong, kRight, kNeutral, kNeutral}, false, true},
        {"q3", "Përgjigjja jote: A · Përgjigjja e saktë: D", {kWrong, kNeutral, kNeutral, kRight}, true, true},
        {"q5", "Përgjigjja jote: C · Përgjigjja e saktë: B", {kNeutral, kRight, kWrong, kNeutral}, true, false}};
    // An assertion that stops the test, because the checks below page through as many mistakes as
    // there are steps.
    ASSERT_EQ(v.r.mistakes().size(), steps.size());
    // k is the zero-based position among the mistakes, not the question's number in the quiz: q3
    // is k = 1 and its counter reads "2 / 3".
    const auto check = [&](std::size_t k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(v.page(), steps[k].page);
        EXPECT_EQ(v.text("Caption"), steps[k].caption);
        EXPECT_EQ(v.text("Counter"), std::to_string(k + 1) + " / 3");
        EXPECT_EQ(v.rings(), steps[k].rings);
        EXPECT_EQ(v.can_act("/Review/Panel/Previous"), steps[k].previous);
        EXPECT_EQ(v.can_act("/Review/Panel/Next"), steps[k].next);
    };
    check(0);
    // The page fitted to the view's width less the margin, its content back at the origin.
    EXPECT_EQ(run.t.at("/Review/Panel/Scroll/Image").rect()->size(), (platform::Vec2{1000, 1500}));
    for (std::size_t k = 1; k < steps.size(); ++k) {
        ASSERT_TRUE(v.play("press /Review/Panel/Next\n"));
        check(k);
    }
    // At either end a press does nothing, and a direct call neither.
    ASSERT_TRUE(v.play("press /Review/Panel/Next\ncall /Review MistakeReview.Change true\n"));
    check(2);
    // One press more than needed: from the third mistake two presses reach the first, and the
    // third press must leave it there.
    ASSERT_TRUE(v.play("press /Review/Panel/Previous\npress /Review/Panel/Previous\npress /Review/Panel/Previous\n"));
    check(0);
    ASSERT_TRUE(v.play("press /Review/Panel/Close\n"));
    EXPECT_FALSE(v.shown());
    EXPECT_EQ(run.t.warnings(), std::vector<std::string>{});
}

TEST(MistakeReview, ReviewingChangesNothingOnTheScreenItReviews) {
    QuizRun quiz = quiz_of_six();
    Review q = quiz.review();
    ASSERT_TRUE(q.play(kQuizRun));
    // Taken as text so that one comparison covers numbers, labels, the page's image and the cover.
    // answer_at(1) is q1's recorded answer, one of those the review reads.
    const auto quiz_state = [&] {
        const QuizManager& m = *quiz.quiz;
        return std::vector<std::string>{std::to_string(m.i), std::to_string(m.answerConter),
                                        std::to_string(m.correctAnswers), m.BarText->text, m.NumberOfQuestions->text,
                                        m.Image->image.name(), std::to_string(m.answer_at(1)),
                                        std::to_string(m.ButtonCover->active_self())};
    };
    const std::vector<std::string> before = quiz_state();
    // Pages both ways, closes and opens again, so the comparison below is made with the review
    // showing.
    ASSERT_TRUE(q.play("press /Review/Opener\npress /Review/Panel/Next\npress /Review/Panel/Next\n"
                       "press /Review/Panel/Previous\npress /Review/Panel/Close\npress /Review/Opener\n"));
    EXPECT_EQ(quiz_state(), before);

    PracticeScreen p(PracticePaper{.pages = 8, .nrQues = 4, .extra = review_objects("/Practice/Test")});
    Review r{p.t, *p.t.at("/Review").get<MistakeReview>()};
    ASSERT_TRUE(p.press({"Start"}));
    // One past the right button is always a wrong one; the remainder wraps D round to A, as (3 +
    // 1) % 4 = 0. The right button is read before the press, while its question is still showing.
    ASSERT_TRUE(p.press({std::string(1, kLetters[(p.right_button() + 1) % 4]), "Next"}));
    // The second question is answered rightly. Of the three Next presses, the first leaves it and
    // the other two pass the last two questions unanswered, ending the run of four with a single
    // mistake.
    ASSERT_TRUE(p.press({std::string(1, kLetters[p.right_button()]), "Next", "Next", "Next"}));
    const auto test_state = [&] {
        const PhotoTest& t = *p.test;
        return std::vector<std::string>{std::to_string(t.i), std::to_string(t.j), std::to_string(t.rightAns),
                                        t.PytjaImage->image.name(), t.EndText->text, std::to_string(t.given_at(0))};
    };
    const std::vector<std::string> at_end = test_state();
    ASSERT_EQ(p.test->rightAns, 1);
    ASSERT_TRUE(r.open());
    ASSERT_EQ(r.r.mistakes().size(), 1u);
    // With a single mistake neither direction has anywhere to go, so these presses try both ends
    // at once.
    ASSERT_TRUE(r.play("press /Review/Panel/Next\npress /Review/Panel/Previous\npress /Review/Panel/Close\n"));
    EXPECT_EQ(test_state(), at_end);
    EXPECT_EQ(faults(p.t), std::vector<std::string>{});
}

TEST(MistakeReview, ADrawnPracticeTestListsItsWrongAnswersBySlotNotTheRightOrTheUnanswered) {
    PracticeScreen p(PracticePaper{.pages = 10, .nrQues = 6, .extra = review_objects("/Practice/Test")});
    Review v{p.t, *p.t.at("/Review").get<MistakeReview>()};
    ASSERT_TRUE(p.press({"Start"}));
    // Per slot: the button pressed, as an offset from the right one (0 right, 1 to 3 wrong), or
    // none (-1).
    const std::vector<int> presses{0, 1, -1, 3, 0, 2};
    // Names and expected entries are gathered while the run is played, since the test asks the
    // screen for the page and right button of a slot instead of assuming them.
    std::vector<std::string> pages;
    std::vector<MistakeReview::Mistake> expected;
    for (std::size_t s = 0; s < presses.size(); ++s) {
        const int right = p.right_button();
        if (presses[s] >= 0) {
            // With the right button at 2 and an offset of 3, (2 + 3) % 4 gives 1, so B is pressed.
            // Offsets 1 to 3 can never come back to the right button.
            const int given = (right + presses[s]) % 4;
            ASSERT_TRUE(p.press({std::string(1, kLetters[given])}));
            if (presses[s] > 0) {
                pages.push_back(p.test->PytjaImage->image.name());
                expected.push_back({p.test->PytjaImage->image, given, right});
            }
        }
        // Pressed for the unanswered slot too, so that slot is passed with no answer recorded.
        ASSERT_TRUE(p.press({"Next"}));
    }
    ASSERT_TRUE(p.t.at("/Practice/End").active_self());
    // Compares image, given and right for each entry and their order, straight from the screen
    // object and before the overlay is opened.
    EXPECT_EQ(MistakeReview::mistakes_of(p.t.at("/Practice/Test")), expected);
    ASSERT_TRUE(v.open());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(v.page(), pages[k]);
        // The 3 comes from the offsets above zero in presses: 1, 3 and 2. Adding or removing a
        // wrong press means changing it here.
        EXPECT_EQ(v.text("Counter"), std::to_string(k + 1) + " / 3");
        EXPECT_EQ(v.text("Caption"), std::string("Përgjigjja jote: ") + kLetters[expected[k].given] +
                                         " · Përgjigjja e saktë: " + kLetters[expected[k].right]);
        // Starts all neutral and overwrites two. The order of the two writes does not matter,
        // because a listed mistake never has the same given and right button.
        std::vector<Colour> rings(4, kNeutral);
        rings[static_cast<std::size_t>(expected[k].given)] = kWrong;
        rings[static_cast<std::size_t>(expected[k].right)] = kRight;
        EXPECT_EQ(v.rings(), rings);
        ASSERT_TRUE(v.play("press /Review/Panel/Next\n"));
    }
    EXPECT_EQ(faults(p.t), std::vector<std::string>{});
}

TEST(MistakeReview, WithoutAWrongAnswerTheOpenerIsDisabledAndNothingOpens) {
    // All right; answered none; and a paper taken in order, where wrong presses are not kept
    // (after a drawn run whose answers must not count for it).
    {
        QuizRun run({{"q0", "A"}, {"q1", " "}, {"q2", "C"}});
        Review v = run.review();
        ASSERT_TRUE(v.play("press /Quiz/Buttons/A\npress /Quiz/Next\npress /Quiz/Next\npress /Quiz/Buttons/C\n"));
        EXPECT_FALSE(v.can_act("/Review/Opener"));
        // The press tests the disabled control; the direct call goes round it, so Open itself has
        // to refuse when there is nothing to list.
        ASSERT_TRUE(v.play("press /Review/Opener\ncall /Review MistakeReview.Open\n"));
        EXPECT_FALSE(v.shown());
    }
    {
        QuizRun run({{"q0", "A"}, {"q1", "B"}});
        Review v = run.review();
        // Plays a single frame with no commands, giving the review a chance to set its opener
        // before it is read.
        ASSERT_TRUE(v.play(""));
        EXPECT_FALSE(v.can_act("/Review/Opener"));
    }
    {
        PracticeScreen p(PracticePaper{.pages = 6, .nrQues = 2, .extra = review_objects("/Practice/Test")});
        Review v{p.t, *p.t.at("/Review").get<MistakeReview>()};
        // Asks for the right button afresh at each call, so the same step answers wrongly in both
        // runs below.
        const auto wrong_and_on = [&] {
            return p.press({std::string(1, kLetters[(p.right_button() + 1) % 4]), "Next"});
        };
        ASSERT_TRUE(p.press({"Start"}));
        ASSERT_TRUE(wrong_and_on());
        ASSERT_TRUE(v.play(""));
        // Shows that the opener does become enabled on this very screen, so finding it disabled
        // later is a change caused by the second run.
        EXPECT_TRUE(v.can_act("/Review/Opener"));
        // The screen is switched and started again without reloading, so the first run's wrong
        // answer is still there to be miscounted if the review did not tell the two apart.
        p.test->isShqip = true;
        p.test->i = 0;
        ASSERT_TRUE(p.press({"Start"}));
        ASSERT_TRUE(wrong_and_on());
        ASSERT_TRUE(v.play(""));
        EXPECT_FALSE(v.can_act("/Review/Opener"));
        // Asks for the list directly as well, so the result does not rest on the opener's look
        // alone.
        EXPECT_TRUE(MistakeReview::mistakes_of(p.t.at("/Practice/Test")).empty());
    }
}

TEST(MistakeReview, AReviewLeftOpenGoesWithItsRun) {
    QuizRun run = quiz_of_six();
    Review v = run.review();
    ASSERT_TRUE(v.play(kQuizRun));
    ASSERT_TRUE(v.open());
    ASSERT_TRUE(v.shown());
    // A new start: nothing answered, so no review of the run before stays over it.
    ASSERT_TRUE(v.play("call /Quiz/Screen QuizManager.myStart\n"));
    // The panel was left open and no Close was pressed, so the review has to notice the restart by
    // itself within the one frame played.
    EXPECT_FALSE(v.shown());
    EXPECT_FALSE(v.can_act("/Review/Opener"));
    // The picture must go as well as the panel, so the page of the dropped run is not still held
    // by the hidden view.
    EXPECT_EQ(v.page(), "");
}
