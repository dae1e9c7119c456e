// The demo scene built for a content server: the generator's --server-url writes every row's
// address against the server's base URL, leaves no file address, and every row that downloads
// finds its pack on an nginx serving the bundled folder through the shipped config.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "deploy/NginxServer.h"
#include "engine/WebClient.h"
#include "support/PackFixtures.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Every component of the scene's objects, depth first.
void each_component(const json& object, const std::function<void(const json&)>& f) {
    for (const auto& c : object.value("components", json::array())) f(c);
    for (const auto& child : object.value("children", json::array())) each_component(child, f);
}

void each_string(const json& v, const std::function<void(const std::string&)>& f) {
    if (v.is_string()) f(v.get<std::string>());
    if (v.is_array() || v.is_object())
        for (const auto& x : v) each_string(x, f);
}

}  // namespace

TEST(DeployScene, BuiltForAServerItHoldsNoFileAddressAndItsRowsDownloadFromIt) {
    const fs::path manifest_path = PROVIM_DEMO_MANIFEST;
    const fs::path build = manifest_path.parent_path().parent_path();
    const json manifest = json::parse(read_file(manifest_path));

    // The server's folder: a copy of the bundled content folder, as an operator would upload it.
    const fs::path root = make_temp_dir("server-root");
    fs::copy(manifest["folders"]["bundled"].get<std::string>(), root, fs::copy_options::recursive);
    NginxServer nginx(root);
    const std::string base = nginx.url("");

    const fs::path out = make_temp_dir("server-scene");
    const Outcome made = run_program(
        "cd " + quoted(build) + " && python3 " + quoted(fs::path(PROVIM_SOURCE_DIR) / "content/tools/make_demo_scene.py") +
        " --manifest " + quoted(manifest_path) + " --papers " +
        quoted(fs::path(PROVIM_SOURCE_DIR) / "content/authoring/papers.json") + " --out " + quoted(out / "raw.json") +
        " --ops " + quoted(out / "ops.txt") + " --author " + quoted(PROVIM_AUTHOR_BINARY) + " --data-dir " +
        quoted(out / "author-data") + " --save " + quoted(out / "scene.json") + " --server-url " + base +
        " --server-settings " + quoted(root / "remote-settings.json"));
    ASSERT_EQ(made.code, 0) << made.out;
    nginx.share(root / "remote-settings.json");

    const json scene = json::parse(read_file(out / "scene.json"));
    each_string(scene, [](const std::string& s) { EXPECT_NE(s.rfind("file:", 0), 0u) << "a file address is left: " << s; });

    // Every row's address, against the base URL; the lesson and quiz rows' first base URL is it.
    std::vector<std::string> downloads;
    int lessons = 0, quizzes = 0, links = 0;
    for (const auto& o : scene["objects"])
        each_component(o, [&](const json& c) {
            const std::string type = c.value("type", "");
            if (type == "PhotoLoad" || type == "QuizLoad") {
                EXPECT_EQ(c.value("config_url", ""), base) << c.dump();
                downloads.push_back(type == "PhotoLoad" ? base + c.value("Folder", "") + "/" + c.value("Name", "")
                                                        : base + "ushtro/" + c.value("name", ""));
                ++(type == "PhotoLoad" ? lessons : quizzes);
            }
            if (c.contains("mUri")) {
                const std::string uri = c["mUri"].get<std::string>();
                EXPECT_EQ(uri.rfind(base, 0), 0u) << uri;
                ++links;
                if (type == "LocalFiles") downloads.push_back(uri);
            }
        });
    EXPECT_GT(lessons, 0);
    EXPECT_GT(quizzes, 0);
    EXPECT_GT(links, 0);
    EXPECT_GT(downloads.size(), static_cast<std::size_t>(lessons + quizzes)) << "no practice row downloads";

    // The settings document the server serves names the same base URL, and each row's pack is
    // there, whole: the practice row's storage link included.
    TestRuntime t;
    engine::WebClient web(engine::WebOptions{}, t.runtime.scheduler(), t.runtime.log());
    auto wait = [&](auto& op) -> const auto& {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!op.done() && std::chrono::steady_clock::now() < deadline) {
            t.runtime.scheduler().drain(false);
            std::this_thread::sleep_for(5ms);
        }
        if (!op.done()) throw std::runtime_error("the request did not end");
        return op.value();
    };
    auto settings_op = web.get(nginx.url("remote-settings.json"));
    const platform::WebResponse& settings = wait(settings_op);
    ASSERT_FALSE(settings.error_status || settings.network_error) << settings.error;
    const json values = json::parse(std::string(settings.bytes.begin(), settings.bytes.end()));
    EXPECT_EQ(values["urlAndroid"], base);
    EXPECT_EQ(values["urlIOS"], base);

    const fs::path cache = make_temp_dir("server-downloads");
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        SCOPED_TRACE(downloads[i]);
        const auto target = platform::DownloadTarget::beside((cache / (std::to_string(i) + ".vexa3d")).string());
        auto op = web.download(downloads[i], target);
        const platform::DownloadResult& d = wait(op);
        ASSERT_TRUE(d.saved) << d.response.error << d.save_error;
        EXPECT_NE(load_pack(t, target.path), nullptr) << "not a pack";
    }

    // The app itself with that scene and the server's settings document: a student opens a
    // lesson, and in another run the practice test that downloads; both come from the server.
    const std::string start = "press /App/StartScreen/Start\nframes 20\n";
    const std::pair<std::string, fs::path> runs[] = {
        {start + "press /App/Menu/Scroll/List/Lessons\nframes 5\npress /App/Lists/Scroll/Lessons/Subject0/Header\n"
                 "frames 20\npress /App/Lists/Scroll/Lessons/Subject0/A/Body/Card/Rows/mat-A-tetor-2021-1\nidle\n",
         fs::path("mesime") / "mat-A-tetor-2021-1.vexa3d"},
        {start + "press /App/Menu/Scroll/List/Practice\nframes 5\npress /App/Lists/Scroll/Practice/tik-2020-qershor\nidle\n",
         "tik-2020-qershor.vexa3d"},
    };
    const std::size_t before = nginx.requests().size();
    for (const auto& [script, cached] : runs) {
        SCOPED_TRACE(cached.string());
        write_file(out / "open.script", script);
        const Outcome app = run_program(std::string(PROVIM_BINARY) + " --headless --seed 1 --data-dir " +
                                        quoted(out / "app-data") + " --scene " + quoted(out / "scene.json") +
                                        " --settings-url " + nginx.url("remote-settings.json") + " --script " +
                                        quoted(out / "open.script"));
        EXPECT_EQ(app.code, 0) << app.out;
        std::string saved = "I: Success\nI: Saved Data to: " + (out / "app-data" / "AssetData" / cached).string();
        std::replace(saved.begin(), saved.end(), '/', '\\');
        EXPECT_NE(app.out.find(saved), std::string::npos) << saved << "\n" << app.out;
    }
    const auto lines = nginx.requests();
    std::string asked;
    for (std::size_t i = before; i < lines.size(); ++i) asked += lines[i] + "\n";
    for (const char* request : {"\"GET /remote-settings.json HTTP/1.1\" 200", "\"GET /mesime/mat-A-tetor-2021-1 HTTP/1.1\" 200",
                                "\"GET /praktika%2Ftik-2020-qershor?alt=media HTTP/1.1\" 200"})
        EXPECT_NE(asked.find(request), std::string::npos) << request << "\n" << asked;
    for (const fs::path& p : {root, out, cache}) fs::remove_all(p);
}

// A base URL the app could not download from, or one that would glue pack names onto its last
// word, stops the script before it writes anything.
TEST(DeployScene, TheServerUrlMustBeAnHttpBaseUrlTable) {
    const fs::path out = make_temp_dir("server-url");
    for (const char* url : {"file:///srv/provim/", "https://content.example.org/provim", "ftp://content.example.org/",
                            "content.example.org/provim/", "https:///provim/"}) {
        SCOPED_TRACE(url);
        const Outcome made = run_program(
            "python3 " + quoted(fs::path(PROVIM_SOURCE_DIR) / "content/tools/make_demo_scene.py") + " --manifest " +
            quoted(PROVIM_DEMO_MANIFEST) + " --papers " + quoted(fs::path(PROVIM_SOURCE_DIR) / "content/authoring/papers.json") +
            " --out " + quoted(out / "raw.json") + " --server-url '" + url + "'");
        EXPECT_NE(made.code, 0);
        EXPECT_NE(made.out.find("--server-url needs an http or https base URL ending in /"), std::string::npos) << made.out;
        EXPECT_FALSE(fs::exists(out / "raw.json"));
        EXPECT_FALSE(fs::exists(out / "server-settings.json"));
    }
    fs::remove_all(out);
}
