// Ad pacing on the real settings store in a temporary data folder, the real remote settings
// client reading a document from disk, and the real local ad service with its interstitial.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "engine/AdInterstitial.h"
#include "engine/LocalAds.h"
#include "engine/WebClient.h"
#include "platform/Scene.h"
#include "platform/Settings.h"
#include "platform/ui/TextLabel.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Mode = engine::LocalAds::Mode;

namespace {

// A folder of its own for things that must outlive one run: the remote settings document,
// and the data folder when several runs share one.
struct Folder {
    fs::path path = make_temp_dir("ad-pacing");
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Writes the remote settings document; its file URL.
    std::string settings(const std::string& json) const {
        write_file(path / "settings.json", json);
        return engine::WebClient::file_url((path / "settings.json").string());
    }
};

std::string scene(bool dev) {
    return std::string(R"({"objects": [
      {"name": "Ads", "components": [{"type": "AdManager", "adBool": true, "adInt": 1, "dev": )") +
           (dev ? "true" : "false") + R"(, "text": "/Ads/Label"}],
       "children": [{"name": "Label", "components": [{"type": "TextLabel"}]}]}
    ]})";
}

// One run of the app on a scene with one AdManager; its scene values are overridden by the
// settings document once the fetch completes.
struct AdApp : TestRuntime {
    AdApp(const std::string& settings_url, Mode mode, const fs::path& data = {})
        : TestRuntime([&](engine::RuntimeOptions& o) {
              o.settings_url = settings_url;
              o.ads = mode;
              if (!data.empty()) o.data_dir = data.string();
          }) {}

    // Loads the scene, runs its start and waits for the remote settings.
    void open(bool dev = false) {
        load(scene(dev));
        runtime.settle();
        runtime.idle(600);
    }
    AdManager& ads() { return *at("/Ads").get<AdManager>(); }
    int counter() { return runtime.services().settings->get("ad"); }

