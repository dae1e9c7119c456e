// A practice test taken "Si në provim": the countdown from the paper's time, the card at 0 with
// the score so far kept once, the clock going on across runs on one data folder (the wall time
// moved between them), and leaving or finishing the test ending it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Progress.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"
#include "screens/MockExam.h"
#include "screens/PhotoTest.h"
#include "screens/PracticeScene.h"
#include "screens/StudyProgress.h"

using namespace testing_support;

namespace {

constexpr const char* kItem = "mat-2019-qershor";
constexpr std::int64_t kWall = 1'800'000'000;

constexpr const char* kObjects = R"(,
  {"name": "Countdown", "active": false, "components": [{"type": "TextLabel"}]},
  {"name": "TimeUp", "active": false, "children": [{"name": "Result", "components": [{"type": "TextLabel"}]}]})";

// The practice screen with its progress and its clock, on `data` when given, the wall clock
// starting at `wall`, opened for kItem.
struct Timed : PracticeScreen {
    MockExam* mock = nullptr;
    Timed(std::int64_t wall, const std::filesystem::path& data = {}, int minutes = 0)
        : PracticeScreen(PracticePaper{.pages = 6, .in_order = false, .nrQues = 3, .extra = kObjects},
                         [&](engine::RuntimeOptions& o) {
                             o.wall_start = wall;
                             if (!data.empty()) o.data_dir = data.string();
                         }) {
        auto& object = t.at("/Practice/Test");
        auto& progress = object.add<StudyProgress>();
        progress.Ended = &t.at("/Practice/End");
        mock = &object.add<MockExam>();
        mock->Countdown = &t.at("/Countdown");
        mock->TimeUp = &t.at("/TimeUp");
        mock->Result = &t.at("/TimeUp/Result");
        mock->Ended = &t.at("/Practice/End");
        if (minutes) mock->Minutes = minutes;
        progress.Open(kItem);
    }
    platform::ProgressStore& store() { return *t.runtime.services().progress; }
    std::int64_t deadline() {
        const auto p = store().find(kItem);
        return p ? p->deadline : 0;
    }
    void frames(int n) { ASSERT_EQ(t.play("frames " + std::to_string(n)).code, 0); }
    // The wall clock reads `wall` plus the frame time from now on.
    void set_wall(std::int64_t wall) { t.runtime.clock().set_wall_start(wall - static_cast<std::int64_t>(t.runtime.clock().time())); }
    std::string countdown() { return t.at("/Countdown").get<platform::TextLabel>()->text; }
    bool counting() { return t.at("/Countdown").active_self(); }
    bool time_up() { return t.at("/TimeUp").active_self(); }
    void begin() {
        ASSERT_TRUE(press({"Start"}));
        frames(1);
        mock->Start();
        frames(1);
    }
    void answer(bool right) {
        const int b = right ? right_button() : (right_button() + 1) % 4;
        ASSERT_TRUE(press({std::string(1, static_cast<char>('A' + b)), "Next"}));
        frames(1);
    }
};

