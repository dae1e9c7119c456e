// The web client against a real HTTP server on loopback: answers, server errors, broken and
// stalled transfers, the byte cap, the file-URL policy and addresses that reach no server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "engine/WebClient.h"
#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using namespace std::chrono_literals;
using Reply = LoopbackServer::Reply;

namespace {


// The caller writes the whole answer, status line and headers included, so a route can declare a
// length it does not send or end a chunked body early. Only the stall routes pass a hold.
Reply raw(std::string data, std::chrono::milliseconds hold = 0ms) { return Reply::raw(std::move(data), hold); }

// One request and the answer it must get. A network error and an error status are separate
// outcomes, and no row sets both: a 404 is a completed exchange whose body is kept, while a cut
// transfer is a network error that keeps status 200 and gives up its bytes. Status 0 stands where
// no HTTP answer came, file addresses included.
struct Case {
    const char* name;
    // Called when the request is made, not when the table is built.
    std::function<std::string()> url;
    bool file_urls_allowed;
    bool network_error;
    bool error_status;
    long status;
    const char* error_part;                 // "" for success
    // An empty string demands an empty body; std::nullopt would skip the check. The failed
    // transfers use the empty string, so the pieces that did arrive must not be handed out as a
    // body.
    std::optional<std::string> bytes;       // the body expected, when one is
};

}  // namespace

