// StepFit on the practice test and on the exam paper viewer: back to the fitted page through the
// screen's own zoom steps, whichever way it was zoomed, and nothing done to a page already fitted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "screens/PaperScene.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"
#include "screens/PracticeScene.h"

using namespace testing_support;
using platform::Vec2;

namespace {

// Either paper screen, as StepFit sees it: its zoom flags, its page and its scroll view.
struct Zoomable {
    TestRuntime* t = nullptr;
    std::function<bool(const std::vector<std::string>&)> press;
    platform::ImageView* page = nullptr;
    // Both flag pointers, like the page above, point into the screen that was built, so they hold
    // only while that screen lives.
    bool* zoomed_in = nullptr;
    bool* zoomed_out = nullptr;
    std::string scroll;
};

// The leading comma lets the text be appended after an object already in the scene's list; VIEWER
// is a placeholder that must be replaced.
const std::string kFit = R"(, {"name": "Fit", "components": [{"type": "StepFit", "Viewer": "VIEWER"}]})";

std::string fit_object(const std::string& viewer) {
    std::string s = kFit;
    // The search is case-sensitive, so it passes over the key "Viewer" and finds the placeholder,
    // whose 6 letters give way to the path.
    return s.replace(s.find("VIEWER"), 6, viewer);
}

}  // namespace

TEST(StepFit, BringsAZoomedPageBackToItsFitWithTheScreensOwnStepsAndLeavesAFittedOneAlone) {
    struct Case {
        std::vector<std::string> zooms;
        bool in, out;  // the flags the zooms leave
    };
    const std::vector<Case> cases = {
        {{"ZoomIn", "ZoomIn"}, true, false},
        {{"ZoomOut"}, false, true},
        {{}, false, false},
    };
    for (const bool practice : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(practice ? "practice test" : "paper viewer") + ", " + std::to_string(c.zooms.size()) +
                         " zooms");
            // Both owners are declared outside the branches, since z keeps pointers into the
            // screen and a lambda that refers to its owner; only one is filled per case.
            std::unique_ptr<PracticeScreen> ps;
            std::unique_ptr<PaperScreen> pp;
            Zoomable z;
            if (practice) {
                ps = std::make_unique<PracticeScreen>(PracticePaper{.extra = fit_object("/Practice/Test")});
                z = {&ps->t, [&](const auto& n) { return ps->press(n); }, ps->test->PytjaImage, &ps->test->ZoomedIN,
                     &ps->test->ZoomedOUT, "/Practice/Scroll"};
            } else {
                Paper paper;
                paper.extra = fit_object("/Paper/Viewer");
                pp = std::make_unique<PaperScreen>(paper);
                z = {&pp->t, [&](const auto& n) { return pp->press(n); }, pp->viewer->PytjaImage, &pp->viewer->ZoomedIN,
                     &pp->viewer->ZoomedOUT, "/Paper/Scroll"};
            }
            ASSERT_TRUE(z.press({"Start"}));
            // Taken after Start and before any zoom, this is the size the fit must restore
            // exactly.
            const Vec2 fitted = z.page->object().rect()->size_delta;
            const std::string fitted_parent = z.page->object().parent()->name();
            // The case without zooms presses an empty list, which must also count as success.
            ASSERT_TRUE(z.press(c.zooms));
            ASSERT_EQ(*z.zoomed_in, c.in);
            ASSERT_EQ(*z.zoomed_out, c.out);
            // Without zooms the size is still the fitted one, so this check would fail there.
            if (!c.zooms.empty()) {
                ASSERT_NE(z.page->object().rect()->size_delta, fitted);
            }
            // Scrolled away from the top: a fit would bring the content back to it.
            platform::SceneObject& content = *z.page->object().parent();
            content.rect()->set_world_position({0, 300});
            // Read back rather than assumed to be (0, 300), so the later comparison is with what
            // the rect itself reports.
            const Vec2 scrolled = content.rect()->world_position();

            ASSERT_EQ(z.t->play("call /Fit StepFit.Fit").code, 0);
            EXPECT_EQ(z.page->object().rect()->size_delta, fitted);
            EXPECT_EQ(z.page->object().parent()->name(), fitted_parent);
            EXPECT_FALSE(*z.zoomed_in);
            EXPECT_FALSE(*z.zoomed_out);
            EXPECT_FALSE(z.t->at(z.scroll).get<platform::ScrollView>()->horizontal);
            // Only the page that was already fitted must keep its scroll position; a zoomed one
            // may be moved by its fit.
            if (c.zooms.empty()) {
                EXPECT_EQ(content.rect()->world_position(), scrolled);
            }
            // The message is evaluated only on failure, so front() is never called on an empty
            // list.
            EXPECT_TRUE(z.t->warnings().empty()) << z.t->warnings().front();
        }
    }
}

TEST(StepFit, AViewerNotSetOrWithoutAPaperScreenIsOneWarningPerFit) {
    Paper paper;
    paper.extra = R"(, {"name": "Unset", "components": [{"type": "StepFit"}]})" + fit_object("/Paper/Target");
    PaperScreen s(paper);
    // Zooming in first gives the failed fits something to undo, which the last check relies on.
    ASSERT_TRUE(s.press({"Start", "ZoomIn"}));
    ASSERT_EQ(s.t.play("call /Unset StepFit.Fit\ncall /Fit StepFit.Fit").code, 0);
    // Comparing the whole list fixes the order and the count: one warning from each call, and none
    // from the screen itself.
    EXPECT_EQ(s.t.warnings(), (std::vector<std::string>{"W: StepFit.Fit: Viewer is not set",
                                                         "W: StepFit.Fit: the PhotoTest or PhotoPytjet of Viewer is not set"}));
    EXPECT_TRUE(s.viewer->ZoomedIN);
}
