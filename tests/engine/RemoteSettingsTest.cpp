// Remote settings: every subscriber hears every completion, failures keep the values, the last
// good document carries over to an offline start, wrong types read as defaults.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>

#include "engine/RemoteSettingsClient.h"
#include "engine/WebClient.h"
#include "packs/PhotoLoad.h"
#include "platform/ui/TextLabel.h"
#include "platform/RemoteSettings.h"
#include "platform/Web.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "shell/RemoteSettingsReader.h"
#include "support/LoopbackServer.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Lessons", "components": [{"type": "Counter"}]},
  {"name": "Quiz", "components": [{"type": "Counter"}]}
]})";

// The tests only compare these addresses as text; nothing is downloaded from them.
const char* kDocument = R"({"urlAndroid": "http://127.0.0.1:9/packs/", "urlIOS": "http://127.0.0.1:9/ios/",
                           "adBool": true, "adInt": 4})";

// What a subscriber saw at each notice: the base URL it read.
struct Listener {
    // One entry per notice, so the length counts completions and an empty string marks a notice at
    // which no value was available.
    std::vector<std::string> heard;

    void attach(platform::RemoteSettings& remote, platform::Component& owner) {
        // The callback holds this Listener and the settings by reference, so both must outlive any
        // completion that can still arrive. The owner passed here is what ties the subscription to
        // a scene object's life.
        remote.subscribe(owner, [this, &remote] { heard.push_back(remote.text("urlAndroid", "")); });
    }
};

// Delivers fetch completions, with or without a scene loaded.
void settle(TestRuntime& t) {
    // The round limit turns a fetch that never completes into a failed expectation in the caller
    // instead of a hung test.
    for (int i = 0; i < 600 && t.runtime.scheduler().pending(); ++i) {
        t.runtime.scheduler().drain(true);
        t.runtime.scheduler().resume_ready();
    }
}

// Every fetch asks the server: for tests that change the document between fetches.
void always_ask(TestRuntime& t) {
    // The cast to a reference throws if the runtime holds another implementation, so a test cannot
    // go on with reuse silently left on. The empty interval leaves no time in which an earlier
    // document could answer a new fetch.
    dynamic_cast<engine::RemoteSettingsClient&>(*t.runtime.services().remote).set_reuse_interval({});
}