// Two clients that differ only in the file-URL policy run every row at the same time. The test
// thread drains the scheduler until all operations are done, then compares each answer with its
// row by index.
TEST(WebClient, AnswersFailuresAndPolicyTable) {
    TestRuntime t;
    LoopbackServer server;
    auto files = make_temp_dir("web-files");
    // The space in the name makes escaping matter: the redirect below spells it %20, and
    // file_url() must produce an address that leads back to this file.
    write_file(files / "pack one.bin", std::string("local pack"));

    const std::string body(3000, 'p');
    server.route("/pack", Reply::ok(body));
    server.route("/missing", Reply::with_status(404, "not here"));
    server.route("/broken", Reply::with_status(500, "oops"));
    // Chunked body cut inside its second chunk.
    server.route("/cut-chunked",
                 raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                     "5\r\nhello\r\n10\r\nonly-six"));
    // Declares 100 bytes and sends 50, hence "50 bytes remaining" in the expected error. The token
    // in the query is there for the log check at the end.
    server.route("/short?alt=media&token=s3cret",
                 raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + std::string(50, 'x')));
    // Five of 10,000 declared bytes, then an 8 s hold. The one-second low-speed limit set below
    // has to end this request well before the hold is over.
    server.route("/stall", raw("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\nfirst", 8s));
    // Larger than the client's reading blocks, in a pattern that shows a misplaced piece.
    std::string unsized(std::size_t{2} << 20 | 12345, '\0');
    // 251 divides no power of two, so a piece that lands a whole block away shows up: offset 1 MiB
    // holds 1048576 % 251 = 149, not 0. The size is 2 MiB + 12,345 = 2,109,497 bytes, below the 4
    // MiB cap, and ends off any block boundary.
    for (std::size_t i = 0; i < unsized.size(); ++i) unsized[i] = static_cast<char>(i % 251);
    server.route("/unsized", raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + unsized));
    // 5 MiB against a cap of 4 MiB. The sized route can be judged by its declared length, the
    // unsized one only by counting what arrives.
    const std::string huge(std::size_t{5} << 20, 'h');
    server.route("/huge-unsized", raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + huge));
    server.route("/huge-sized", Reply::ok(huge));
    // Requested through the client that allows file addresses, so the refusal comes from the
    // redirect and not from the general policy. The target exists, and following it would return
    // "local pack" instead of the expected error.
    server.route("/to-file", raw("HTTP/1.1 302 Found\r\nLocation: file://" + (files / "pack%20one.bin").string() +
                                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));

    engine::WebOptions options;
    options.max_bytes = std::size_t{4} << 20;
    options.connect_timeout_ms = 2000;
    options.low_speed_bytes = 1024;
    options.low_speed_seconds = 1;
    // The same options object serves both clients and changes between the two constructions. The
    // "file URL refused" row passes only if the first client keeps the policy it was built with.
    options.allow_file_urls = false;
    engine::WebClient refusing(options, t.runtime.scheduler(), t.runtime.log());
    options.allow_file_urls = true;
    engine::WebClient allowing(options, t.runtime.scheduler(), t.runtime.log());

    const std::string file_url = engine::WebClient::file_url((files / "pack one.bin").string());
    const int dead_port = unused_loopback_port();
    // The inner lambda keeps the path pointer by value and the server by reference; the paths are
    // string literals, so the pointers stay valid for as long as the table does.
    auto at = [&](const char* path) { return [&server, path] { return server.url(path); }; };

    // The three flags read: file URLs allowed, network error, error status. The 404 row is thus
    // false, false, true: asked through the refusing client, transferred whole, answered with an
    // error status.
    const std::vector<Case> cases = {
        {"200 with a body", at("/pack"), false, false, false, 200, "", body},
        {"200 without Content-Length", at("/unsized"), false, false, false, 200, "", unsized},
        {"404", at("/missing"), false, false, true, 404, "404", std::string("not here")},
        {"500", at("/broken"), false, false, true, 500, "500", std::string("oops")},
        {"closed mid-body", at("/cut-chunked"), false, true, false, 200, "transfer closed", std::string()},
        {"shorter than Content-Length", at("/short?alt=media&token=s3cret"), false, true, false, 200,
         "50 bytes remaining", std::string()},
        {"stalled body", at("/stall"), false, true, false, 200, "too slow", std::string()},
        {"over the cap, unsized", at("/huge-unsized"), false, true, false, 200, "larger than the limit of 4 MB",
         std::string()},
        {"over the cap, sized", at("/huge-sized"), false, true, false, 200, "larger than the limit of 4 MB",
         std::string()},
        {"redirect to a file", at("/to-file"), true, true, false, 302, "Refused a redirect to a file address", std::string()},
        {"file URL allowed", [&] { return file_url; }, true, false, false, 0, "", std::string("local pack")},
        {"file URL refused", [&] { return file_url; }, false, true, false, 0, "File addresses are not allowed",
         std::string()},
        {"file URL missing", [&] { return engine::WebClient::file_url((files / "absent.bin").string()); }, true, true,
         false, 0, "file", std::string()},
        {"no scheme", [] { return std::string("Mat/ushtrime1"); }, true, true, false, 0, "has no scheme",
         std::string()},
        {"other scheme", [] { return std::string("ftp://127.0.0.1/x"); }, true, true, false, 0,
         "Unsupported address scheme \"ftp\"", std::string()},
        {"connection refused", [&] { return "http://127.0.0.1:" + std::to_string(dead_port) + "/x"; }, false, true,
         false, 0, "127.0.0.1", std::string()},
    };

    // All at once, as the app's tasks would; none may hang.
    std::vector<platform::Async<platform::WebResponse>> ops;
    // Every request is started before any is waited for, and ops[i] belongs to cases[i]. A stalled
    // or dripping answer must not hold up the others.
    for (const auto& c : cases) ops.push_back((c.file_urls_allowed ? allowing : refusing).get(c.url()));
    auto deadline = std::chrono::steady_clock::now() + 20s;
    auto all_done = [&] {
        for (auto& op : ops)
            if (!op.done()) return false;
        return true;
    };
    // The operations complete through the scheduler, so this loop has to drain it; sleeping alone
    // would never see them done. The 20 s limit outlasts the 8 s hold and turns a hang into a
    // failed assertion below.
    while (!all_done() && std::chrono::steady_clock::now() < deadline) {
        t.runtime.scheduler().drain(false);
        std::this_thread::sleep_for(5ms);
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Fatal, because the next line reads the value of the operation.
        ASSERT_TRUE(ops[i].done()) << "request did not end";
        const platform::WebResponse& r = ops[i].value();
        EXPECT_EQ(r.network_error, c.network_error) << r.error;
        EXPECT_EQ(r.error_status, c.error_status);
        EXPECT_EQ(r.status, c.status);
        // Tests the first character: for "" it is the terminating zero, and then the error must be
        // exactly empty. Otherwise the text only has to contain the part.
        if (*c.error_part) {
            EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
        } else {
            EXPECT_EQ(r.error, "");
        }
        if (c.bytes) {
            EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), *c.bytes);
        }
    }

    // Faults are logged, but never with the query string, which may carry a token.
    bool short_logged = false;
    // The "/short" failure must itself be found in the log. Without that, the search for the token
    // would also pass if nothing had been logged.
    for (const auto& line : t.log_lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        if (line.find("/short failed") != std::string::npos) short_logged = true;
    }
    EXPECT_TRUE(short_logged);
    std::filesystem::remove_all(files);
}