struct DataFolder {
    std::filesystem::path path = make_temp_dir("mock-data");
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

TEST(MockExam, TheCountdownShowsHoursMinutesAndSecondsLeftCountedUp) {
    const std::pair<double, const char*> cases[] = {
        {9000, "Koha e mbetur 2:30:00"}, {8999.5, "Koha e mbetur 2:30:00"}, {8999, "Koha e mbetur 2:29:59"},
        {3600, "Koha e mbetur 1:00:00"}, {59.01, "Koha e mbetur 0:01:00"}, {0.2, "Koha e mbetur 0:00:01"},
        {0, "Koha e mbetur 0:00:00"}, {-4, "Koha e mbetur 0:00:00"}};
    for (const auto& [left, text] : cases) EXPECT_EQ(MockExam::countdown_text(left), text) << left;
}

TEST(MockExam, AnItemWithATimeOfItsOwnHasItAndEveryOtherTheScreensOrTheDefault) {
    const std::vector<std::string> times = {"mat-2021-qershor=150", "tik-2021-qershor=120", "shq=90x", "bad", "=60",
                                            "mat-2021=0"};
    const struct {
        const char* item;
        std::int32_t minutes, expected;
    } cases[] = {
        {"tik-2021-qershor", 150, 120},
        {"mat-2021-qershor", 100, 150},
        {"mat-2021", 100, 100},      // a time of 0 is none
        {"shq", 100, 100},           // not a whole number
        {"tik-2021-qershor-x", 100, 100},  // a name that only begins like one
        {"", 100, 60},               // an empty name is a name
        {"other", 0, MockExam::default_minutes},
    };
    for (const auto& c : cases) EXPECT_EQ(MockExam::minutes_for(times, c.item, c.minutes), c.expected) << c.item;
}

TEST(MockExam, TheClockCountsDownAndAtZeroShowsTheCardAndKeepsTheScoreSoFarOnce) {
    Timed s(kWall, {}, 2);
    EXPECT_FALSE(s.counting());
    s.begin();
    EXPECT_TRUE(s.counting());
    EXPECT_EQ(s.countdown(), "Koha e mbetur 0:02:00");
    EXPECT_EQ(s.deadline(), kWall + 120);
    s.answer(true);
    s.set_wall(kWall + 61);
    s.frames(1);
    EXPECT_EQ(s.countdown(), "Koha e mbetur 0:00:59");
    // Started again while it runs, the clock goes on.
    s.mock->Start();
    s.frames(1);
    EXPECT_EQ(s.deadline(), kWall + 120);
    EXPECT_EQ(s.countdown(), "Koha e mbetur 0:00:59");
    s.answer(false);
    EXPECT_FALSE(s.time_up());
    s.set_wall(kWall + 120);
    s.frames(1);
    ASSERT_TRUE(s.time_up());
    EXPECT_FALSE(s.counting());
    EXPECT_FALSE(s.t.at("/Practice/End").active_self());
    EXPECT_EQ(s.deadline(), 0);
    auto p = s.store().find(kItem);
    ASSERT_TRUE(p && p->last);
    EXPECT_EQ(p->last->right, 1);
    EXPECT_EQ(p->last->total, 3);
    EXPECT_EQ(s.t.at("/TimeUp/Result").get<platform::TextLabel>()->text, "1 përgjigje të sakta nga 3");
    const auto revision = s.store().revision();
    s.frames(5);
    EXPECT_EQ(s.store().revision(), revision) << "the score was kept more than once";
    EXPECT_TRUE(s.time_up());
    EXPECT_TRUE(s.t.warnings().empty());
}

TEST(MockExam, TheClockGoesOnWhileTheAppIsClosedAndTheCardShowsAtOnceOnceItIsPast) {
    DataFolder data;
    {
        Timed s(kWall, data.path);
        s.begin();
        EXPECT_EQ(s.countdown(), "Koha e mbetur 2:30:00");
        EXPECT_EQ(s.deadline(), kWall + 9000);
    }
    {
        // Ten minutes later the same row opens the same clock, ten minutes on.
        Timed s(kWall + 600, data.path);
        s.frames(1);
        EXPECT_TRUE(s.counting());
        EXPECT_EQ(s.countdown(), "Koha e mbetur 2:20:00");
        EXPECT_EQ(s.deadline(), kWall + 9000);
    }
    {
        Timed s(kWall + 9000 + 5, data.path);
        s.frames(1);
        EXPECT_TRUE(s.time_up());
        EXPECT_FALSE(s.counting());
        EXPECT_EQ(s.deadline(), 0);
        // No test was under way in this run: nothing to score.
        const auto p = s.store().find(kItem);
        EXPECT_FALSE(p && p->last);
        EXPECT_TRUE(s.t.warnings().empty());
    }
    {
        Timed s(kWall + 9000 + 60, data.path);
        s.frames(1);
        EXPECT_FALSE(s.time_up());
        EXPECT_FALSE(s.counting());
    }
}

TEST(MockExam, LeavingOrFinishingTheTestEndsTheClock) {
    DataFolder data;
    {
        Timed s(kWall, data.path);
        s.begin();
        s.answer(true);
        s.mock->Leave();
        s.frames(1);
        EXPECT_FALSE(s.counting());
        EXPECT_EQ(s.deadline(), 0);
        // Left, nothing is scored.
        const auto p = s.store().find(kItem);
        EXPECT_FALSE(p && p->last);
    }
    {
        Timed s(kWall + 60, data.path);
        s.frames(1);
        EXPECT_FALSE(s.counting());
        // Finished before the time, the test's own end keeps the score once and stops the clock.
        s.begin();
        for (int q = 0; q < 3; ++q) s.answer(q < 2);
        ASSERT_TRUE(s.t.at("/Practice/End").active_self());
        EXPECT_FALSE(s.counting());
        EXPECT_EQ(s.deadline(), 0);
        s.set_wall(kWall + 60 + 9001);
        s.frames(2);
        EXPECT_FALSE(s.time_up());
        const auto p = s.store().find(kItem);
        ASSERT_TRUE(p && p->last);
        EXPECT_EQ(p->last->right, 2);
        EXPECT_TRUE(s.t.warnings().empty());
    }
    {
        // A test taken in order has no clock.
        PracticeScreen order(PracticePaper{.pages = 6, .in_order = true, .nrQues = 3, .extra = kObjects});
        auto& object = order.t.at("/Practice/Test");
        object.add<StudyProgress>().Open(kItem);
        auto& mock = object.add<MockExam>();
        mock.Countdown = &order.t.at("/Countdown");
        ASSERT_TRUE(order.press({"Start"}));
        mock.Start();
        ASSERT_EQ(order.t.play("frames 1").code, 0);
        EXPECT_FALSE(order.t.at("/Countdown").active_self());
        EXPECT_FALSE(order.t.runtime.services().progress->find(kItem));
    }
}
