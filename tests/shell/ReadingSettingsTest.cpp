// Night reading and the text size: turned in one run, remembered in the settings store and
// painted from the first frame of the next run on the same data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ViewCommands.h"
#include "platform/Scene.h"
#include "platform/Settings.h"
#include "platform/ui/TextLabel.h"
#include "shell/ReadingSettings.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

const char* kScene = R"({"objects": [
  {"name": "App", "components": [{"type": "ReadingSettings", "NightState": "/App/Night", "TextSizeState": "/App/Size"}],
   "children": [{"name": "Night", "components": [{"type": "TextLabel", "text": "Fikur"}]},
                {"name": "Size", "components": [{"type": "TextLabel", "text": "Normale"}]}]}
]})";

struct ReadingRun : TestRuntime {
    explicit ReadingRun(const std::filesystem::path& data)
        : TestRuntime([&](engine::RuntimeOptions& o) { o.data_dir = data.string(); }) {
        load(kScene);
        runtime.settle();
    }
    ReadingSettings& reading() { return *at("/App").get<ReadingSettings>(); }
    std::string state(const char* path) { return at(path).get<platform::TextLabel>()->text; }
    std::uint32_t background() {
        engine::View view(runtime);
        view.draw(false);
        return view.renderer().pixel(0, 0);
    }
};

}  // namespace

TEST(ReadingSettings, BothSwitchesAreRememberedAcrossRunsAndPaintedFromTheStart) {
    const auto data = make_temp_dir("reading");
    {
        ReadingRun first(data);
        EXPECT_FALSE(first.runtime.appearance().night_reading());
        EXPECT_EQ(first.background(), 0xF5F7FAFFu);
        first.reading().ToggleNight();
        first.reading().ToggleTextSize();
        EXPECT_EQ(first.state("/App/Night"), "Ndezur");
        EXPECT_EQ(first.state("/App/Size"), "E madhe");
        EXPECT_EQ(first.runtime.services().settings->get("NightReading"), 1);
        EXPECT_EQ(first.runtime.services().settings->get("TextSize"), 1);
        EXPECT_EQ(first.background(), 0x11151BFFu);
    }
    {
        ReadingRun second(data);
        EXPECT_TRUE(second.runtime.appearance().night_reading());
        EXPECT_TRUE(second.runtime.appearance().large_text());
        EXPECT_EQ(second.state("/App/Night"), "Ndezur");
        EXPECT_EQ(second.state("/App/Size"), "E madhe");
        EXPECT_EQ(second.background(), 0x11151BFFu);
        // Turned off, that is remembered too; the text size stays as it was.
        second.reading().ToggleNight();
        EXPECT_EQ(second.runtime.services().settings->get("NightReading"), 0);
        EXPECT_EQ(second.background(), 0xF5F7FAFFu);
    }
    {
        ReadingRun third(data);
        EXPECT_FALSE(third.runtime.appearance().night_reading());
        EXPECT_TRUE(third.runtime.appearance().large_text());
        EXPECT_EQ(third.state("/App/Night"), "Fikur");
        // Only exactly 1 turns a switch on: any other stored value reads as off.
        third.runtime.services().settings->set("NightReading", 2);
    }
    {
        ReadingRun fourth(data);
        EXPECT_FALSE(fourth.runtime.appearance().night_reading());
        EXPECT_EQ(fourth.state("/App/Night"), "Fikur");
    }
    std::filesystem::remove_all(data);
}