// Counts only warning lines, and looks for the key inside its quotes so that a longer key
// containing it does not match.
int warnings_about(TestRuntime& t, const std::string& key) {
    int n = 0;
    for (const auto& l : t.log_lines())
        if (l.rfind("W: ", 0) == 0 && l.find("\"" + key + "\"") != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST(RemoteSettings, EverySubscriberHearsEveryCompletionWhileItsObjectLives) {
    LoopbackServer server;
    server.route("/settings.json", Reply::ok(kDocument));
    TestRuntime t([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
    // The scene has to be loaded before the listeners attach, because their owners are components
    // of its objects.
    t.load(kScene);
    always_ask(t);
    platform::RemoteSettings& remote = *t.runtime.services().remote;

    Listener lessons, quiz;
    lessons.attach(remote, *t.at("/Lessons").get<Counter>());
    quiz.attach(remote, *t.at("/Quiz").get<Counter>());
    EXPECT_EQ(remote.text("urlAndroid", "scene value"), "scene value") << "nothing fetched yet";

    remote.fetch({}, {});  // requested by one of them
    settle(t);
    // Exactly one entry: the notice came once, and the new values were already readable when it
    // did.
    EXPECT_EQ(lessons.heard, std::vector<std::string>{"http://127.0.0.1:9/packs/"});
    EXPECT_EQ(quiz.heard, lessons.heard);
    EXPECT_EQ(remote.integer("adInt", 0), 4);
    EXPECT_TRUE(remote.flag("adBool", false));
    EXPECT_EQ(remote.text("urlIOS", ""), "http://127.0.0.1:9/ios/");

    // Two fetches in flight: one request between them, so one completion, heard once by each.
    remote.fetch({{"user", "ignored"}}, {});
    remote.fetch({}, {{"app", "ignored"}});
    settle(t);
    EXPECT_EQ(lessons.heard.size(), 2u);
    EXPECT_EQ(quiz.heard.size(), 2u);
    // One request for the first fetch and one shared by the pair, although the two calls passed
    // different arguments.
    EXPECT_EQ(server.hits("/settings.json"), 2);

    // A subscriber whose object is being destroyed hears nothing, then or later.
    t.at("/Quiz").destroy();
    // Each fetch is settled before the next, so these two cannot join. They raise the listener
    // that is still alive from 2 notices to 4, while the destroyed object's count stays at 2.
    remote.fetch({}, {});
    settle(t);
    remote.fetch({}, {});
    settle(t);
    EXPECT_EQ(lessons.heard.size(), 4u);
    EXPECT_EQ(quiz.heard.size(), 2u);
    EXPECT_EQ(server.hits("/settings.json"), 4);
}

// Walks one client through a failure with nothing stored, a good fetch, then four different
// failures. Each step must notify the listener, and only the good one may change what it reads.
TEST(RemoteSettings, FailedFetchStillNotifiesAndKeepsThePreviousValues) {
    LoopbackServer server;
    server.route("/settings.json", Reply::with_status(500, "down"));
    TestRuntime t([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
    t.load(kScene);
    always_ask(t);
    platform::RemoteSettings& remote = *t.runtime.services().remote;
    Listener lessons;
    lessons.attach(remote, *t.at("/Lessons").get<Counter>());

    remote.fetch({}, {});
    settle(t);
    EXPECT_EQ(lessons.heard, std::vector<std::string>{""}) << "the default, as nothing was ever fetched";

    server.route("/settings.json", Reply::ok(kDocument));
    remote.fetch({}, {});
    settle(t);

    // Failures of every kind after a good fetch: the values stay.
    const Reply oversized = Reply::ok("{\"pad\": \"" + std::string(std::size_t{2} << 20, 'x') + "\"}");
    // The four fail at different points: an error status, a body that does not parse, valid JSON
    // that is not an object, and a body whose 2 MB of padding passes the 1 MB limit.
    for (Reply bad : {Reply::with_status(404, "gone"), Reply::ok("{not json"), Reply::ok("[1, 2]"), oversized}) {
        server.route("/settings.json", bad);
        remote.fetch({}, {});
        settle(t);
    }
    const std::string packs = "http://127.0.0.1:9/packs/";
    // Six notices for six fetches: the default from the first failure, the address from the good
    // fetch, then the same address again after each of the four bad replies.
    EXPECT_EQ(lessons.heard, (std::vector<std::string>{"", packs, packs, packs, packs, packs}));
    EXPECT_EQ(remote.integer("adInt", 0), 4);
    int failures = 0, too_large = 0;
    for (const auto& l : t.log_lines()) {
        if (l.find("Remote settings fetch failed") != std::string::npos) ++failures;
        if (l.find("larger than the limit of 1 MB") != std::string::npos) ++too_large;
    }
    // The 500 at the start plus the four bad replies; the good fetch logs no failure.
    EXPECT_EQ(failures, 5);
    EXPECT_GE(too_large, 1);
}

// Runs several runtimes in turn on one data folder, so whatever a later one knows without a server
// can only have come from the stored record.
TEST(RemoteSettings, OfflineStartReadsWhatTheLastRunFetched) {
    fs::path data = make_temp_dir("remote-data");
    std::string address;
    {
        // Server and first runtime both end with this block, the runtime first. Only the address
        // string outlives them, which lets the later runs use the same settings address with
        // nobody answering.
        LoopbackServer server;
        server.route("/settings.json?key=s3cret", Reply::ok(kDocument));
        address = server.url("/settings.json?key=s3cret");
        TestRuntime first([&](engine::RuntimeOptions& o) {
            o.settings_url = address;
            o.data_dir = data.string();
        });
        first.runtime.services().remote->fetch({}, {});
        settle(first);
    }
    // The record has to name its source so a later run can tell whether it applies, but the query
    // may carry a key and must not be written with it.
    EXPECT_EQ(read_file(data / "RemoteSettings.json").find("s3cret"), std::string::npos)
        << "the address's query stays off the disk";

    // The server is gone now: the second run is offline.
    auto offline = [&](engine::RuntimeOptions& o) {
        o.settings_url = address;
        o.data_dir = data.string();
    };
    TestRuntime second(offline);
    second.load(kScene);
    platform::RemoteSettings& remote = *second.runtime.services().remote;
    // Read before any fetch, so the value comes from the record loaded at start.
    EXPECT_EQ(remote.text("urlAndroid", ""), "http://127.0.0.1:9/packs/");

    Listener lessons;
    lessons.attach(remote, *second.at("/Lessons").get<Counter>());
    remote.fetch({}, {});
    settle(second);
    // The offline fetch fails, yet it still completes and the subscriber reads the stored value,
    // not the default.
    EXPECT_EQ(lessons.heard, std::vector<std::string>{"http://127.0.0.1:9/packs/"});
    EXPECT_EQ(remote.integer("adInt", 0), 4);

    // A run configured with another document (here the bundled one) does not take these values.
    {
        // No settings address is set here, only the shared data folder, so the record is present
        // but its source does not match.
        TestRuntime bundled([&](engine::RuntimeOptions& o) { o.data_dir = data.string(); });
        EXPECT_EQ(bundled.runtime.services().remote->text("urlAndroid", "none"), "none");
    }

    // A damaged stored document is reported and ignored; the start goes on with defaults.
    for (const char* damaged : {"{\"urlAndroid\": ", "{\"urlAndroid\": \"http://x/\"}"}) {
        write_file(data / "RemoteSettings.json", std::string(damaged));
        TestRuntime third(offline);
        EXPECT_EQ(third.runtime.services().remote->text("urlAndroid", "none"), "none");
        int reported = 0;
        for (const auto& l : third.log_lines())
            reported += l.rfind("W: The stored remote settings are ", 0) == 0;
        // One report per start, made while the runtime is constructed, since nothing is fetched
        // here.
        EXPECT_EQ(reported, 1) << damaged;
    }
    fs::remove_all(data);
}

// Covers values of the wrong JSON type, an integer out of range, a negative one that is fine, and
// a missing key. The first two kinds give the caller's default and a warning; a missing key gives
// the default silently.
TEST(RemoteSettings, WrongTypesReadAsDefaultsWithOneWarningEach) {
    LoopbackServer server;
    server.route("/settings.json",
                 Reply::ok(R"({"urlAndroid": 7, "adBool": 1, "adInt": "four", "big": 4294967296, "neg": -3})"));
    TestRuntime t([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
    platform::RemoteSettings& remote = *t.runtime.services().remote;
    remote.fetch({}, {});
    settle(t);

    // The second pass repeats every read, so the counts below show that a warning belongs to the
    // key and not to each call.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(remote.text("urlAndroid", "d"), "d");
        // A 1 taken as true would give the same result as the default, so it is the warning count
        // below that shows the value was refused.
        EXPECT_TRUE(remote.flag("adBool", true));
        EXPECT_EQ(remote.integer("adInt", 9), 9);
        // 4294967296 is 2^32, too large for a 32-bit int; cutting it down to its low bits would
        // give 0, not the default 9.
        EXPECT_EQ(remote.integer("big", 9), 9);
        EXPECT_EQ(remote.integer("neg", 9), -3);
        EXPECT_EQ(remote.integer("absent", 9), 9);
    }
    for (const char* key : {"urlAndroid", "adBool", "adInt", "big"}) EXPECT_EQ(warnings_about(t, key), 1) << key;
    EXPECT_EQ(warnings_about(t, "neg"), 0);
    EXPECT_EQ(warnings_about(t, "absent"), 0);
}

TEST(RemoteSettings, BundledDocumentByDefault) {
    TestRuntime t;  // no settings address: the bundled offline document
    platform::RemoteSettings& remote = *t.runtime.services().remote;
    remote.fetch({}, {});
    settle(t);
    const std::string base = remote.text("urlAndroid", "");
    // rfind with position 0 tests for a prefix: it returns 0 only if the text starts with it.
    EXPECT_EQ(base.rfind("file://", 0), 0u) << base;
    EXPECT_EQ(base, remote.text("urlIOS", ""));
    EXPECT_TRUE(remote.flag("adBool", false));
    EXPECT_EQ(remote.integer("adInt", 0), 4);

    // Its base URL is a file URL, so the web client reads bundled content.
    write_file(t.data / "probe.bin", std::string("bundled"));
    auto op = t.runtime.services().web->get(engine::WebClient::file_url((t.data / "probe.bin").string()));
    // Drains only until this one operation is done, with a limit so that a stuck read fails the
    // assertion that follows.
    for (int i = 0; i < 100 && !op.done(); ++i) t.runtime.scheduler().drain(true);
    ASSERT_TRUE(op.done());
    EXPECT_FALSE(op.value().network_error) << op.value().error;
}

// Serves a document over the network whose base URL is a file address. Reading the setting works
// either way; whether the web client then opens the file depends on the runtime's option.
TEST(RemoteSettings, ANetworkDocumentCannotPointDownloadsAtLocalFiles) {
    LoopbackServer server;
    fs::path local = make_temp_dir("local-packs");
    // The file really exists, so the refused case cannot pass merely because there was nothing to
    // read.
    write_file(local / "Mat" / "ushtrime1", std::string("local pack"));
    const std::string base = engine::WebClient::file_url(local.string()) + "/";
    server.route("/settings.json", Reply::ok("{\"urlAndroid\": \"" + base + "\"}"));

    struct Case {
        const char* name;
        bool allow_file_urls;
        bool reads_local_file;
    };
    for (const Case& c : {Case{"network document", false, false}, Case{"--allow-file-urls", true, true}}) {
        SCOPED_TRACE(c.name);
        TestRuntime t([&](engine::RuntimeOptions& o) {
            o.settings_url = server.url("/settings.json");
            o.allow_file_urls = c.allow_file_urls;
        });
        platform::RemoteSettings& remote = *t.runtime.services().remote;
        remote.fetch({}, {});
        settle(t);
        // The setting itself is handed over unchanged, which shows that the refusal happens at the
        // download and not when the document is taken.
        ASSERT_EQ(remote.text("urlAndroid", ""), base);

        auto op = t.runtime.services().web->get(remote.text("urlAndroid", "") + "Mat/ushtrime1");
        settle(t);
        ASSERT_TRUE(op.done());
        const platform::WebResponse& r = op.value();
        EXPECT_EQ(r.network_error, !c.reads_local_file) << r.error;
        // A refused read must also deliver no bytes, not just set the error flag.
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.reads_local_file ? "local pack" : "");
        if (!c.reads_local_file) {
            EXPECT_NE(r.error.find("File addresses are not allowed"), std::string::npos) << r.error;
        }
    }
    fs::remove_all(local);
}

namespace {

std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// A settings document whose "deep" value sits `levels` levels down (the document is level 1).
std::string nested_document(std::size_t levels) {
    return R"({"urlAndroid": "http://127.0.0.1:9/other/", "deep": )" + repeat(R"({"a": )", levels - 2) + "[1]" +
           repeat("}", levels - 2) + "}";
}

}  // namespace

TEST(RemoteSettings, DocumentsNestedPastTheLimitAreRefusedAndThePreviousValuesStay) {
    fs::path data = make_temp_dir("remote-deep");
    LoopbackServer server;
    server.route("/settings.json", Reply::ok(kDocument));
    auto options = [&](engine::RuntimeOptions& o) {
        o.settings_url = server.url("/settings.json");
        o.data_dir = data.string();
    };
    // Built from the engine's constant, as the cases are, so the test follows when the limit
    // changes.
    const std::string limit = "nested deeper than the limit of " + std::to_string(engine::max_remote_settings_depth);
    const std::string packs = "http://127.0.0.1:9/packs/";
    struct Case {
        const char* what;
        std::string document;
        bool taken;
    };
    // The first two cases sit on either side of the limit. The last two are deep enough that a
    // parser recursing once per level could run out of stack before it refused them.
    const std::vector<Case> cases = {
        {"at the limit", nested_document(engine::max_remote_settings_depth), true},
        {"one level past it", nested_document(engine::max_remote_settings_depth + 1), false},
        {"arrays a hundred thousand deep", R"({"deep": )" + repeat("[", 100000) + repeat("]", 100000) + "}", false},
        {"objects a hundred thousand deep", nested_document(100000), false},
    };
    for (const auto& c : cases) {
        TestRuntime t(options);
        always_ask(t);
        platform::RemoteSettings& remote = *t.runtime.services().remote;
        // Each case begins with a good fetch, because the data folder is shared: after the first
        // case the record holds the nested document, and this puts the known one back.
        server.route("/settings.json", Reply::ok(kDocument));
        remote.fetch({}, {});
        settle(t);
        // Taken after the good fetch and before the bad one, so the comparison below shows that a
        // refused document does not touch the disk.
        const std::string stored = read_file(data / "RemoteSettings.json");
        server.route("/settings.json", Reply::ok(c.document));
        remote.fetch({}, {});
        settle(t);
        int refused = 0;
        for (const auto& l : t.log_lines())
            refused += l.rfind("W: Remote settings fetch failed, the previous values stay: ", 0) == 0 &&
                       l.find(limit) != std::string::npos;
        EXPECT_EQ(refused, c.taken ? 0 : 1) << c.what;
        EXPECT_EQ(remote.text("urlAndroid", ""), c.taken ? "http://127.0.0.1:9/other/" : packs) << c.what;
        // A document that is taken replaces the whole set of values. The nested one has no adInt,
        // so the read falls back to 0 and does not keep the earlier 4.
        EXPECT_EQ(remote.integer("adInt", 0), c.taken ? 0 : 4) << c.what;
        if (!c.taken) {
            EXPECT_EQ(read_file(data / "RemoteSettings.json"), stored) << c.what << ": the record stays";
        }
    }

    // A stored record nested past the limit is ignored at start with one warning.
    write_file(data / "RemoteSettings.json",
               R"({"source": ")" + server.url("/settings.json") + R"(", "values": )" +
                   nested_document(engine::max_remote_settings_depth + 1) + "}");
    // The record names this run's own address as its source, so a mismatch cannot be why it is
    // ignored. Nothing is fetched here either, which leaves the depth as the only ground.
    TestRuntime offline(options);
    EXPECT_EQ(offline.runtime.services().remote->text("urlAndroid", "none"), "none");
    int reported = 0;
    for (const auto& l : offline.log_lines())
        reported += l.rfind("W: The stored remote settings are nested deeper than the limit of", 0) == 0;
    EXPECT_EQ(reported, 1);

    // So is one past the size bound, however shallow.
    write_file(data / "RemoteSettings.json",
               R"({"source": ")" + server.url("/settings.json") + R"(", "values": {"pad": ")" +
                   std::string(engine::max_stored_settings_bytes, 'x') + "\"}}");
    // The padding alone is as long as the limit, so the braces, keys and source around it push the
    // file past the bound.
    TestRuntime large(options);
    EXPECT_EQ(large.runtime.services().remote->text("urlAndroid", "none"), "none");
    reported = 0;
    for (const auto& l : large.log_lines())
        reported += l.rfind("W: The stored remote settings are larger than the limit of " +
                                std::to_string(engine::max_stored_settings_bytes) + " bytes",
                            0) == 0;
    EXPECT_EQ(reported, 1);
    fs::remove_all(data);
}

// Follows one record through three starts: written first, left alone when the same document comes
// again, and replaced when the document differs. File size shows the format and the modification
// time shows the writes.
TEST(RemoteSettings, TheStoredDocumentIsCompactAndWrittenOnlyWhenItChanges) {
    // About 60 KB, compact: many values, each nested fifty levels down.
    std::string document = "{";
    // An entry is about 307 bytes, 250 of them the fifty openings, so the loop stops after 195
    // entries at a little over 60000 bytes. The comma after each entry lets adInt close the
    // object.
    for (int i = 0; document.size() < 60000; ++i)
        document += "\"k" + std::to_string(i) + "\":" + repeat("{\"a\":", 50) + "1" + repeat("}", 50) + ",";
    document += "\"adInt\":7}";
    fs::path data = make_temp_dir("remote-compact");
    LoopbackServer server;
    server.route("/settings.json", Reply::ok(document));
    auto options = [&](engine::RuntimeOptions& o) {
        o.settings_url = server.url("/settings.json");
        o.data_dir = data.string();
    };
    const fs::path stored = data / "RemoteSettings.json";
    {
        TestRuntime t(options);
        t.runtime.services().remote->fetch({}, {});
        settle(t);
        EXPECT_EQ(t.runtime.services().remote->integer("adInt", 0), 7);
    }
    ASSERT_TRUE(fs::exists(stored));
    // The record adds its source and nothing per level.
    EXPECT_LE(fs::file_size(stored), document.size() + 200) << "no indentation level by level";
    // The lower bound shows that the whole document was stored, so the small size is not the
    // result of something left out.
    EXPECT_GE(fs::file_size(stored), document.size());

    // The same document again, at another start: the record is left as it is.
    const auto long_ago = fs::last_write_time(stored) - std::chrono::hours(24);
    // Moved a day back so that a rewrite shows in the time even on a file system with coarse
    // timestamps.
    fs::last_write_time(stored, long_ago);
    {
        TestRuntime t(options);
        EXPECT_EQ(t.runtime.services().remote->integer("adInt", 0), 7) << "read back from the compact record";
        // The previous line already read the stored values, so this fetch brings in a document
        // equal to the one in memory, the case in which no write may follow.
        t.runtime.services().remote->fetch({}, {});
        settle(t);
    }
    EXPECT_EQ(fs::last_write_time(stored), long_ago);

    // A changed one is written.
    server.route("/settings.json", Reply::ok(R"({"adInt": 8})"));
    {
        TestRuntime t(options);
        t.runtime.services().remote->fetch({}, {});
        settle(t);
    }
    EXPECT_NE(fs::last_write_time(stored), long_ago);
    // There is no space after the colon: this matches the compact form in which the record is
    // written.
    EXPECT_NE(read_file(stored).find("\"adInt\":8"), std::string::npos);
    fs::remove_all(data);
}

namespace {

// Watches one file name in a folder: how often it was opened, and how often a file was renamed
// onto it (each atomic write is one).
class FileWatch {
public:
    // Counting starts here: events from before the watch exists are not seen, so it must be built
    // before the first runtime whose file use is to be counted.
    FileWatch(const fs::path& folder, std::string name) : name_(std::move(name)) {
        // Non-blocking, so that take() can read until the queue is empty and return instead of
        // waiting for another event.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The folder is watched and not the file, because the file does not exist at the first
        // start and each rename puts a new one in its place.
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO);
    }
    ~FileWatch() {
        // Closing the descriptor also removes the watch.
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    struct Counts {
        int opened = 0;
        int replaced = 0;
    };
    // The events since the last call.
    Counts take() {
        Counts c;
        // Room for 64 events with the longest file name. The alignment is needed because the bytes
        // are read in place as inotify_event structures.
        alignas(inotify_event) char buf[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        // Each read returns whole events. With the queue empty it returns -1, which ends the loop.
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // Events about the folder itself carry no name, and other files in it, such as one
                // written before being renamed, have a different one; both are skipped.
                if (e->len > 0 && name_ == e->name) {
                    c.opened += (e->mask & IN_OPEN) != 0;
                    c.replaced += (e->mask & IN_MOVED_TO) != 0;
                }
                // Events vary in length: len counts the name together with its padding, so this
                // lands on the start of the next one.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return c;
    }

private:
    int fd_ = -1;
    std::string name_;
};

}  // namespace

// A start whose rows each ask for the settings: one request, the stored record read once (at
// construction) and written at most once, and every row hears the one shared completion once.
TEST(RemoteSettings, FetchesOfOneStartShareOneRequestOneReadAndAtMostOneSave) {
    constexpr int kRows = 40;
    fs::path data = make_temp_dir("remote-join");
    LoopbackServer server;
    server.route("/settings.json", Reply::ok(kDocument));
    auto options = [&](engine::RuntimeOptions& o) {
        o.settings_url = server.url("/settings.json");
        o.data_dir = data.string();
    };
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < kRows; ++i) scene += std::string(i ? "," : "") + R"({"name": "R)" + std::to_string(i) + R"(", "components": [{"type": "Counter"}]})";
    scene += "]}";

    struct Case {
        const char* what;
        const char* document;
        int opened;    // reads of the stored record in the start
        int replaced;  // writes of it
    };
    // The order matters, as each case starts from the record its predecessor left: none, then one
    // equal to the served document, then one that differs from it.
    const Case cases[] = {
        {"first start: nothing stored", kDocument, 0, 1},
        {"the same document again", kDocument, 1, 0},
        {"a changed document", R"({"urlAndroid": "http://127.0.0.1:9/new/"})", 1, 1},
    };
    FileWatch watch(data, "RemoteSettings.json");
    ASSERT_TRUE(watch.ok());
    // The server counts hits across all cases, so the expected number is a running total that
    // grows by one per start.
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.route("/settings.json", Reply::ok(c.document));
        TestRuntime t(options);
        t.load(scene);
        // Sized up front: the callbacks index into it by row, and the separate lists show a row
        // that was missed or notified twice.
        std::vector<std::vector<std::string>> heard(kRows);
        platform::RemoteSettings& remote = *t.runtime.services().remote;
        for (int i = 0; i < kRows; ++i) {
            auto& row = *t.at("/R" + std::to_string(i)).get<Counter>();
            // All forty rows subscribe and ask before settle runs, so their fetches are in flight
            // together and can share one request.
            subscribe_and_fetch(row, [&heard, &remote, i] { heard[i].push_back(remote.text("urlAndroid", "")); });
        }
        settle(t);
        EXPECT_EQ(server.hits("/settings.json"), ++requests);
        const std::string url = remote.text("urlAndroid", "");
        for (int i = 0; i < kRows; ++i)
            EXPECT_EQ(heard[i], std::vector<std::string>{url}) << "row " << i;
        // take() empties the queue, so each case counts only its own events. Opening the record
        // from the test inside this loop would be counted as well, which is why it is read only
        // after the last case.
        FileWatch::Counts counts = watch.take();
        EXPECT_EQ(counts.opened, c.opened);
        EXPECT_EQ(counts.replaced, c.replaced);
    }
    EXPECT_NE(read_file(data / "RemoteSettings.json").find("/new/"), std::string::npos);
    fs::remove_all(data);
}

// Nine menu rows at one start, and a reader that starts only once its panel is shown, after the
// first document arrived: one request between them, every reader hears both completions, and a
// value of the wrong type warns once however often it is read. Past the reuse interval the next
// fetch asks again, and its document warns once more.
TEST(RemoteSettings, AStartOfNineRowsMakesOneRequestAndAWrongTypeWarnsOncePerFetch) {
    LoopbackServer server;
    server.route("/settings.json",
                 Reply::ok(R"({"urlAndroid": 7, "urlIOS": "https://i.example/", "adBool": true, "adInt": 4})"));
    TestRuntime t([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
    std::string rows;
    for (int i = 1; i <= 5; ++i)
        rows += R"({"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "PhotoLoad", "isIOS": )" +
                (i == 2 ? "true" : "false") + "}]},";
    // Five L rows and four Q rows make the nine. Only L2 is marked as iOS, so it alone among the L
    // rows should read urlIOS.
    for (int i = 1; i <= 4; ++i) rows += R"({"name": "Q)" + std::to_string(i) + R"(", "components": [{"type": "QuizLoad"}]},)";
    t.load(R"({"objects": [)" + rows + R"(
      {"name": "Probe", "components": [{"type": "Counter"}]},
      {"name": "Later", "active": false, "children": [
        {"name": "Ads", "components": [{"type": "AdManager", "text": "/Later/Ads/Label"}],
         "children": [{"name": "Label", "components": [{"type": "TextLabel"}]}]}]}]})");
    platform::RemoteSettings& remote = *t.runtime.services().remote;
    int notices = 0;
    // Probe is a plain subscriber that never fetches, so it counts completions without adding
    // requests.
    remote.subscribe(*t.at("/Probe").get<Counter>(), [&notices] { ++notices; });

    t.runtime.settle();
    t.runtime.idle(600);
    EXPECT_EQ(server.hits("/settings.json"), 1);
    EXPECT_EQ(notices, 1);

    // Activating the object starts its AdManager, whose fetch falls within the reuse interval of
    // the document that has just arrived.
    t.at("/Later").set_active(true);
    t.runtime.settle();
    t.runtime.idle(600);
    EXPECT_EQ(server.hits("/settings.json"), 1) << "answered from the document that just arrived";
    EXPECT_EQ(notices, 2) << "the answer still completes";
    EXPECT_EQ(t.at("/L2").get<PhotoLoad>()->config_url, "https://i.example/");
    // L1 reads urlAndroid, which holds the number 7 here, so it ends up with the empty default.
    EXPECT_EQ(t.at("/L1").get<PhotoLoad>()->config_url, "");
    // The label joins adBool and adInt, which shows that the late reader got its values without a
    // second request.
    EXPECT_EQ(t.at("/Later/Ads/Label").get<platform::TextLabel>()->text, "True 4");
    EXPECT_EQ(warnings_about(t, "urlAndroid"), 1);
    int settings_warnings = 0;
    for (const auto& w : t.warnings()) settings_warnings += w.rfind("W: Remote setting ", 0) == 0;
    // Counts warnings for all settings, so it also rules out one for a key that the check above
    // does not name.
    EXPECT_EQ(settings_warnings, 1);

    // Dropping the reuse interval stands in for waiting until it has passed.
    always_ask(t);
    remote.fetch({}, {});
    t.runtime.idle(600);
    EXPECT_EQ(server.hits("/settings.json"), 2);
    EXPECT_EQ(notices, 3);
    // The total over both documents: one warning for each, not one for each row.
    EXPECT_EQ(warnings_about(t, "urlAndroid"), 2) << "a new document, read again by nine rows";
}

// Only a good document answers later fetches: after a failure the next fetch asks again.
TEST(RemoteSettings, AFailedFetchIsNotReused) {
    LoopbackServer server;
    server.route("/settings.json", Reply::with_status(503, "busy"));
    // The reuse interval keeps its default here. With always_ask the second request would prove
    // nothing, since every fetch would go out anyway.
    TestRuntime t([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
    t.load(kScene);
    platform::RemoteSettings& remote = *t.runtime.services().remote;
    Listener lessons;
    lessons.attach(remote, *t.at("/Lessons").get<Counter>());
    EXPECT_FALSE(remote.has_document());

    remote.fetch({}, {});
    settle(t);
    server.route("/settings.json", Reply::ok(kDocument));
    remote.fetch({}, {});
    settle(t);
    // The failed reply did not count as an answer, so the second fetch went to the server inside
    // the interval.
    EXPECT_EQ(server.hits("/settings.json"), 2);
    EXPECT_TRUE(remote.has_document());

    server.route("/settings.json", Reply::ok(R"({"urlAndroid": "http://127.0.0.1:9/changed/"})"));
    remote.fetch({}, {});
    settle(t);
    // Still 2: the good document answers the third fetch, and the changed one on the server is not
    // seen yet.
    EXPECT_EQ(server.hits("/settings.json"), 2);
    // Three fetches, three notices: the failure reads the default, and the reused answer notifies
    // with the unchanged address.
    EXPECT_EQ(lessons.heard, (std::vector<std::string>{"", "http://127.0.0.1:9/packs/", "http://127.0.0.1:9/packs/"}));
}
