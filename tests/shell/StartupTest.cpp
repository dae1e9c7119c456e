// Start-up of the scene, the remote settings readers, and the notice.
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "engine/RemoteSettingsClient.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "platform/Files.h"
#include "platform/RemoteSettings.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Screen.h"
#include "platform/ui/TextLabel.h"
#include "shell/GameMenagment.h"
#include "shell/Notice.h"
#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

// The inherited constructors let a test start App plainly or with a callback that changes the
// runtime options. open() loads a scene and settles it in one step, so a test that needs files,
// routes or services in place has to prepare them before calling it.
struct App : TestRuntime {
    using TestRuntime::TestRuntime;
    platform::Scene& open(const std::string& json) {
        platform::Scene& s = load(json);
        runtime.settle();
        return s;
    }
    template <class T>
    T& get(const std::string& path) {
        // The lookup result is dereferenced directly, so the path must name an object that carries
        // a T.
        return *at(path).get<T>();
    }
};

// The strings are pasted in without JSON escaping, so they must not hold quotes or backslashes.
// With true and 4 the text ends in "adBool": true, "adInt": 4.
std::string settings(const std::string& android, const std::string& ios, bool ads, int rate) {
    return R"({"urlAndroid": ")" + android + R"(", "urlIOS": ")" + ios + R"(", "adBool": )" + (ads ? "true" : "false") +
           R"(, "adInt": )" + std::to_string(rate) + "}";
}

// The starting values differ from what the tests expect later: adInt 9 is served by no route, and
// "scene value" is no served address. L3 and Q2 start without a config_url, which shows that a
// reader needs no scene value to receive one.
const char* kReaders = R"({"objects": [
  {"name": "L1", "components": [{"type": "PhotoLoad", "config_url": "scene value"}]},
  {"name": "L2", "components": [{"type": "PhotoLoad", "isIOS": true, "config_url": "scene value"}]},
  {"name": "L3", "components": [{"type": "PhotoLoad"}]},
  {"name": "Q1", "components": [{"type": "QuizLoad", "config_url": "scene value"}]},
  {"name": "Q2", "components": [{"type": "QuizLoad"}]},
  {"name": "Ads", "components": [{"type": "AdManager", "adBool": true, "adInt": 9, "text": "/Ads/Label"}],
   "children": [{"name": "Label", "components": [{"type": "TextLabel"}]}]}
]})";

}  // namespace

TEST(GameMenagment, StartUpShowsAndHidesInOrderAndClearsOnlyThePlatformsOwnCache) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "mClearChace on" : "mClearChace off");
        App app;
        // Both files are written before open(), because the clearing under test happens while the
        // scene starts. One lies in the platform's cache folder and the other in the pack folder,
        // so clearing too much would show.
        const fs::path own = app.data / "DownloadCache" / "platform.pack";
        const fs::path ours = app.data / "AssetData" / "Matematike" / "m1.vexa3d";
        write_file(own, std::string("cached by the platform"));
        write_file(ours, std::string("a pack"));
        app.open(std::string(R"({"objects": [
          {"name": "Game", "components": [{"type": "GameMenagment", "notActive": ["/A", "/B"], "Active": ["/B", "/C"],
                                           "mClearChace": )") + (clear ? "true" : "false") + R"(}]},
          {"name": "A"}, {"name": "B"}, {"name": "C", "active": false}]})");

        // /B is in both lists and ends active, which holds only if the hiding is done before the
        // showing. /C starts inactive, so its change is visible as well.
        EXPECT_FALSE(app.at("/A").active_self());
        EXPECT_TRUE(app.at("/B").active_self()) << "listed in both: ends active";
        EXPECT_TRUE(app.at("/C").active_self());
        EXPECT_EQ(app.runtime.services().screen->target_frame_rate(), 60);
        EXPECT_FALSE(app.runtime.services().download_cache->compression());
        EXPECT_EQ(fs::exists(own), !clear);
        // Clearing removes the cached file but leaves the folder, so this holds in both passes.
        EXPECT_TRUE(fs::is_directory(app.data / "DownloadCache"));
        EXPECT_EQ(read_file(ours), "a pack") << "the pack cache is never touched";
        EXPECT_EQ(app.log_lines().back(), "I: hello");

        // Checked before the call too, so that the request found afterwards can only come from
        // Quit().
        EXPECT_FALSE(app.runtime.services().screen->quit_requested());
        app.get<GameMenagment>("/Game").Quit();
        EXPECT_TRUE(app.runtime.services().screen->quit_requested());
    }
}

TEST(StartMenu, SetsTheFrameRateAndNothingElse) {
    App app;
    // Starting from 30 proves that the 60 below was set by StartMenu and was not simply there
    // already.
    app.runtime.services().screen->set_target_frame_rate(30);
    app.open(R"({"objects": [{"name": "Start", "components": [{"type": "StartMenu"}]}]})");
    EXPECT_EQ(app.runtime.services().screen->target_frame_rate(), 60);
    // GameMenagment turns compression off at start-up; here it has to stay on.
    EXPECT_TRUE(app.runtime.services().download_cache->compression());
}

