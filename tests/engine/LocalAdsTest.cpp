// The local ad service: the "video" placement is ready once initialised, showing puts a test
// interstitial over the scene, and its close control takes it away.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/AdInterstitial.h"
#include "engine/ScriptRunner.h"
#include "platform/Ads.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// Asks for an ad the way the app's ad pacing does: ready, content, showable, show.
class AdAsker : public platform::Component {
public:
    std::string placement = "video";

    void Ask() {
        platform::Ads& ads = *services().ads;
        if (!ads.is_ready(placement)) return;
        auto content = ads.content(placement);
        if (content && ads.is_showable_ad(*content)) ads.show(*content);
    }

    static void describe(platform::Describe<AdAsker>& d) {
        d.field<&AdAsker::placement>("placement").op<&AdAsker::Ask>("Ask");
    }
};

const char* kScene = R"({"objects": [
  {"name": "Menu", "rect": {}, "components": [{"type": "AdAsker"}], "children": [
    {"name": "Ask", "components": [{"type": "Control", "bindings": [
      {"target": "/Menu", "type": "AdAsker", "op": "Ask"}]}]}
  ]}
]})";

struct Outcome {
    int code;
    std::string out, err;
};

Outcome play(TestRuntime& t, const std::string& script) {
    std::ostringstream out, err;
    engine::ScriptRunner runner(t.runtime, out);
    std::istringstream in(script);
    int code = runner.run(in, err);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(LocalAds, OnlyTheVideoPlacementIsReadyAndOnlyAfterInitialise) {
    TestRuntime t;
    platform::Ads& ads = *t.runtime.services().ads;
    EXPECT_FALSE(ads.is_ready("video"));
    EXPECT_EQ(ads.content("video"), nullptr);

    ads.initialise("5123456", true);
    EXPECT_TRUE(ads.is_ready("video"));
    EXPECT_FALSE(ads.is_ready("rewardedVideo"));
    EXPECT_EQ(ads.content("rewardedVideo"), nullptr);
    auto c = ads.content("video");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(ads.is_showable_ad(*c));
    EXPECT_FALSE(ads.is_showable_ad(platform::AdContent{"video", false}));
    EXPECT_FALSE(ads.is_showable_ad(platform::AdContent{"banner", true}));

    // Without a scene nothing is shown, and nothing breaks.
    ads.show(*c);
    EXPECT_EQ(t.runtime.local_ads().shown_count(), 0);
    EXPECT_EQ(t.log_lines().back(), "W: Ads: no scene to show the interstitial in");
}

TEST(LocalAds, TheInterstitialCoversTheSceneUntilItsCloseControlIsPressed) {
    TestRuntime t;
    t.runtime.registry().add<AdAsker>("AdAsker");
    t.load(kScene);
    t.runtime.services().ads->initialise("5123456", true);

    Outcome r = play(t,
                     "press /Menu/Ask\n"
                     "press /Menu/Ask\n"  // one at a time
                     "active /AdInterstitial\n"
                     "dump /AdInterstitial AdInterstitial\n"
                     "dump /AdInterstitial/Title TextLabel\n"
                     "dump /AdInterstitial/Close/Label TextLabel\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "1\n"
              "{\"path\":\"/AdInterstitial\",\"name\":\"AdInterstitial\",\"active\":true,\"active_in_tree\":true,"
              "\"type\":\"AdInterstitial\",\"fields\":{\"placement\":\"video\"}}\n"
              "{\"path\":\"/AdInterstitial/Title\",\"name\":\"Title\",\"active\":true,\"active_in_tree\":true,"
              "\"type\":\"TextLabel\",\"fields\":{\"text\":\"Reklamë prove\",\"font_size\":72.0,\"colour\":\"#F9FAFB\","
              "\"align\":\"center\",\"valign\":\"middle\",\"wrap\":false,\"bold\":false}}\n"
              "{\"path\":\"/AdInterstitial/Close/Label\",\"name\":\"Label\",\"active\":true,\"active_in_tree\":true,"
              "\"type\":\"TextLabel\",\"fields\":{\"text\":\"Mbyll\",\"font_size\":48.0,\"colour\":\"#111827\","
              "\"align\":\"center\",\"valign\":\"middle\",\"wrap\":false,\"bold\":false}}\n");

    // Drawn last, over the whole root, and still over it after the screen turns.
    platform::Scene& scene = t.runtime.scene();
    platform::SceneObject& root = scene.root();
    platform::SceneObject* overlay = root.child(root.child_count() - 1);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name(), "AdInterstitial");
    EXPECT_EQ(overlay->rect()->size(), (platform::Vec2{1080, 1920}));
    EXPECT_EQ(overlay->rect()->world_position(), (platform::Vec2{540, 960}));
    t.runtime.services().screen->set_orientation(platform::Orientation::LandscapeRight);
    EXPECT_EQ(overlay->rect()->size(), (platform::Vec2{1920, 1080}));

    int shows = 0;
    for (const auto& line : t.log_lines()) shows += line == "I: Ads: showing a test interstitial (placement video)";
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(t.log_lines().back(), "W: Ads: an interstitial is already showing");

    r = play(t, "press /AdInterstitial/Close\nframes 1\nactive /Menu\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(scene.find<engine::AdInterstitial>(), nullptr);
    EXPECT_EQ(root.child_count(), 1);
    EXPECT_EQ(t.log_lines().back(), "I: Ads: test interstitial closed (placement video)");
    r = play(t, "active /AdInterstitial\n");
    EXPECT_EQ(r.err, "script:1: no object at /AdInterstitial\n");

    // The next chance shows a fresh one.
    r = play(t, "press /Menu/Ask\nactive /AdInterstitial/Close\n");
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(t.runtime.local_ads().shown_count(), 2);
}
