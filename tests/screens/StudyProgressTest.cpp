// What a practice test leaves in the progress store: a drawn run that reaches its end screen
// keeps its score (best and last), a run left before its end keeps nothing, and a paper taken
// in order counts nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/Progress.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "screens/PhotoTest.h"
#include "screens/PracticeScene.h"
#include "screens/StudyProgress.h"

using namespace testing_support;

namespace {

struct Kept : PracticeScreen {
    explicit Kept(bool in_order) : PracticeScreen(PracticePaper{.pages = 6, .in_order = in_order, .nrQues = 3}) {
        auto& progress = t.at("/Practice/Test").add<StudyProgress>();
        progress.Ended = &t.at("/Practice/End");
        progress.Open("mat-2019-qershor");
    }
    platform::ProgressStore& store() { return *t.runtime.services().progress; }
    // A run of `right` right answers of the three drawn, to its end screen.
    void run(int right) {
        ASSERT_TRUE(press({"Start"}));
        ASSERT_EQ(t.play("frames 1").code, 0);
        for (int q = 0; q < 3; ++q) {
            const int b = q < right ? right_button() : (right_button() + 1) % 4;
            ASSERT_TRUE(press({std::string(1, static_cast<char>('A' + b)), "Next"}));
            ASSERT_EQ(t.play("frames 1").code, 0);
        }
        ASSERT_TRUE(t.at("/Practice/End").active_self());
    }
};

}  // namespace

TEST(StudyProgress, ADrawnPracticeRunKeepsItsScoreAtItsEndAndTheBestOfTheRuns) {
    Kept s(false);
    s.run(2);
    auto p = s.store().find("mat-2019-qershor");
    ASSERT_TRUE(p && p->last && p->best);
    EXPECT_EQ(p->last->right, 2);
    EXPECT_EQ(p->last->total, 3);
    // The end screen staying up keeps nothing more; a worse run then is the last, not the best.
    ASSERT_EQ(s.t.play("frames 3").code, 0);
    EXPECT_EQ(s.store().revision(), 1u);
    s.run(1);
    p = s.store().find("mat-2019-qershor");
    EXPECT_EQ(p->last->right, 1);
    EXPECT_EQ(p->best->right, 2);
    EXPECT_TRUE(s.t.warnings().empty());
}

TEST(StudyProgress, ARunLeftBeforeItsEndOrTakenInOrderKeepsNoScore) {
    {
        Kept s(false);
        ASSERT_TRUE(s.press({"Start"}));
        ASSERT_EQ(s.t.play("frames 1").code, 0);
        ASSERT_TRUE(s.press({std::string(1, static_cast<char>('A' + s.right_button())), "Next"}));
        ASSERT_EQ(s.t.play("frames 2").code, 0);
        EXPECT_FALSE(s.store().find("mat-2019-qershor"));
    }
    {
        Kept s(true);
        ASSERT_TRUE(s.press({"Start"}));
        ASSERT_EQ(s.t.play("frames 1").code, 0);
        for (int k = 0; k < 6; ++k) ASSERT_TRUE(s.press({"Next"}));
        ASSERT_EQ(s.t.play("frames 2").code, 0);
        EXPECT_FALSE(s.store().find("mat-2019-qershor"));
    }
}
