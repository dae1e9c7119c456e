// The practice screen of the demo scene, driven as a student drives it (presses reach what the
// hit test finds on the drawn screen): "Kthehu" mid-test asks before the attempt is thrown away
// and nowhere else; the counter and the bar follow the question on view; "‹ Mëparshmja" brings
// an answered question back as it was answered, and it still counts once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoTest.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

const std::string kScreen = "/App/PracticeScreen";
const std::string kConfirm = kScreen + "/LeaveConfirm/Dim";
const std::string kRow = "/App/Lists/Scroll/Practice/mat-2019-qershor";
const char* const kLetters = "ABCD";

struct DemoPractice : TestRuntime {
    std::ostringstream out;
    engine::ScriptRunner runner{runtime, out};
    engine::View view{runtime};
    PhotoTest* test = nullptr;

    DemoPractice()
        : TestRuntime([](engine::RuntimeOptions& o) {
              o.seed = 1;
              o.builtins_dir = PROVIM_BUILTINS_DIR;
          }) {
        engine::SceneLoadError error;
        if (!runtime.load_scene_file(PROVIM_DEMO_SCENE, error)) ADD_FAILURE() << error.message();
        engine::add_view_commands(runner, view);
        run("frames 2");
        tap("/App/StartScreen/Start");
        tap("/App/Menu/Scroll/List/Practice");
        test = at(kScreen).get<PhotoTest>();
    }

    void run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream err;
        ASSERT_EQ(runner.run(in, err), 0) << script << ": " << err.str();
    }
    bool shown(const std::string& path) { return at(path).active_in_tree(); }
    std::string text(const std::string& path) { return at(path).get<platform::TextLabel>()->text; }
    platform::Vec2 middle(const std::string& path) {
        view.draw(false);
        platform::LayoutRect::Frame f = platform::LayoutRect::frame_of(at(path));
        return view.renderer().to_screen(f.to_world.apply(f.min + f.size * platform::Vec2{0.5f, 0.5f}));
    }
    const platform::Control* under(const std::string& path) {
        return view.renderer().control_at(runtime.scene(), middle(path));
    }
    void tap(const std::string& path) {
        EXPECT_TRUE(view.input().tap(runtime.scene(), middle(path))) << "nothing to press at " << path;
        run("frames 20");
    }
    // The row's paper loaded, its start card on view.
    void open_paper() {
        tap(kRow);
        run("idle");
        run("frames 20");
    }
    void start() {
        open_paper();
        tap(kScreen + "/Start/Card/Go");
    }
    std::string button(int k) { return kScreen + "/Bottom/Answers/" + kLetters[k]; }
    // The right button of the question on view, from the test's own key.
    int right() {
        const std::string& letter = test->pergjigjet.at(static_cast<std::size_t>(test->j));
        return static_cast<int>(std::string(kLetters).find(letter));
    }
    platform::Colour colour(int k) { return at(button(k)).get<platform::ImageView>()->colour; }
    std::string counter() { return text(kScreen + "/Bottom/Counter"); }
    float progress() { return at(kScreen + "/Progress/Fill").get<platform::ImageView>()->fill; }
};

}  // namespace

TEST(PracticeLeave, KthehuMidTestAsksStayKeepsTheTestAndOnlyLeaveLeaves) {
    DemoPractice app;
    app.start();
    ASSERT_TRUE(app.shown(kScreen + "/Page/Scroll/Page"));
    app.tap(app.button(app.right()));
    app.tap(kScreen + "/Bottom/Next");
    const std::int32_t at_question = app.test->i;
    const std::int32_t right_answers = app.test->rightAns;
    const auto draw = app.test->test2;

    app.tap(kScreen + "/TopBar/Back");
    EXPECT_TRUE(app.shown(kConfirm));
    EXPECT_EQ(app.text(kConfirm + "/Card/Question"), "Dëshiron ta lësh testin?");
    EXPECT_TRUE(app.shown(kScreen));
    // While it asks, a press on the answers beneath reaches the dimmed cover.
    EXPECT_EQ(app.under(app.button(0)), app.at(kConfirm).get<platform::Control>());

    app.tap(kConfirm + "/Card/Stay");
    EXPECT_FALSE(app.shown(kConfirm));
    EXPECT_TRUE(app.shown(kScreen + "/Page/Scroll/Page"));
    EXPECT_EQ(app.test->i, at_question);
    EXPECT_EQ(app.test->rightAns, right_answers);
    EXPECT_EQ(app.test->test2, draw);

    app.tap(kScreen + "/TopBar/Back");
    ASSERT_TRUE(app.shown(kConfirm));
    app.tap(kConfirm + "/Card/Leave");
    EXPECT_FALSE(app.shown(kConfirm));
    EXPECT_FALSE(app.shown(kScreen));
    EXPECT_TRUE(app.shown(kRow));
    // Leaving clears the test, as leaving did before it asked.
    EXPECT_TRUE(app.test->pytjet.empty());
}

