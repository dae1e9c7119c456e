// The exam paper taken "Si në provim" in the demo app, across two runs on one data folder: the
// clock started in the first run is on the bar again when the second opens the same paper, and
// the paper's "Kthehu" ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DemoScripts.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

constexpr const char* kToThePaper = R"(press /App/StartScreen/Start
frames 20
press /App/Menu/Scroll/List/Papers
frames 5
press /App/Lists/Scroll/Papers/mat-2021-qershor
idle
frames 20
)";

}  // namespace

TEST(MockExamAcrossRuns, ThePapersClockGoesOnInTheNextRunAndItsWayBackEndsIt) {
    auto dir = make_temp_dir("mock-runs");
    const std::string first = std::string(kToThePaper) + R"(press /App/PaperScreen/Tutorial/Card/Dismiss
frames 2
press /App/PaperScreen/Tools/Mock
frames 3
dump /App/PaperScreen/TopBar/Countdown TextLabel
active /App/PaperScreen/Tools/Mock
)";
    Outcome one = run_demo_in(dir, "first", first);
    ASSERT_EQ(one.code, 0) << one.out;
    EXPECT_EQ(dumped_text(one.out, "/App/PaperScreen/TopBar/Countdown"), "Koha e mbetur 2:30:00") << one.out;
    EXPECT_EQ(line_after(one.out, "\"path\":\"/App/PaperScreen/TopBar/Countdown\""), "0") << "the offer stays\n" << one.out;

    const std::string second = std::string(kToThePaper) + R"(active /App/PaperScreen/TopBar/Countdown
dump /App/PaperScreen/TopBar/Countdown TextLabel
press /App/PaperScreen/TopBar/Back
frames 20
press /App/Lists/Scroll/Papers/mat-2021-qershor
idle
frames 20
active /App/PaperScreen/TopBar/Countdown
active /App/PaperScreen/Tools/Mock
)";
    Outcome two = run_demo_in(dir, "second", second);
    ASSERT_EQ(two.code, 0) << two.out;
    // The wall clock went on between the runs: a second or two, never more than the paper's time.
    const std::string left = dumped_text(two.out, "/App/PaperScreen/TopBar/Countdown");
    EXPECT_EQ(left.rfind("Koha e mbetur 2:", 0), 0u) << two.out;
    EXPECT_NE(two.out.find("\n1\n{\"path\":\"/App/PaperScreen/TopBar/Countdown\""), std::string::npos) << two.out;
    // Left by "Kthehu" and opened again: no clock, the offer back.
    const std::size_t end = two.out.size();
    EXPECT_EQ(two.out.substr(end >= 4 ? end - 4 : 0), "0\n1\n") << two.out;
    EXPECT_EQ(two.out.find("W: "), std::string::npos) << two.out;
    std::filesystem::remove_all(dir);
}
