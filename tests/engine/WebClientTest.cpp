// The web client against a real HTTP server on loopback: answers, server errors, broken and
// stalled transfers, the byte cap, the file-URL policy and addresses that reach no server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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

// A port of 127.0.0.1 on which nothing listens.
int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

Reply raw(std::string data, std::chrono::milliseconds hold = 0ms) { return Reply::raw(std::move(data), hold); }

struct Case {
    const char* name;
    std::function<std::string()> url;
    bool file_urls_allowed;
    bool network_error;
    bool error_status;
    long status;
    const char* error_part;                 // "" for success
    std::optional<std::string> bytes;       // the body expected, when one is
};

}  // namespace

TEST(WebClient, AnswersFailuresAndPolicyTable) {
    TestRuntime t;
    LoopbackServer server;
    auto files = make_temp_dir("web-files");
    write_file(files / "pack one.bin", std::string("local pack"));

    const std::string body(3000, 'p');
    server.route("/pack", Reply::ok(body));
    server.route("/missing", Reply::with_status(404, "not here"));
    server.route("/broken", Reply::with_status(500, "oops"));
    // Chunked body cut inside its second chunk.
    server.route("/cut-chunked",
                 raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                     "5\r\nhello\r\n10\r\nonly-six"));
    server.route("/short?alt=media&token=s3cret",
                 raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + std::string(50, 'x')));
    server.route("/stall", raw("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\nfirst", 8s));
    // Larger than the client's reading blocks, in a pattern that shows a misplaced piece.
    std::string unsized(std::size_t{2} << 20 | 12345, '\0');
    for (std::size_t i = 0; i < unsized.size(); ++i) unsized[i] = static_cast<char>(i % 251);
    server.route("/unsized", raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + unsized));
    const std::string huge(std::size_t{5} << 20, 'h');
    server.route("/huge-unsized", raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + huge));
    server.route("/huge-sized", Reply::ok(huge));
    server.route("/to-file", raw("HTTP/1.1 302 Found\r\nLocation: file://" + (files / "pack%20one.bin").string() +
                                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));

    engine::WebOptions options;
    options.max_bytes = std::size_t{4} << 20;
    options.connect_timeout_ms = 2000;
    options.low_speed_bytes = 1024;
    options.low_speed_seconds = 1;
    options.allow_file_urls = false;
    engine::WebClient refusing(options, t.runtime.scheduler(), t.runtime.log());
    options.allow_file_urls = true;
    engine::WebClient allowing(options, t.runtime.scheduler(), t.runtime.log());

    const std::string file_url = engine::WebClient::file_url((files / "pack one.bin").string());
    const int dead_port = closed_port();
    auto at = [&](const char* path) { return [&server, path] { return server.url(path); }; };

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
    for (const auto& c : cases) ops.push_back((c.file_urls_allowed ? allowing : refusing).get(c.url()));
    auto deadline = std::chrono::steady_clock::now() + 20s;
    auto all_done = [&] {
        for (auto& op : ops)
            if (!op.done()) return false;
        return true;
    };
    while (!all_done() && std::chrono::steady_clock::now() < deadline) {
        t.runtime.scheduler().drain(false);
        std::this_thread::sleep_for(5ms);
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ops[i].done()) << "request did not end";
        const platform::WebResponse& r = ops[i].value();
        EXPECT_EQ(r.network_error, c.network_error) << r.error;
        EXPECT_EQ(r.error_status, c.error_status);
        EXPECT_EQ(r.status, c.status);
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
    server.route("/steady", dripping("HTTP/1.1 200 OK\r\nContent-Length: 16384\r\nConnection: close\r\n\r\n",
                                     16384, 4096, 250ms));
    server.route("/stall", raw("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\nfirst", 8s));

    // Low-speed windows of a few seconds, so a busy machine's late piece is not taken for a stall.
    engine::WebOptions options;
    options.low_speed_bytes = 256;
    options.low_speed_seconds = 3;
    options.deadline_grace_seconds = 1;
    options.min_average_bytes = 2048;
    engine::WebClient client(options, t.runtime.scheduler(), t.runtime.log());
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
    for (const auto& c : cases) runs.push_back(std::async(std::launch::async, get, server.url(c.path)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SlowCase& c = cases[i];
        SCOPED_TRACE(c.path);
        ASSERT_EQ(runs[i].wait_for(30s), std::future_status::ready) << "request did not end";
        platform::WebResponse r = runs[i].get();
        if (*c.error_part) {
            EXPECT_TRUE(r.network_error);
            EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
            EXPECT_TRUE(r.bytes.empty());
        } else {
            EXPECT_FALSE(r.network_error) << r.error;
            EXPECT_EQ(r.bytes.size(), c.bytes);
        }
    }
}

TEST(WebClient, RedactedAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/o/Mat%2Fa?alt=media&token=abc", "https://host/o/Mat%2Fa"},
        {"https://user:pw@host/a#frag", "https://host/a"},
        {"http://host/a@b", "http://host/a@b"},
        {"Mat/ushtrime1", "Mat/ushtrime1"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(engine::WebClient::redacted(in), out) << in;
    EXPECT_EQ(engine::WebClient::file_url("/a b/ç.json"), "file:///a%20b/%C3%A7.json");
}