// Servers that send, but too slowly to finish in time: the low-speed limit cuts a stall, the
// deadline cuts a server sending just above that limit, and a steady slow one still finishes.
TEST(WebClient, SlowServersTable) {
    TestRuntime t;
    LoopbackServer server;
    // The head goes out first, then the body in pieces at a steady rate of piece / every: 100
    // bytes each 100 ms is 1,000 bytes a second.
    auto dripping = [](std::string head, std::size_t bytes, std::size_t piece, std::chrono::milliseconds every) {
        Reply r;
        r.data = std::move(head);
        r.drip.assign(bytes, 'd');
        r.drip_piece = piece;
        r.drip_every = every;
        return r;
    };
    // About 1,000 bytes a second: above the low-speed limit below, so only the deadline ends it.
    server.route("/drip-unsized",
                 dripping("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 60'000, 100, 100ms));
    server.route("/drip-sized", dripping("HTTP/1.1 200 OK\r\nContent-Length: 6000\r\nConnection: close\r\n\r\n",
                                         6000, 100, 100ms));
    // Four pieces of 4,096 bytes, 250 ms apart, take about a second. By the formula used for the
    // sized drip, the deadline is 1 + 16384 / 2048 = 9 s, so this one has ample time.
    server.route("/steady", dripping("HTTP/1.1 200 OK\r\nContent-Length: 16384\r\nConnection: close\r\n\r\n",
                                     16384, 4096, 250ms));
    server.route("/stall", raw("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\nfirst", 8s));

    // Low-speed windows of a few seconds, so a busy machine's late piece is not taken for a stall.
    engine::WebOptions options;
    // The drips at 1,000 bytes a second stay above this limit, so it cannot be what ends them. The
    // stalled route falls below it, and its 8 s hold is longer than the 3 s window.
    options.low_speed_bytes = 256;
    options.low_speed_seconds = 3;
    options.deadline_grace_seconds = 1;
    options.min_average_bytes = 2048;
    engine::WebClient client(options, t.runtime.scheduler(), t.runtime.log());
    // This callable returns the response itself rather than an Async, so each row can block on its
    // own thread and nothing here drains the scheduler.
    auto get = client.requester(false);

    struct SlowCase {
        const char* path;
        const char* error_part;  // "" when the transfer must finish
        std::size_t bytes;
    };
    const SlowCase cases[] = {
        {"/drip-unsized", "past its deadline", 0},
        // Declared 6,000 bytes: a deadline of about 1 + 6000 / 2048 s, before the sixth second.
        {"/drip-sized", "past its deadline of 3 s for 6000 bytes", 0},
        {"/steady", "", 16384},
        {"/stall", "too slow", 0},
    };
    std::vector<std::future<platform::WebResponse>> runs;
    // The explicit launch policy matters: a deferred run would not start by itself, and wait_for()
    // would report it as deferred, not ready. The futures are declared after the client and the
    // server, so if an assertion leaves the test early, their destructors wait for the runs while
    // both still exist.
    for (const auto& c : cases) runs.push_back(std::async(std::launch::async, get, server.url(c.path)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SlowCase& c = cases[i];
        SCOPED_TRACE(c.path);
        // At 1,000 bytes a second the unsized drip would need 60 s, so it can only be ready within
        // 30 s if the deadline cut it.
        ASSERT_EQ(runs[i].wait_for(30s), std::future_status::ready) << "request did not end";
        platform::WebResponse r = runs[i].get();
        if (*c.error_part) {
            EXPECT_TRUE(r.network_error);
            EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
            // Pieces had arrived before the cut; a failed transfer still gives none of them out.
            EXPECT_TRUE(r.bytes.empty());
        } else {
            EXPECT_FALSE(r.network_error) << r.error;
            EXPECT_EQ(r.bytes.size(), c.bytes);
        }
    }
}

// Query, fragment and user information go, while percent escapes stay as written. An @ after the
// first slash of the path belongs to the path, and text without a scheme comes back unchanged.
TEST(WebClient, RedactedAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/o/Mat%2Fa?alt=media&token=abc", "https://host/o/Mat%2Fa"},
        {"https://user:pw@host/a#frag", "https://host/a"},
        {"http://host/a@b", "http://host/a@b"},
        {"Mat/ushtrime1", "Mat/ushtrime1"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(engine::WebClient::redacted(in), out) << in;
    // Slashes stay, the space becomes %20, and ç is escaped as its two UTF-8 bytes, C3 and A7. The
    // third slash is the path's own.
    EXPECT_EQ(engine::WebClient::file_url("/a b/ç.json"), "file:///a%20b/%C3%A7.json");
}

namespace {

// Bytes in a pattern that shows a misplaced or repeated piece.
std::string pattern(std::size_t size) {
    std::string s(size, '\0');
    // A 256 KiB piece written at the wrong place is noticed: offset 262,144 holds 262144 % 251 =
    // 100, where a repeated first piece would have 0.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 251);
    return s;
}

// Runs the scheduler until every operation is done or 20 s have passed.
template <class T>
void wait_all(TestRuntime& t, std::vector<platform::Async<T>>& ops) {
    // Running out of time is not reported here, so callers must check done() before they read a
    // value.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    auto all_done = [&] { return std::all_of(ops.begin(), ops.end(), [](auto& op) { return op.done(); }); };
    while (!all_done() && std::chrono::steady_clock::now() < deadline) {
        t.runtime.scheduler().drain(false);
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace

// A download goes to its partial file and takes the final name only when the transfer completed
// with a success status; everything else leaves no partial file and the old file as it was.
TEST(WebClient, DownloadsBecomeTheirFileOnlyWhenCompleteTable) {
    namespace fs = std::filesystem;
    TestRuntime t;
    LoopbackServer server;
    const fs::path root = make_temp_dir("web-downloads");

    // Larger than the client's reading blocks.
    const std::string body = pattern(std::size_t{2} << 20 | 12345);
    // Sent by /sized, and so also the answer at the end of the redirect from /moved. That redirect
    // carries its own ETag and a five-byte body, and neither may reach the result.
    const std::string validators = "ETag: \"v7\"\r\nLast-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n";
    server.route("/sized", raw("HTTP/1.1 200 OK\r\n" + validators + "Content-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body));
    server.route("/unsized", raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body));
    server.route("/moved", raw("HTTP/1.1 302 Found\r\nETag: \"redirect\"\r\nLocation: /sized\r\n"
                               "Content-Length: 5\r\nConnection: close\r\n\r\nmoved"));
    server.route("/empty", Reply::ok(""));
    server.route("/missing", Reply::with_status(404, "<html>not here</html>"));
    server.route("/short", raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + std::string(50, 'x')));
    server.route("/cut-chunked", raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                     "5\r\nhello\r\n10\r\nonly-six"));
    const std::string huge(std::size_t{5} << 20, 'h');
    server.route("/huge-sized", Reply::ok(huge));
    server.route("/huge-unsized", raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + huge));

    engine::WebOptions options;
    options.max_bytes = std::size_t{4} << 20;
    // Bodies cut short are asked again: quickly, here.
    options.retry_backoff_ms = 1;
    options.retry_backoff_cap_ms = 1;
    engine::WebClient web(options, t.runtime.scheduler(), t.runtime.log());

    struct Case {
        const char* name;
        const char* path;
        bool old_file;                       // a file of an earlier download is in place
        bool network_error;
        bool error_status;
        const char* error_part;              // in the transfer's error, or the save's
        // An empty string means that an empty file exists, as after "/empty"; std::nullopt means
        // no file at all.
        std::optional<std::string> after;    // the file afterwards; none: absent
        const char* etag;
    };
    const std::string old = "old pack";
    const std::vector<Case> cases = {
        {"sized", "/sized", false, false, false, "", body, "\"v7\""},
        {"unsized, replacing the old file", "/unsized", true, false, false, "", body, ""},
        {"redirected: the validators of the answer", "/moved", false, false, false, "", body, "\"v7\""},
        {"empty body", "/empty", false, false, false, "", std::string(), ""},
        {"error status", "/missing", false, false, true, "HTTP status 404", std::nullopt, ""},
        {"error status, old file kept", "/missing", true, false, true, "HTTP status 404", old, ""},
        {"shorter than Content-Length", "/short", false, true, false, "50 bytes remaining", std::nullopt, ""},
        {"cut short, old file kept", "/cut-chunked", true, true, false, "transfer closed", old, ""},
        {"over the cap, sized", "/huge-sized", false, true, false, "larger than the limit of 4 MB", std::nullopt, ""},
        {"over the cap, unsized", "/huge-unsized", false, true, false, "larger than the limit of 4 MB", std::nullopt, ""},
    };

    std::vector<platform::DownloadTarget> targets;
    std::vector<platform::Async<platform::DownloadResult>> ops;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // All cases use the same file name and run at once, so each gets its own folder; in a
        // shared one they would compete for a single partial file.
        const fs::path folder = root / std::to_string(i);
        fs::create_directories(folder);
        targets.push_back(platform::DownloadTarget::beside((folder / "m1.vexa3d").string()));
        // A partial file an interrupted run left is emptied, never continued.
        write_file(targets.back().partial_path, std::string("stale part"));
        if (cases[i].old_file) write_file(targets.back().path, old);
        ops.push_back(web.download(server.url(cases[i].path), targets.back()));
    }
    wait_all(t, ops);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ops[i].done()) << "download did not end";
        const platform::DownloadResult& d = ops[i].value();
        EXPECT_EQ(d.response.network_error, c.network_error) << d.response.error;
        EXPECT_EQ(d.response.error_status, c.error_status);
        EXPECT_TRUE(d.response.bytes.empty()) << "the body is not held in memory";
        // The transfer's error comes first, and the save's is looked at only when the transfer
        // reported none.
        const std::string& error = d.response.error.empty() ? d.save_error : d.response.error;
        if (*c.error_part) {
            EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
        // Only a completed transfer with a success status may be saved. Each such row has a value
        // in after, which makes the dereference below valid.
        const bool ok = !c.network_error && !c.error_status;
        EXPECT_EQ(d.saved, ok);
        if (ok) {
            EXPECT_EQ(d.size, c.after->size());
        }
        EXPECT_EQ(d.etag, c.etag);
        if (std::string(c.etag) == "\"v7\"") {
            EXPECT_EQ(d.last_modified, "Tue, 01 Dec 2026 10:00:00 GMT");
        }
        EXPECT_FALSE(fs::exists(targets[i].partial_path));
        EXPECT_EQ(fs::exists(targets[i].path), c.after.has_value());
        if (c.after) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 2 MiB.
            EXPECT_TRUE(read_file(targets[i].path) == *c.after) << "the file differs from what was sent";
        }
    }
    fs::remove_all(root);
}

// The body is on disk while it arrives, under the partial name only; a second download into the
// same file meanwhile is refused rather than writing into the first one's file; a folder where
// the file should be fails the save, not the transfer.
TEST(WebClient, ADownloadIsWrittenAsItArrives) {
    namespace fs = std::filesystem;
    TestRuntime t;
    LoopbackServer server;
    const fs::path root = make_temp_dir("web-streamed");
    const std::string body = pattern(std::size_t{3} << 20);
    const std::size_t first = std::size_t{1} << 20;
    // The head declares all 3 MiB but only the first goes out at once. The other 2 MiB follow as
    // eight pieces of 256 KiB, 100 ms apart, which leaves about 0.8 s in which the checks below
    // can see a download under way.
    Reply slow = raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                     body.substr(0, first));
    slow.drip = body.substr(first);
    slow.drip_piece = 256 << 10;
    slow.drip_every = 100ms;
    server.route("/slow", slow);
    server.route("/quick", Reply::ok("quick"));
    engine::WebClient web(engine::WebOptions{}, t.runtime.scheduler(), t.runtime.log());

    const auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
    auto op = web.download(server.url("/slow"), target);
    auto written = [&] {
        // The partial file may not exist yet. The error_code overload reports that without
        // throwing, and it counts as 0 bytes.
        std::error_code ec;
        auto n = fs::file_size(target.partial_path, ec);
        return ec ? 0 : n;
    };
    // Not drained meanwhile: the download cannot be reported done, only its file can grow.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (written() < first && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    ASSERT_LT(written(), body.size()) << "the server's pieces should still be coming";
    EXPECT_GE(fs::file_size(target.partial_path), first);
    EXPECT_FALSE(fs::exists(target.path)) << "the final name only ever holds the whole file";

    const std::atomic<bool> no_stop{false};
    // Runs to its end on this thread while the first download is still writing. The transfer of
    // "/quick" itself succeeds; only the save is refused, so the reason is in save_error and not
    // in the response.
    platform::DownloadResult second = engine::WebClient::perform_download(web.options(), no_stop, server.url("/quick"), target);
    EXPECT_FALSE(second.response.network_error);
    EXPECT_FALSE(second.saved);
    EXPECT_NE(second.save_error.find("another download is writing"), std::string::npos) << second.save_error;

    std::vector<platform::Async<platform::DownloadResult>> ops{op};
    wait_all(t, ops);
    ASSERT_TRUE(op.done());
    // Together with the content check, this shows that the refused second download left the first
    // one's partial file alone.
    EXPECT_TRUE(op.value().saved) << op.value().response.error << op.value().save_error;
    EXPECT_TRUE(read_file(target.path) == body);
    EXPECT_FALSE(fs::exists(target.partial_path));

    const auto blocked = platform::DownloadTarget::beside((root / "folder.vexa3d").string());
    // A folder at the final path lets the body arrive and makes only the last step, taking the
    // final name, fail. The partial file must be gone even then, and the folder must remain.
    fs::create_directories(blocked.path);
    platform::DownloadResult d = engine::WebClient::perform_download(web.options(), no_stop, server.url("/quick"), blocked);
    EXPECT_FALSE(d.response.network_error);
    EXPECT_FALSE(d.saved);
    EXPECT_EQ(d.save_error.rfind("Could not replace", 0), 0u) << d.save_error;
    EXPECT_FALSE(fs::exists(blocked.partial_path));
    EXPECT_TRUE(fs::is_directory(blocked.path));
    fs::remove_all(root);
}

// Progress counts what is in the file as it arrives, against the declared length; a cancel
// mid-body stops the request and keeps neither the file nor its part.
TEST(WebClient, ADownloadShowsItsProgressAndStopsWhenCancelled) {
    namespace fs = std::filesystem;
    TestRuntime t;
    LoopbackServer server;
    const fs::path root = make_temp_dir("web-progress");
    const std::string body = pattern(std::size_t{2} << 20);
    const std::size_t first = std::size_t{512} << 10;
    Reply slow = raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                     body.substr(0, first));
    // The remaining 1.5 MiB come as 24 pieces of 64 KiB, 50 ms apart: about 1.2 s in which to read
    // the progress and cancel.
    slow.drip = body.substr(first);
    slow.drip_piece = 64 << 10;
    slow.drip_every = 50ms;
    server.route("/slow", slow);
    engine::WebClient web(engine::WebOptions{}, t.runtime.scheduler(), t.runtime.log());

    // Both turns use the same path. The whole download goes first and removes its file at the end,
    // so in the cancelled turn an existing file could only come from the cancelled download.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "whole");
        auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
        // Has to be set before download() is called. The test then reads the counters and cancels
        // through this shared object while the transfer runs.
        target.progress = std::make_shared<platform::DownloadProgress>();
        auto op = web.download(server.url("/slow"), target);
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (target.progress->received.load() < first && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        EXPECT_EQ(target.progress->total.load(), body.size());
        // Read once, so that both bounds are checked against the same value while the counter
        // keeps moving.
        const auto seen = target.progress->received.load();
        EXPECT_GE(seen, first);
        EXPECT_LT(seen, body.size()) << "the server's pieces should still be coming";
        if (cancel) target.progress->cancel();
        std::vector<platform::Async<platform::DownloadResult>> ops{op};
        wait_all(t, ops);
        ASSERT_TRUE(op.done());
        const platform::DownloadResult& d = op.value();
        EXPECT_EQ(d.cancelled, cancel);
        // A cancelled download also counts as a network error; the cancelled flag is what tells it
        // from a failed transfer.
        EXPECT_EQ(d.response.network_error, cancel);
        EXPECT_EQ(d.saved, !cancel) << d.response.error << d.save_error;
        if (cancel) {
            EXPECT_EQ(d.response.error, "Download cancelled");
            EXPECT_LT(d.size, body.size());
            EXPECT_FALSE(fs::exists(target.path));
            EXPECT_FALSE(fs::exists(target.partial_path));
        } else {
            EXPECT_EQ(target.progress->received.load(), body.size());
            EXPECT_TRUE(read_file(target.path) == body);
            fs::remove(target.path);
        }
    }
    fs::remove_all(root);
}