TEST(PracticeLeave, TheStartAndEndCardsLeaveAtOnceWithoutAsking) {
    DemoPractice app;
    app.open_paper();
    // The start card covers the screen whole: no earlier page shows and no press reaches under it.
    ASSERT_TRUE(app.shown(kScreen + "/Start"));
    EXPECT_EQ(app.under(kScreen + "/TopBar/Back"), app.at(kScreen + "/Start").get<platform::Control>());
    app.tap(kScreen + "/Start/Card/Back");
    EXPECT_FALSE(app.shown(kScreen));
    EXPECT_FALSE(app.shown(kConfirm));
    EXPECT_TRUE(app.shown(kRow));

    // The end card's own way out leaves at once too.
    app.start();
    while (!app.shown(kScreen + "/End")) {
        ASSERT_LT(app.test->i, app.test->nrQues);
        app.tap(app.button(app.right()));
        app.tap(kScreen + "/Bottom/Next");
    }
    EXPECT_EQ(app.under(kScreen + "/TopBar/Back"), app.at(kScreen + "/End").get<platform::Control>());
    app.tap(kScreen + "/End/Card/Menu");
    EXPECT_FALSE(app.shown(kScreen));
    EXPECT_FALSE(app.shown(kConfirm));
}

TEST(PracticePaging, TheCounterFollowsTheQuestionAndPreviousShowsTheAnswerGivenCountedOnce) {
    DemoPractice app;
    app.start();
    const int questions = static_cast<int>(app.test->test2.size());
    ASSERT_GE(questions, 3);
    const std::string of = " / " + std::to_string(questions);
    EXPECT_EQ(app.counter(), "Pyetja 1" + of);
    EXPECT_FLOAT_EQ(app.progress(), 1.0f / static_cast<float>(questions));

    // The first question right, the second wrong.
    const int first_right = app.right();
    app.tap(app.button(first_right));
    ASSERT_EQ(app.test->rightAns, 1);
    app.tap(kScreen + "/Bottom/Next");
    EXPECT_EQ(app.counter(), "Pyetja 2" + of);
    EXPECT_FLOAT_EQ(app.progress(), 2.0f / static_cast<float>(questions));
    const int second_right = app.right();
    const int second_wrong = (second_right + 1) % 4;
    app.tap(app.button(second_wrong));
    ASSERT_EQ(app.test->rightAns, 1);

    // Back: the first question as it was answered, covered, so a press there counts nothing;
    // there is nothing before it, so "previous" is disabled.
    app.tap(kScreen + "/Bottom/Previous");
    EXPECT_EQ(app.counter(), "Pyetja 1" + of);
    EXPECT_FALSE(app.at(kScreen + "/Bottom/Previous").get<platform::Control>()->interactable);
    EXPECT_EQ(app.colour(first_right), app.test->Right);
    EXPECT_EQ(app.colour((first_right + 1) % 4), app.test->firstColor);
    EXPECT_TRUE(app.shown(kScreen + "/Bottom/Cover"));
    EXPECT_TRUE(app.shown(kScreen + "/Bottom/Next"));
    app.tap(app.button(first_right));
    EXPECT_EQ(app.test->rightAns, 1);

    // On again: the second question with its wrong press and the right answer shown.
    app.tap(kScreen + "/Bottom/Next");
    EXPECT_EQ(app.counter(), "Pyetja 2" + of);
    EXPECT_EQ(app.colour(second_wrong), app.test->Wrong);
    EXPECT_EQ(app.colour(second_right), app.test->Right);
    EXPECT_TRUE(app.shown(kScreen + "/Bottom/Cover"));

    // A question not answered yet is open to a press and counts it.
    app.tap(kScreen + "/Bottom/Next");
    EXPECT_EQ(app.counter(), "Pyetja 3" + of);
    EXPECT_FALSE(app.shown(kScreen + "/Bottom/Cover"));
    EXPECT_FALSE(app.shown(kScreen + "/Bottom/Next"));
    EXPECT_EQ(app.colour(app.right()), app.test->firstColor);
    app.tap(app.button(app.right()));
    EXPECT_EQ(app.test->rightAns, 2);

    // A new start forgets the answers given.
    app.test->ButtonStart();
    app.run("frames 2");
    EXPECT_EQ(app.colour(app.right()), app.test->firstColor);
    EXPECT_FALSE(app.shown(kScreen + "/Bottom/Cover"));
}
