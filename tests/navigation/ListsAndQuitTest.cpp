// In the demo scene, driven as a student drives it (presses reach what the hit test finds on
// the drawn screen): the lists' shared bar names the list on view whichever way it came on view,
// and "Dil" asks before the app ends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Screen.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

const char* kBarTitle = "/App/Lists/TopBar/Title";
const char* kConfirm = "/App/Menu/QuitConfirm/Dim";

struct DemoApp : TestRuntime {
    std::ostringstream out;
    engine::ScriptRunner runner{runtime, out};
    engine::View view{runtime};

    DemoApp()
        : TestRuntime([](engine::RuntimeOptions& o) {
              o.seed = 1;
              o.builtins_dir = PROVIM_BUILTINS_DIR;
          }) {
        engine::SceneLoadError error;
        if (!runtime.load_scene_file(PROVIM_DEMO_SCENE, error)) ADD_FAILURE() << error.message();
        engine::add_view_commands(runner, view);
        run("frames 2");
        tap("/App/StartScreen/Start");
    }

    void run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream err;
        ASSERT_EQ(runner.run(in, err), 0) << script << ": " << err.str();
    }
    bool shown(const std::string& path) { return at(path).active_in_tree(); }
    std::string text(const std::string& path) { return at(path).get<platform::TextLabel>()->text; }
    bool quit() const { return runtime.services().screen->quit_requested(); }

    // Where the middle of an object is drawn now, in screen pixels from the top left.
    platform::Vec2 middle(const std::string& path) {
        view.draw(false);
        platform::LayoutRect::Frame f = platform::LayoutRect::frame_of(at(path));
        return view.renderer().to_screen(f.to_world.apply(f.min + f.size * platform::Vec2{0.5f, 0.5f}));
    }
    // The control a finger on the middle of `path` reaches.
    const platform::Control* under(const std::string& path) {
        return view.renderer().control_at(runtime.scene(), middle(path));
    }
    // A finger on the middle of `path`, then time for what it starts to play out.
    void tap(const std::string& path) {
        EXPECT_TRUE(view.input().tap(runtime.scene(), middle(path))) << "nothing to press at " << path;
        run("frames 20");
    }
};

}  // namespace

TEST(ListTitle, TheSharedBarNamesTheListOnViewByEveryWayToIt) {
    DemoApp app;
    // Each list from its menu card, in an order where no list follows its neighbour, and back
    // to the menu between them: each title is the one of the list on view, not the last one set.
    const std::vector<std::pair<std::string, std::string>> lists = {
        {"Papers", "Provime të kaluara"}, {"Lessons", "Mësime"}, {"Practice", "Teste praktike"}, {"Quizzes", "Kuize"}};
    for (const auto& [name, title] : lists) {
        SCOPED_TRACE(name);
        app.tap("/App/Menu/Scroll/List/" + name);
        ASSERT_TRUE(app.shown("/App/Lists/Scroll/" + name));
        EXPECT_EQ(app.text(kBarTitle), title);
        app.tap("/App/Lists/TopBar/Back");
        ASSERT_TRUE(app.shown("/App/Menu"));
    }

    // A swipe shows a neighbour without the menu: the finger moving left the list after the
    // quizzes, then moving right the quizzes again. Titled in the frame that shows the list.
    app.tap("/App/Menu/Scroll/List/Quizzes");
    app.run("touch began 1 800 900\nframes 1\ntouch moved 1 600 904\nframes 1\ntouch ended 1 400 908\nframes 2");
    ASSERT_TRUE(app.shown("/App/Lists/Scroll/Practice"));
    EXPECT_EQ(app.text(kBarTitle), "Teste praktike");
    app.run("touch began 1 300 900\nframes 1\ntouch moved 1 500 900\nframes 1\ntouch ended 1 700 900\nframes 2");
    ASSERT_TRUE(app.shown("/App/Lists/Scroll/Quizzes"));
    EXPECT_EQ(app.text(kBarTitle), "Kuize");

    // Into a practice test and back: the lists come back under the title of the list left.
    app.run("touch began 1 800 900\nframes 1\ntouch moved 1 600 904\nframes 1\ntouch ended 1 400 908\nframes 2");
    app.tap("/App/Lists/Scroll/Practice/Holder-mat-2018-qershor");
    ASSERT_TRUE(app.shown("/App/PracticeScreen"));
    // A row with built-in pages opens on the start card as the other rows do.
    ASSERT_TRUE(app.shown("/App/PracticeScreen/Start"));
    app.tap("/App/PracticeScreen/Start/Card/Go");
    app.tap("/App/PracticeScreen/TopBar/Back");
    app.tap("/App/PracticeScreen/LeaveConfirm/Dim/Card/Leave");
    ASSERT_TRUE(app.shown("/App/Lists/Scroll/Practice"));
    EXPECT_EQ(app.text(kBarTitle), "Teste praktike");
    EXPECT_TRUE(app.warnings().empty());
}

TEST(ListTitle, AFaultyTitleTableIsToldOnceAndLeavesTheBarAlone) {
    TestRuntime t;
    t.load(R"({"objects": [
      {"name": "A"}, {"name": "B", "active": false},
      {"name": "Bar", "components": [{"type": "TextLabel", "text": "as loaded"}]},
      {"name": "Titles", "components": [{"type": "ListTitle", "Lists": ["/A", "/B"], "Titles": ["a"], "Label": "/Bar"}]}
    ]})");
    for (int k = 0; k < 3; ++k) t.runtime.frame();
    EXPECT_EQ(t.at("/Bar").get<platform::TextLabel>()->text, "as loaded");
    EXPECT_EQ(t.warnings(), (std::vector<std::string>{"W: ListTitle: 2 lists but 1 titles"}));
}

TEST(QuitConfirm, DilAsksFirstStayGoesOnAndOnlyQuitEndsTheApp) {
    DemoApp app;
    ASSERT_TRUE(app.shown("/App/Menu"));
    ASSERT_FALSE(app.shown(kConfirm));

    app.tap("/App/Menu/TopBar/Quit");
    EXPECT_TRUE(app.shown(kConfirm));
    EXPECT_FALSE(app.quit());
    // While it asks, a press on the menu beneath reaches the dimmed cover, not the menu.
    EXPECT_EQ(app.under("/App/Menu/Scroll/List/Lessons"), app.at(kConfirm).get<platform::Control>());
    app.tap("/App/Menu/Scroll/List/Lessons");
    EXPECT_TRUE(app.shown("/App/Menu"));
    EXPECT_TRUE(app.shown(kConfirm));

    // Staying closes the card; the app goes on, and "Dil" asks again the next time.
    app.tap(std::string(kConfirm) + "/Card/Stay");
    EXPECT_FALSE(app.shown(kConfirm));
    EXPECT_FALSE(app.quit());
    app.tap("/App/Menu/Scroll/List/Lessons");
    EXPECT_TRUE(app.shown("/App/Lists/Scroll/Lessons"));
    app.tap("/App/Lists/TopBar/Back");
    app.tap("/App/Menu/TopBar/Quit");
    EXPECT_TRUE(app.shown(kConfirm));
    EXPECT_FALSE(app.quit());

    app.tap(std::string(kConfirm) + "/Card/Leave");
    EXPECT_TRUE(app.quit());
    EXPECT_EQ(app.runtime.log().lines().back(), "I: Screen: quit requested");
}