TEST(RemoteSettingsReaders, SixReadersShareOneRequestAndEachHearsEveryCompletion) {
    // Declared before the App so that it is destroyed after it: the server is still there for as
    // long as the runtime may use its address.
    LoopbackServer server;
    server.route("/settings.json", Reply::ok(settings("https://a.example/", "https://i.example/", true, 4)));
    App app([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
    app.open(kReaders);
    // Settling the scene does not deliver the reply, so the scene's own value is still in place;
    // the idle period below lets the completion arrive.
    EXPECT_EQ(app.get<PhotoLoad>("/L1").config_url, "scene value") << "until the first completion";

    app.runtime.idle(600);
    // Six components want the settings, yet the server sees a single request.
    EXPECT_EQ(server.hits("/settings.json"), 1);
    EXPECT_EQ(app.get<PhotoLoad>("/L1").config_url, "https://a.example/");
    // isIOS selects urlIOS. L1 and L3 leave it out and get urlAndroid.
    EXPECT_EQ(app.get<PhotoLoad>("/L2").config_url, "https://i.example/");
    EXPECT_EQ(app.get<PhotoLoad>("/L3").config_url, "https://a.example/");
    EXPECT_EQ(app.get<QuizLoad>("/Q1").config_url, "https://a.example/") << "quizzes always read urlAndroid";
    EXPECT_EQ(app.get<AdManager>("/Ads").adInt, 4);
    EXPECT_TRUE(app.get<AdManager>("/Ads").adBool);
    // The label joins both values, so one string checks adBool and adInt together: true and 4 give
    // "True 4".
    EXPECT_EQ(app.get<platform::TextLabel>("/Ads/Label").text, "True 4");

    // One more fetch, whoever asks for it, reaches all six; past the interval in which the last
    // good document answers, it asks the server again.
    dynamic_cast<engine::RemoteSettingsClient&>(*app.runtime.services().remote).set_reuse_interval({});
    server.route("/settings.json", Reply::ok(settings("https://b.example/", "https://j.example/", false, 2)));
    // Both arguments are empty, so this caller supplies nothing of its own, and still the readers
    // checked below take the new values.
    app.runtime.services().remote->fetch({}, {});
    app.runtime.idle(600);
    EXPECT_EQ(app.get<PhotoLoad>("/L1").config_url, "https://b.example/");
    EXPECT_EQ(app.get<PhotoLoad>("/L2").config_url, "https://j.example/");
    EXPECT_EQ(app.get<PhotoLoad>("/L3").config_url, "https://b.example/");
    EXPECT_EQ(app.get<QuizLoad>("/Q1").config_url, "https://b.example/");
    EXPECT_EQ(app.get<QuizLoad>("/Q2").config_url, "https://b.example/");
    EXPECT_EQ(app.get<platform::TextLabel>("/Ads/Label").text, "False 2");
}

// Two failures are compared: one before any good document, which replaces the scene values with
// defaults, and one after a good document, which keeps that document's values.
TEST(RemoteSettingsReaders, AFailedFetchStoresWhatTheServiceHoldsOrTheDefaults) {
    LoopbackServer server;
    server.route("/settings.json", Reply::with_status(500, "down"));
    App app([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
    app.open(kReaders);
    app.runtime.idle(600);
    EXPECT_EQ(server.hits("/settings.json"), 1);
    // The scene value of L1 and L2 is gone: a failure also counts as a completion and overwrites
    // it with the empty default.
    for (const char* p : {"/L1", "/L2", "/L3"}) EXPECT_EQ(app.get<PhotoLoad>(p).config_url, "") << p;
    EXPECT_EQ(app.get<QuizLoad>("/Q1").config_url, "");
    EXPECT_FALSE(app.get<AdManager>("/Ads").adBool);
    // The scene started with true and 9, so "False 0" shows that both were replaced.
    EXPECT_EQ(app.get<platform::TextLabel>("/Ads/Label").text, "False 0");

    // After a good document, a failed fetch keeps its values.
    dynamic_cast<engine::RemoteSettingsClient&>(*app.runtime.services().remote).set_reuse_interval({});
    server.route("/settings.json", Reply::ok(settings("https://a.example/", "https://i.example/", true, 3)));
    app.runtime.services().remote->fetch({}, {});
    app.runtime.idle(600);
    // The reuse interval is still zero, so the next fetch really reaches this 503 and is not
    // answered from the good document.
    server.route("/settings.json", Reply::with_status(503, "down"));
    app.runtime.services().remote->fetch({}, {});
    app.runtime.idle(600);
    EXPECT_EQ(app.get<PhotoLoad>("/L2").config_url, "https://i.example/");
    // Falling back to the defaults again would give "False 0" here.
    EXPECT_EQ(app.get<platform::TextLabel>("/Ads/Label").text, "True 3");
}

TEST(Notice, ShowsItsTextAndHidesItselfAfterItsTime) {
    App app;
    app.open(R"({"objects": [{"name": "Notice", "active": false, "components": [{"type": "Notice", "seconds": 0.5}],
                              "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]}]})");
    // The object is still inactive at this point; Show() is what activates it.
    auto& notice = app.get<Notice>("/Notice");
    notice.Show("Materiali nuk u hap. Provo përsëri më vonë.");
    EXPECT_TRUE(app.at("/Notice").active_self());
    EXPECT_EQ(app.get<platform::TextLabel>("/Notice/Text").text, "Materiali nuk u hap. Provo përsëri më vonë.");
    // Twenty frames are less than the half second set in the scene, so the notice must still be
    // up.
    for (int k = 0; k < 20; ++k) app.runtime.frame();
    EXPECT_TRUE(app.at("/Notice").active_self());
    notice.Show("Duke u ngarkuar…");  // a new text starts the full time again
    // By the end of this loop forty frames have passed since the first Show(). The last loop shows
    // that forty frames are enough to hide a notice, so it is still up here only because the
    // second Show() restarted the time.
    for (int k = 0; k < 20; ++k) app.runtime.frame();
    EXPECT_TRUE(app.at("/Notice").active_self());
    EXPECT_EQ(app.get<platform::TextLabel>("/Notice/Text").text, "Duke u ngarkuar…");
    for (int k = 0; k < 20; ++k) app.runtime.frame();
    EXPECT_FALSE(app.at("/Notice").active_self());
}
