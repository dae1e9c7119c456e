// The real app against hostile input, one table per kind of input: settings documents from a
// server, scene files, and servers too slow to finish. Each run must end by itself (no signal),
// say what it refused, stay within a stated memory bound and leave its data folder sound.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The headless app on the demo scene takes about 60 MB; a refused input may add its own bytes
// and the parse of what was read, never the blow-up it asked for.
constexpr long kPeakBoundKb = 200 * 1024 * kMemoryBoundFactor;

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// An object nested `depth` levels with many small leaves at the bottom: saved indented, each
// leaf line would carry its depth in spaces, again at every level.
std::string deep_settings(int depth, int leaves) {
    std::string inner = "[";
    for (int i = 0; i < leaves; ++i) inner += (i ? ",[" : "[") + std::to_string(i) + "]";
    inner += "]";
    std::string doc = "{\"adInt\": 4, \"extra\": " + repeated("{\"a\":", depth - 2) + inner +
                      repeated("}", depth - 2) + "}";
    return doc;
}

struct AppRun {
    fs::path dir;
    MeasuredOutcome outcome;
};

AppRun run_app(const std::string& tag, const std::vector<std::string>& extra, const std::string& script) {
    AppRun r;
    r.dir = make_temp_dir(tag);
    write_file(r.dir / "run.script", script);
    std::vector<std::string> argv = {PROVIM_BINARY, "--headless", "--seed", "1", "--data-dir",
                                     (r.dir / "data").string(), "--script", (r.dir / "run.script").string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    r.outcome = run_measured(argv);
    return r;
}

std::uintmax_t folder_bytes(const fs::path& dir) {
    std::uintmax_t total = 0;
    if (!fs::exists(dir)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) total += e.file_size();
    return total;
}

}  // namespace

TEST(HostileInput, SettingsDocumentsFromAServer) {
    LoopbackServer server;
    struct Case {
        const char* name;
        std::string document;
        const char* logged;  // a part of the warning, or "" when the document applies
    };
    const std::vector<Case> cases = {
        {"nested three hundred thousand deep", repeated("[", 300'000), "nested deeper than the limit of 64 levels"},
        {"objects nested past the limit", repeated("{\"a\":", 70) + "1" + repeated("}", 70),
         "nested deeper than the limit of 64 levels"},
        // 60 levels and 6,000 leaves: about 60 KB that an indented save would make gigabytes of.
        {"deep but within the limit", deep_settings(60, 6000), ""},
        {"larger than the cap", "{\"adInt\": 4, \"pad\": \"" + std::string(std::size_t{2} << 20, 'x') + "\"}",
         "larger than the limit of 1 MB"},
        {"not a document", std::string("\x00\xff{[\"", 6), "Remote settings fetch failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/settings.json", LoopbackServer::Reply::ok(c.document));
        AppRun r = run_app("hostile-settings", {"--settings-url", server.url("/settings.json")},
                        "idle\nframes 2\n");
        const MeasuredOutcome& o = r.outcome;
        EXPECT_EQ(o.signal, 0) << o.out;
        EXPECT_EQ(o.code, 0) << o.out;
        EXPECT_LT(o.peak_kb, kPeakBoundKb);
        const fs::path stored = r.dir / "data" / "RemoteSettings.json";
        if (*c.logged) {
            EXPECT_NE(o.out.find(c.logged), std::string::npos) << o.out;
            // A refused document is never stored.
            if (fs::exists(stored)) {
                EXPECT_EQ(read_file(stored).find("\"extra\""), std::string::npos);
            }
        } else {
            EXPECT_EQ(o.out.find("Remote settings fetch failed"), std::string::npos) << o.out;
            ASSERT_TRUE(fs::exists(stored));
            // Stored compactly: about the size of the document itself.
            EXPECT_LT(fs::file_size(stored), c.document.size() + 4096);
        }
        EXPECT_LT(folder_bytes(r.dir / "data"), std::uintmax_t{8} << 20);
        fs::remove_all(r.dir);
    }
}

TEST(HostileInput, SceneFiles) {
    struct Case {
        const char* name;
        std::string scene;
        const char* logged;
    };
    const std::string object_head = "{\"name\":\"o\",\"components\":[],\"children\":[";
    const std::vector<Case> cases = {
        {"arrays nested three hundred thousand deep", repeated("[", 300'000),
         "lists and records nested deeper than 256 levels"},
        {"records nested past the limit", repeated("{\"a\":", 300) + "1" + repeated("}", 300),
         "lists and records nested deeper than 256 levels"},
        {"objects nested past their own limit",
         "{\"objects\":[" + repeated(object_head, 120) + repeated("]}", 120) + "]}", "objects nested deeper than 100"},
        {"larger than the bound", "{\"objects\":[],\"pad\":\"" + std::string(std::size_t{17} << 20, 'x') + "\"}",
         "larger than 16777216 bytes"},
        {"truncated", "{\"objects\":[{\"name\":\"a\"", "provim:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path scene = make_temp_dir("hostile-scene") / "scene.json";
        write_file(scene, c.scene);
        AppRun r = run_app("hostile-scene", {"--scene", scene.string()}, "frames 2\n");
        const MeasuredOutcome& o = r.outcome;
        // Refused with its reason: the app stops cleanly before a window would open.
        EXPECT_EQ(o.signal, 0) << o.out.substr(0, 400);
        EXPECT_EQ(o.code, 1) << o.out.substr(0, 400);
        EXPECT_NE(o.out.find(c.logged), std::string::npos) << o.out.substr(0, 400);
        EXPECT_LT(o.peak_kb, kPeakBoundKb);
        fs::remove_all(r.dir);
        fs::remove_all(scene.parent_path());
    }
}

// A settings server that drips bytes or goes silent: in the windowed app frames never wait for
// it, and closing the app ends its transfers instead of sitting them out. (Headless runs wait
// for background work at every frame on purpose, so their output is the same in every run.)
TEST(HostileInput, ServersTooSlowToFinish) {
    LoopbackServer server;
    LoopbackServer::Reply drip = LoopbackServer::Reply::raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{");
    drip.drip = std::string(200'000, ' ');
    drip.drip_piece = 110;
    drip.drip_every = 100ms;
    server.route("/drip.json", drip);
    server.route("/silent.json", LoopbackServer::Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{", 60s));
    for (const char* path : {"/drip.json", "/silent.json"}) {
        SCOPED_TRACE(path);
        auto t = std::make_unique<TestRuntime>([&](engine::RuntimeOptions& o) {
            o.headless = false;
            o.settings_url = server.url(path);
        });
        engine::SceneLoadError error;
        ASSERT_TRUE(t->runtime.load_scene_text("{\"objects\":[]}", error)) << error.message();
        // Four fetches in flight together: they share one request.
        for (int i = 0; i < 4; ++i) t->runtime.services().remote->fetch({}, {});
        // Frames go on while the server is asked and answers slowly.
        auto until = std::chrono::steady_clock::now() + 5s;
        int frames = 0;
        while ((server.hits(path) < 1 || frames < 120) && std::chrono::steady_clock::now() < until) {
            t->runtime.frame();
            ++frames;
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(server.hits(path), 1);
        EXPECT_TRUE(t->runtime.scheduler().pending());
        auto closing = std::async(std::launch::async, [&] { t.reset(); });
        EXPECT_EQ(closing.wait_for(10s), std::future_status::ready) << "closing waited for the server";
        closing.wait();
    }
}