    // One chance; true when it put an interstitial up, which is then closed from its control.
    bool chance() {
        int before = runtime.local_ads().shown_count();
        ads().Adshower();
        bool shown = runtime.local_ads().shown_count() != before;
        EXPECT_EQ(runtime.scene().find<engine::AdInterstitial>() != nullptr, shown);
        if (shown) {
            Outcome r = play("press /AdInterstitial/Card/Close\nframes 1\n");
            EXPECT_EQ(r.code, 0) << r.err;
        }
        return shown;
    }
    // The calls, from 1, that showed an ad.
    std::vector<int> chances(int calls) {
        std::vector<int> shown;
        for (int i = 1; i <= calls; ++i)
            if (chance()) shown.push_back(i);
        return shown;
    }
    // cAd as dumps show it.
    std::string cAd() {
        Outcome r = play("dump /Ads AdManager\n");
        auto at = r.out.find("\"cAd\":");
        if (at == std::string::npos) return "missing: " + r.out;
        return r.out.substr(at + 6, r.out.find_first_of(",}", at) - at - 6);
    }
    std::vector<std::string> lines_starting(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : log_lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST(AdPacing, EachChanceIsCountedAndShownAsTheCountersTheDrawAndTheServiceAllow) {
    struct Case {
        const char* name;
        const char* settings;
        Mode mode;
        int ad_before;  // -1: a fresh install, nothing stored
        int calls;
        std::vector<int> shown_at;
        int ad_after;
        int cad_after;
        const char* label;
        int warnings;
    };
    const Case cases[] = {
        {"ads off", R"({"adBool": false, "adInt": 1})", Mode::Ready, 20, 3, {}, 20, 0, "False 1", 0},
        {"placement not ready", R"({"adBool": true, "adInt": 1})", Mode::NotReady, 20, 3, {}, 20, 0, "True 1", 0},
        {"no content", R"({"adBool": true, "adInt": 1})", Mode::NoContent, 20, 3, {}, 23, 3, "True 1", 0},
        {"content not showable", R"({"adBool": true, "adInt": 1})", Mode::NotShowable, 20, 3, {}, 23, 3, "True 1", 0},
        {"first chance after the load", R"({"adBool": true, "adInt": 1})", Mode::Ready, 20, 2, {2}, 22, 2, "True 1", 0},
        {"fresh install", R"({"adBool": true, "adInt": 1})", Mode::Ready, -1, 13, {12, 13}, 13, 13, "True 1", 0},
        {"a rate of 0 always draws 0", R"({"adBool": true, "adInt": 0})", Mode::Ready, 20, 3, {2, 3}, 23, 3, "True 0",
         0},
        {"a negative rate", R"({"adBool": true, "adInt": -3})", Mode::Ready, 20, 3, {}, 23, 3, "True -3", 3},
        {"remote settings without the keys", R"({"urlAndroid": "https://a.example/"})", Mode::Ready, 20, 3, {}, 20, 0,
         "False 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder settings;
        AdApp app(settings.settings(c.settings), c.mode);
        app.open();
        EXPECT_EQ(app.at("/Ads/Label").get<platform::TextLabel>()->text, c.label);
        if (c.ad_before >= 0) app.runtime.services().settings->set("ad", c.ad_before);

        EXPECT_EQ(app.chances(c.calls), c.shown_at);
        EXPECT_EQ(app.counter(), c.ad_after);
        EXPECT_EQ(app.cAd(), std::to_string(c.cad_after));
        std::vector<std::string> counted = app.lines_starting("I: CAd: ");
        EXPECT_EQ(counted.size(), static_cast<std::size_t>(c.cad_after));
        if (c.cad_after > 0) {
            // Both lines of the last chance, one after the other, the store's value read back.
            std::vector<std::string> lines = app.log_lines();
            auto last = std::find(lines.rbegin(), lines.rend(), counted.back()).base();
            ASSERT_NE(last, lines.end());
            EXPECT_EQ(*(last - 1), "I: CAd: " + std::to_string(c.cad_after));
            EXPECT_EQ(*last, "I: AD:" + std::to_string(c.ad_after));
        }
        std::vector<std::string> warnings = app.lines_starting("W: ");
        EXPECT_EQ(warnings.size(), static_cast<std::size_t>(c.warnings));
        for (const auto& w : warnings) EXPECT_EQ(w, "W: AdManager.Adshower: adInt is -3; ads are off for the draw");
    }
}

TEST(AdPacing, TheTwelfthChanceOfAFreshInstallShowsTheFirstAdAndBothLinesEndIn12) {
    Folder settings;
    AdApp app(settings.settings(R"({"adBool": true, "adInt": 1})"), Mode::Ready);
    app.open();
    EXPECT_EQ(app.chances(11), std::vector<int>{});
    ASSERT_TRUE(app.chance());
    std::vector<std::string> lines = app.log_lines();
    // The interstitial goes up before the chance is counted; its close comes after.
    auto shown = std::find(lines.begin(), lines.end(), "I: Ads: showing a test interstitial (placement video)");
    ASSERT_NE(shown, lines.end());
    ASSERT_GE(lines.end() - shown, 4);
    EXPECT_EQ(*(shown + 1), "I: CAd: 12");
    EXPECT_EQ(*(shown + 2), "I: AD:12");
    EXPECT_EQ(*(shown + 3), "I: Ads: test interstitial closed (placement video)");
}

TEST(AdPacing, ARateOf4ShowsAboutOneEligibleChanceInFour) {
    Folder settings;
    AdApp app(settings.settings(R"({"adBool": true, "adInt": 4})"), Mode::Ready);
    app.open();
    app.runtime.services().settings->set("ad", 20);
    std::size_t shown = app.chances(401).size();
    // 400 eligible chances; the seeded draw is fixed, the bounds are four deviations wide.
    EXPECT_GT(shown, 65u);
    EXPECT_LT(shown, 135u);
    EXPECT_EQ(app.counter(), 421);
}

TEST(AdPacing, TheDrawLeavesTheSharedGeneratorToTheQuizzes) {
    // Two seeded runs, one with 50 drawn chances: the shared generator, which the quiz draw
    // uses, gives both the same next numbers.
    Folder settings;
    const std::string url = settings.settings(R"({"adBool": true, "adInt": 4})");
    auto next_shared = [&](int chances) {
        AdApp app(url, Mode::Ready);
        app.open();
        app.runtime.services().settings->set("ad", 20);
        (void)app.chances(chances);
        std::vector<int> out;
        for (int k = 0; k < 5; ++k) out.push_back(app.runtime.services().random->shared().range(0, 1000000));
        return out;
    };
    EXPECT_EQ(next_shared(50), next_shared(0));
}

TEST(AdPacing, DevResetsTheCounterAtEveryStartAndEveryLoadHoldsBackItsFirstChance) {
    Folder settings, data;
    const std::string url = settings.settings(R"({"adBool": true, "adInt": 1})");
    {
        AdApp app(url, Mode::Ready, data.path);
        app.open(true);
        EXPECT_EQ(app.chances(12), std::vector<int>{12});
        EXPECT_EQ(app.counter(), 12);
    }
    {
        // The same data folder: the counter starts again from 0.
        AdApp app(url, Mode::Ready, data.path);
        app.open(true);
        EXPECT_EQ(app.counter(), 0);
        EXPECT_EQ(app.chances(11), std::vector<int>{});
        EXPECT_EQ(app.counter(), 11);
    }
    {
        // Without dev the counter persists; a new run and a new load each hold back one chance.
        AdApp app(url, Mode::Ready, data.path);
        app.open(false);
        EXPECT_EQ(app.counter(), 11);
        EXPECT_EQ(app.chances(2), std::vector<int>{2});
        app.open(false);
        EXPECT_EQ(app.cAd(), "0");
        EXPECT_EQ(app.chances(2), std::vector<int>{2});
        EXPECT_EQ(app.counter(), 15);
    }
}

TEST(AdPacing, EveryBranchCanBeTriedFromAScriptRun) {
    Folder dir;
    write_file(dir.path / "scene.json", scene(false));
    write_file(dir.path / "pacing.script", std::string("idle\n"
                                                       "ads\n"
                                                       "settings ad 20\n"
                                                       "call /Ads AdManager.Adshower\n"
                                                       "call /Ads AdManager.Adshower\n"
                                                       "ads ready\n"
                                                       "call /Ads AdManager.Adshower\n"
                                                       "ads\n"
                                                       "press /AdInterstitial/Card/Close\n"
                                                       "frames 1\n"
                                                       "ads not-ready\n"
                                                       "call /Ads AdManager.Adshower\n"
                                                       "ads no-content\n"
                                                       "call /Ads AdManager.Adshower\n"
                                                       "settings ad\n"));
    const std::string base = std::string(PROVIM_BINARY) + " --headless --seed 1 --data-dir " + (dir.path / "data").string() +
                             " --settings-url " + dir.settings(R"({"adBool": true, "adInt": 1})") + " --scene " +
                             (dir.path / "scene.json").string();
    Outcome r = run_program(base + " --ads not-showable --script " + (dir.path / "pacing.script").string());
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "I: Ads: local service initialised (game 4101766, test mode); only test interstitials are shown",
        "I: Ads: from now on the placement video is ready but its content is not a showable ad",
        "not-showable shown=0",
        "I: CAd: 1",
        "I: AD:21",
        "I: CAd: 2",
        "I: AD:22",
        "I: Ads: from now on the placement video is ready with a showable ad",
        "I: Ads: showing a test interstitial (placement video)",
        "I: CAd: 3",
        "I: AD:23",
        "ready shown=1",
        "I: Ads: test interstitial closed (placement video)",
        "I: Ads: from now on the placement video is not ready",
        "I: Ads: from now on the placement video is ready but gives no content",
        "I: CAd: 4",
        "I: AD:24",
        "24",
    };
    // In this order, among the run's other lines.
    std::size_t from = 0;
    for (const std::string& line : expected) {
        std::size_t at = r.out.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing in order: " << line << "\n" << r.out;
        from = at + line.size();
    }
    EXPECT_EQ(r.out.find("W: "), std::string::npos) << r.out;

    Outcome bad = run_program(base + " --ads sometimes");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("provim: --ads needs ready, not-ready, no-content or not-showable"), std::string::npos)
        << bad.out;
}
