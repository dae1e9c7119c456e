// Switcher's panel animations on a small paper screen: the state played, the paper viewer
// shown again or cleared, and the guarded steps that go quietly when there is nothing to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/Switcher.h"
#include "screens/PaperScene.h"
#include "screens/PhotoPytjet.h"

using namespace testing_support;

namespace {

std::vector<std::string> warnings(TestRuntime& t) {
    return t.warnings();
}

}  // namespace

// The argument names the panel state to play. The viewer's index is set beforehand and must come
// through unchanged: OrientAnime shows the page for it and does not go back to the start.
TEST(Switcher, OrientAnimePlaysTheStateThenShowsTheCurrentQuestionPage) {
    PaperScreen s(Paper{});
    s.viewer->i = 2;
    ASSERT_TRUE(s.call("call /Paper/Viewer Switcher.OrientAnime testet-foto"));
    EXPECT_EQ(s.panel_state(), "testet-foto");
    EXPECT_TRUE(s.page_active());
    EXPECT_EQ(s.shown(), "p02");
    EXPECT_EQ(s.viewer->i, 2);

    ASSERT_TRUE(s.call("call /Paper/Viewer Switcher.playAnime menu"));
    EXPECT_EQ(s.panel_state(), "menu");
}

// Covers two ways of having nothing to show: a viewer without pages, and no viewer at all. Both
// must still play the state and add no line to the log.
TEST(Switcher, OrientAnimeWithAnEmptyViewerOnlyPlaysTheState) {
    for (bool viewer : {true, false}) {
        Paper p;
        p.viewer = viewer;
        if (viewer) p.pages.clear();
        PaperScreen s(p);
        const auto before = s.t.log_lines().size();
        ASSERT_TRUE(s.call("call /Paper/Viewer Switcher.OrientAnime testet-foto")) << viewer;
        EXPECT_EQ(s.panel_state(), "testet-foto");
        EXPECT_EQ(s.t.log_lines().size(), before) << "no message, viewer " << viewer;
        // The page and help checks apply only to the screen that was built with a viewer.
        if (viewer) {
            EXPECT_FALSE(s.page_active());
            EXPECT_FALSE(s.help_shown());
        }
    }
}

TEST(Switcher, OrientAnimePortraitClearsThePaperViewerWithoutAPracticeScreen) {
    Paper p;
    p.solutions = {"1", "2"};
    PaperScreen s(p);
    ASSERT_TRUE(s.press({"Start", "Next"}));
    ASSERT_EQ(s.viewer->counter, 0);
    // The counter is still 0 after Start and Next, so it is set by hand; otherwise the check for 0
    // after the clear would prove nothing.
    s.viewer->counter = 3;
    const auto before = s.t.log_lines().size();
    ASSERT_TRUE(s.call("call /Paper/Viewer Switcher.OrientAnimePortrait menu"));
    EXPECT_EQ(s.panel_state(), "menu");
    EXPECT_TRUE(s.viewer->pytjet.empty());
    EXPECT_EQ(s.viewer->i, 0);
    EXPECT_EQ(s.viewer->counter, 0);
    // The scene has no practice screen to clear, and that step must be skipped without a message.
    EXPECT_EQ(s.t.log_lines().size(), before);

    // After the clear, the way back in plays and shows nothing.
    ASSERT_TRUE(s.call("call /Paper/Viewer Switcher.OrientAnime testet-foto"));
    EXPECT_EQ(s.panel_state(), "testet-foto");
}

TEST(Switcher, WithoutItsControllerEachOperationLogsAndStops) {
    for (const std::string op : {"playAnime", "OrientAnime", "OrientAnimePortrait"}) {
        PaperScreen fresh(Paper{});
        // Clears the reference after loading, so the object and its panel still exist and the
        // panel's state can be checked for having stayed at rest.
        fresh.t.at("/Paper/Viewer").get<Switcher>()->anime = nullptr;
        ASSERT_TRUE(fresh.call("call /Paper/Viewer Switcher." + op + " testet-foto"));
        EXPECT_EQ(warnings(fresh.t), std::vector<std::string>{"W: Switcher." + op + ": anime is not set"});
        EXPECT_EQ(fresh.panel_state(), "rest");
        EXPECT_FALSE(fresh.page_active()) << op;
        // The four pages are still there, so OrientAnimePortrait stops before its clearing step
        // and not merely before playing the state.
        EXPECT_EQ(fresh.viewer->pytjet.size(), 4u) << op;
    }
}
