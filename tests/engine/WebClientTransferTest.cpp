// The web client's downloads against real servers on loopback: going on from a partial file,
// retries of what fails on the way, the SHA-256 check, conditional requests.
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
#include <optional>
#include <thread>

#include "engine/FileSystem.h"
#include "engine/WebClient.h"
#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;
using Resource = LoopbackServer::Resource;
using Request = LoopbackServer::Request;

namespace {

// Byte i is (i + 7 * seed) mod 251, so byte 250 is 250 and byte 251 is 0 again with seed 0. As 251
// is prime, the pattern does not line up with power-of-two buffers, and a block written at the
// wrong place shows. Seed 1 starts at 7 and differs from seed 0 at every position.
std::string pattern(std::size_t size, int seed = 0) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i + static_cast<std::size_t>(seed) * 7) % 251);
    return s;
}

// Quick retries: the tests look at what is asked and how often, not at how long it waits.
engine::WebOptions quick(int retries = 3) {
    engine::WebOptions o;
    // This counts the tries after the first: 3 allows up to four attempts, 0 allows one. The plain
    // request that follows a range the server refused is not held back by it, so a download with 0
    // retries can still report two attempts.
    o.max_retries = retries;
    o.retry_backoff_ms = 1;
    o.retry_backoff_cap_ms = 4;
    o.connect_timeout_ms = 2000;
    return o;
}

// Waits for one download on the calling thread, draining the scheduler the client was given. A
// timeout is a non-fatal failure and gives a default result, so a test that indexes into the
// requests or retries afterwards must assert their count first.
platform::DownloadResult run(engine::WebClient& web, TestRuntime& t, const std::string& url,
                             const platform::DownloadTarget& target) {
    auto op = web.download(url, target);
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!op.done() && std::chrono::steady_clock::now() < deadline) {
        t.runtime.scheduler().drain(false);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(op.done()) << "download did not end";
    return op.done() ? op.value() : platform::DownloadResult{};
}

bool has_header(const std::string& head, const std::string& line) {
    // The line breaks put around both texts make the match cover a whole line, the first and the
    // last included. "Range: bytes=20000-" is thus not found inside an If-Range line or in "Range:
    // bytes=20000-29999". Case counts.
    return ("\r\n" + head + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
}


// The double quotes are part of an ETag's value in HTTP, so they are expected in If-Range and
// If-None-Match too.
const char* kEtag = "\"v1\"";
const char* kModified = "Tue, 01 Dec 2026 10:00:00 GMT";
const char* kDateLater = "Tue, 01 Dec 2026 10:05:00 GMT";  // five minutes on: the date is a strong validator

}  // namespace

// A download cut short keeps its bytes and its note under the partial name; the next one asks
// for the rest and goes on, or starts over, as the server's answer says.
TEST(WebClientTransfer, AnInterruptedDownloadGoesOnFromItsPartTable) {
    struct Case {
        const char* name;
        std::string etag;            // of the first answer
        std::string last_modified;
        std::string date;
        Resource::Ranges ranges;     // what the server does with a Range afterwards
        bool changed;                // the file on the server changes between the two downloads
        bool part_kept;              // the first download leaves a part to go on from
        const char* if_range;        // sent by the second; "" when it asks for the whole
        // Says whether the bytes held became part of the file. It can be false although a range
        // was asked for, when the server answers with the whole or refuses.
        bool resumed;
        int attempts;                // of the second download
    };
    const std::vector<Case> cases = {
        {"honoured", kEtag, "", "", Resource::Ranges::honoured, false, true, "\"v1\"", true, 1},
        {"honoured, by the date alone", "", kModified, kDateLater, Resource::Ranges::honoured, false, true, kModified,
         true, 1},
        {"ignored: the whole again", kEtag, "", "", Resource::Ranges::ignored, false, true, "\"v1\"", false, 1},
        {"refused with 416: a plain request", kEtag, "", "", Resource::Ranges::refused, false, true, "\"v1\"", false, 2},
        {"changed on the server: the new whole", kEtag, "", "", Resource::Ranges::honoured, true, true, "\"v1\"", false,
         1},
        {"no validators: nothing kept", "", "", "", Resource::Ranges::honoured, false, false, "", false, 1},
        {"a weak ETag: nothing kept", "W/\"v1\"", "", "", Resource::Ranges::honoured, false, false, "", false, 1},
        {"a date too close to the change: nothing kept", "", kModified, kModified, Resource::Ranges::honoured, false,
         false, "", false, 1},
    };
    // That is 3,150,049 bytes cut at 1,048,593. The extra 4321 and 17 keep both ends off
    // power-of-two boundaries, where a wrong offset could go unnoticed.
    const std::size_t size = (std::size_t{3} << 20) + 4321, cut = (std::size_t{1} << 20) + 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        LoopbackServer server;
        const fs::path root = make_temp_dir("web-resume");
        auto first = std::make_shared<const std::string>(pattern(size));
        // The changed file has the same length but other bytes throughout, so old and new parts
        // joined together would have the right size and fail only when the contents are compared.
        auto second = c.changed ? std::make_shared<const std::string>(pattern(size, 1)) : first;
        // The last value is where the answer's body is cut off; 0, as in the next line, sends it
        // to its end.
        Resource before{first, c.etag, c.last_modified, c.date, Resource::Ranges::honoured, cut};
        // With the new ETag the If-Range of the second download, still "v1", no longer matches.
        // The server then answers with the whole file even though it honours ranges.
        Resource after{second, c.changed ? "\"v2\"" : c.etag, c.last_modified, c.date, c.ranges, 0};
        bool cut_now = true;
        // The handler reads cut_now by reference, so changing the variable between the two
        // downloads switches the server's behaviour without a new route.
        server.route("/pack", [&](const Request& q) { return (cut_now ? before : after).answer(q); });
        // Without retries the cut ends the first download. With retries the client would go on
        // from the part by itself, and there would be nothing left for the second download to
        // show.
        engine::WebClient web(quick(0), t.runtime.scheduler(), t.runtime.log());
        auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());

        platform::DownloadResult d = run(web, t, server.url("/pack"), target);
        EXPECT_TRUE(d.response.network_error);
        EXPECT_FALSE(fs::exists(target.path));
        EXPECT_EQ(fs::exists(target.partial_path), c.part_kept);
        EXPECT_EQ(fs::exists(engine::PartialFile::note_path(target.partial_path)), c.part_kept);
        if (c.part_kept) {
            EXPECT_EQ(fs::file_size(target.partial_path), cut);
        }

        cut_now = false;
        // The progress is attached for the second download alone, so its count starts at zero. It
        // reaches the full size only if the bytes taken from the part are added to those received.
        target.progress = std::make_shared<platform::DownloadProgress>();
        d = run(web, t, server.url("/pack"), target);
        EXPECT_TRUE(d.saved) << d.response.error << d.save_error;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data.
        EXPECT_TRUE(read_file(target.path) == *second) << "the file differs from the server's";
        EXPECT_FALSE(fs::exists(target.partial_path));
        EXPECT_FALSE(fs::exists(engine::PartialFile::note_path(target.partial_path)));
        EXPECT_EQ(d.resumed_from, c.resumed ? cut : 0u);
        EXPECT_EQ(d.size, size);
        EXPECT_EQ(d.attempts, c.attempts);
        EXPECT_EQ(target.progress->received.load(), size) << "the reused bytes count too";
        EXPECT_EQ(target.progress->total.load(), size);

        const auto heads = server.requests("/pack");
        // One request belongs to the first download, the rest to the second. This has to be an
        // assert because the entries are indexed below.
        ASSERT_EQ(heads.size(), 1u + static_cast<std::size_t>(c.attempts));
        const std::string& asked = heads[1];
        // The range is open at its end: "bytes=1048593-" asks for everything after the part. Where
        // nothing was kept, neither this line nor If-Range may be sent.
        EXPECT_EQ(has_header(asked, "Range: bytes=" + std::to_string(cut) + "-"), *c.if_range != '\0') << asked;
        EXPECT_EQ(has_header(asked, std::string("If-Range: ") + c.if_range), *c.if_range != '\0') << asked;
        if (c.attempts == 2) {
            // This search would find an If-Range line as well, so both are shown to be gone.
            EXPECT_EQ(heads[2].find("Range:"), std::string::npos) << "after a 416 the whole is asked for";
        }
        // Only the missing bytes crossed the wire when the server went on.
        const std::size_t again = c.resumed ? size - cut : size;
        // Resumed, the two downloads add up to the size of one file, 3,150,049 bytes. Otherwise
        // the cut bytes are sent again: 1,048,593 + 3,150,049 = 4,198,642.
        EXPECT_EQ(server.body_bytes_sent("/pack"), cut + again);
        fs::remove_all(root);
    }
}

// A part whose note does not fit it is not gone on from: the whole is asked for.
TEST(WebClientTransfer, APartWithABadNoteStartsOverTable) {
    const std::string body = pattern(100'000);
    const std::string url_path = "/pack";
    struct Case {
        const char* name;
        // Takes the note the client wrote and returns the one to put in its place. A lone "-"
        // means that the note is removed.
        std::function<std::string(const std::string& good)> note;
    };
    // The part itself stays as the first download left it in these cases, so the note is what
    // makes the client give it up.
    const std::vector<Case> cases = {
        {"none", [](const std::string&) { return std::string("-"); }},
        {"garbage", [](const std::string&) { return std::string("\x01\x02 not a note\n"); }},
        {"another address", [](const std::string& good) {
             std::string n = good;
             // Seven is the length of "source ", so this is the first character of the address.
             // Choosing between two letters makes sure that it changes, whatever it was.
             auto at = n.find("source ") + 7;
             n[at] = n[at] == 'a' ? 'b' : 'a';
             return n;
         }},
        {"a line break in the ETag", [](const std::string& good) {
             std::string n = good;
             // Nine is the length of the text being replaced. The stray carriage return would land
             // in the If-Range header if the ETag were taken from the note unchecked.
             n.replace(n.find("etag \"v1\""), 9, "etag \"v1\r\"");
             return n;
         }},
        {"a key twice", [](const std::string& good) { return good + "etag \"v1\"\n"; }},
        {"larger than its bound", [](const std::string& good) { return good + std::string(5000, 'x') + "\n"; }},
        {"no final line break", [](const std::string& good) { return good.substr(0, good.size() - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        LoopbackServer server;
        const fs::path root = make_temp_dir("web-note");
        auto shared = std::make_shared<const std::string>(body);
        bool cut_now = true;
        server.route(url_path, [&](const Request& q) {
            // The first download gets 40,000 of the 100,000 bytes, later requests the whole.
            return Resource{shared, kEtag, "", "", Resource::Ranges::honoured, cut_now ? 40'000u : 0u}.answer(q);
        });
        engine::WebClient web(quick(0), t.runtime.scheduler(), t.runtime.log());
        const auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
        // The result is not looked at: this download is here to leave a real part and its note
        // behind.
        run(web, t, server.url(url_path), target);
        const std::string note = engine::PartialFile::note_path(target.partial_path);
        ASSERT_TRUE(fs::exists(note));
        // The table's change starts from the client's own note, so a case differs from a usable
        // note in one respect and does not depend on a copy of the format kept here.
        const std::string changed = c.note(read_file(note));
        if (changed == "-") fs::remove(note);
        else write_file(note, changed);

        cut_now = false;
        platform::DownloadResult d = run(web, t, server.url(url_path), target);
        EXPECT_TRUE(d.saved) << d.response.error << d.save_error;
        EXPECT_EQ(d.resumed_from, 0u);
        // The last request is the one made by the second download. A range in it would mean that
        // the client had accepted the note.
        EXPECT_EQ(server.requests(url_path).back().find("Range:"), std::string::npos);
        EXPECT_TRUE(read_file(target.path) == body);
        // The altered note must go as well once the file is saved, or it would lie beside a part
        // that no longer exists.
        EXPECT_FALSE(fs::exists(note));
        fs::remove_all(root);
    }
}

// A 206 whose Content-Range does not continue the part is not appended: the whole is asked for
// at once, within the same download.
TEST(WebClientTransfer, APartialAnswerThatDoesNotFitIsNotAppended) {
    TestRuntime t;
    LoopbackServer server;
    const fs::path root = make_temp_dir("web-bad-range");
    auto body = std::make_shared<const std::string>(pattern(50'000));
    server.route("/pack", [&](const Request& q) {
        // The index counts the requests to this path from 0. Request 0 leaves a part of 20,000
        // bytes, request 1 gets the answer that does not fit, and request 2 gets the whole.
        if (q.index == 0) return Resource{body, kEtag, "", "", Resource::Ranges::honoured, 20'000}.answer(q);
        if (q.index == 1) {
            // Ten bytes too early.
            return Reply::raw("HTTP/1.1 206 Partial Content\r\nETag: \"v1\"\r\nContent-Range: bytes 19990-49999/50000\r\n"
                              "Content-Length: 30010\r\nConnection: close\r\n\r\n" +
                              body->substr(19'990));
        }
        return Resource{body, kEtag, "", "", Resource::Ranges::honoured, 0}.answer(q);
    });
    // No retries are allowed, so the second attempt seen below is the client's own change to a
    // plain request and not a retry.
    engine::WebClient web(quick(0), t.runtime.scheduler(), t.runtime.log());
    const auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
    run(web, t, server.url("/pack"), target);
    platform::DownloadResult d = run(web, t, server.url("/pack"), target);
    EXPECT_TRUE(d.saved) << d.response.error << d.save_error;
    // Appending the bad answer would have given 20,000 + 30,010 = 50,010 bytes. The answer's
    // length agrees with its own Content-Range, so the start is the one thing that gives it away.
    EXPECT_EQ(d.attempts, 2);
    EXPECT_EQ(d.resumed_from, 0u);
    const auto heads = server.requests("/pack");
    ASSERT_EQ(heads.size(), 3u);
    // The second download did try to go on from its part, so the fault lies in the answer and not
    // in a missing range.
    EXPECT_TRUE(has_header(heads[1], "Range: bytes=20000-")) << heads[1];
    EXPECT_EQ(heads[2].find("Range:"), std::string::npos) << heads[2];
    EXPECT_TRUE(read_file(target.path) == *body);
    fs::remove_all(root);
}

// What fails on the way is asked again, a bounded number of times; final answers are not.
TEST(WebClientTransfer, RetriesStopAtTheirBoundAndSkipFinalAnswersTable) {
    TestRuntime t;
    LoopbackServer server;
    const fs::path root = make_temp_dir("web-retry");
    const std::string body = pattern(30'000);
    auto shared = std::make_shared<const std::string>(body);
    server.route("/busy", Reply::with_status(503, "busy"));
    server.route("/bad-gateway", Reply::with_status(502, "gateway"));
    server.route("/missing", Reply::with_status(404, "missing"));
    server.route("/broken", Reply::with_status(500, "broken"));
    // The header promises 100 bytes and 40 come. There is no ETag or date, so no part is kept and
    // each retry starts from the beginning.
    server.route("/cut", Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + std::string(40, 'x')));
    server.route("/busy-then-ok", [&](const Request& q) {
        return q.index == 0 ? Reply::with_status(503, "busy") : Reply::ok(body);
    });
    // Cut twice, each time after 10,000 more bytes; the retries go on from the part.
    server.route("/cut-twice", [&](const Request& q) {
        // Three requests bring bytes 0 to 9,999, then 10,000 to 19,999, then 20,000 to 29,999. The
        // last one starts at 20,000, which is the resumed_from expected in the table.
        Resource r{shared, kEtag, "", "", Resource::Ranges::honoured, q.index < 2 ? 10'000u : 0u};
        return r.answer(q);
    });
    // Nothing listens on this port, so the connection is refused before any HTTP is spoken; the
    // case therefore expects status 0 and has no path to count at the server.
    const std::string refused = "http://127.0.0.1:" + std::to_string(unused_loopback_port()) + "/x";

    struct Case {
        const char* name;
        std::string url;
        const char* path;  // at the server, for its count
        // The first try is included: a case that uses up its three retries has 4.
        int attempts;
        bool saved;
        // The status of the last answer. A body cut short still leaves its 200 although the
        // download failed, and a file finished from a part ends with 206.
        long status;
        std::uint64_t resumed_from;
    };
    const std::vector<Case> cases = {
        {"503 every time", server.url("/busy"), "/busy", 4, false, 503, 0},
        {"502 every time", server.url("/bad-gateway"), "/bad-gateway", 4, false, 502, 0},
        {"cut short every time", server.url("/cut"), "/cut", 4, false, 200, 0},
        {"connection refused: final", refused, "", 1, false, 0, 0},
        {"404", server.url("/missing"), "/missing", 1, false, 404, 0},
        {"500", server.url("/broken"), "/broken", 1, false, 500, 0},
        {"503, then the file", server.url("/busy-then-ok"), "/busy-then-ok", 2, true, 200, 0},
        {"cut twice, going on each time", server.url("/cut-twice"), "/cut-twice", 3, true, 206, 20'000},
    };
    // One client serves the whole table. The bound holds for each download by itself, since the
    // second case still gets its four attempts after the first has used up its own.
    engine::WebClient web(quick(3), t.runtime.scheduler(), t.runtime.log());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto target = platform::DownloadTarget::beside((root / (std::to_string(i) + ".vexa3d")).string());
        platform::DownloadResult d = run(web, t, c.url, target);
        EXPECT_EQ(d.attempts, c.attempts);
        if (*c.path) {
            EXPECT_EQ(server.hits(c.path), c.attempts);
        }
        // There is one entry for each retry, so the first attempt adds none, and a download that
        // ends at once has an empty list.
        EXPECT_EQ(d.retries.size(), static_cast<std::size_t>(c.attempts - 1));
        EXPECT_EQ(d.saved, c.saved) << d.response.error << d.save_error;
        EXPECT_EQ(d.response.status, c.status);
        EXPECT_EQ(d.resumed_from, c.resumed_from);
        if (c.saved) {
            EXPECT_TRUE(read_file(target.path) == body);
        } else {
            EXPECT_FALSE(fs::exists(target.path));
        }
        EXPECT_FALSE(fs::exists(target.partial_path)) << "no validators, or a final answer: nothing to go on from";
    }
    EXPECT_EQ(server.body_bytes_sent("/cut-twice"), body.size()) << "each retry asked only for the rest";

    // Each retry is logged when the download ends, before its failure, with the address only.
    const auto lines = t.log_lines();
    auto retry = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        // The 1 ms backoff is printed in seconds. The space after "/busy" keeps the lines of
        // /busy-then-ok from matching.
        return l.find("/busy failed, trying again in 0.001 s (retry 1 of 3): HTTP status 503") != std::string::npos;
    });
    EXPECT_NE(retry, lines.end()) << ::testing::PrintToString(lines);
    fs::remove_all(root);
}

// A transfer that stalls is given up by the low-speed rule, and its retry goes on from the
// bytes that had come.
TEST(WebClientTransfer, AStalledTransferIsRetriedFromItsPart) {
    TestRuntime t;
    LoopbackServer server;
    const fs::path root = make_temp_dir("web-stall");
    auto body = std::make_shared<const std::string>(pattern(40'000));
    server.route("/pack", [&](const Request& q) {
        // Few bytes before the stall, so the speed libcurl averages falls below the limit soon.
        Reply r = Resource{body, kEtag, "", "", Resource::Ranges::honoured, q.index == 0 ? 2'000u : 0u}.answer(q);
        // The hold is far longer than the one second of slowness allowed below, so the client
        // gives up first. It also stays well under the 20 s that run() waits.
        if (q.index == 0) r.hold = 8s;  // silent, the connection open
        return r;
    });
    engine::WebOptions options = quick(1);
    // Together with the next line: a transfer that stays below 1,000 bytes a second for one second
    // is ended.
    options.low_speed_bytes = 1000;
    options.low_speed_seconds = 1;
    engine::WebClient web(options, t.runtime.scheduler(), t.runtime.log());
    const auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
    platform::DownloadResult d = run(web, t, server.url("/pack"), target);
    EXPECT_TRUE(d.saved) << d.response.error << d.save_error;
    EXPECT_EQ(d.attempts, 2);
    ASSERT_EQ(d.retries.size(), 1u);
    // The words come from libcurl's message for its low-speed timeout. They show that this rule
    // ended the transfer, and not a closed connection.
    EXPECT_NE(d.retries[0].find("too slow"), std::string::npos) << d.retries[0];
    EXPECT_EQ(d.resumed_from, 2'000u);
    EXPECT_TRUE(read_file(target.path) == *body);
    // The first 2,000 bytes and the remaining 38,000 make up the body exactly once, so nothing was
    // sent again.
    EXPECT_EQ(server.body_bytes_sent("/pack"), body->size());
    fs::remove_all(root);
}

// A 429 or 503 with Retry-After waits what the server asks, in seconds or until a date, but no
// longer than the cap; a Retry-After that says nothing usable leaves the backoff.
TEST(WebClientTransfer, RetryAfterIsHonouredUpToItsCapTable) {
    struct Case {
        const char* name;
        int status;
        std::string headers;
        const char* waited;
    };
    // A date is measured from the answer's own Date header, not from this machine's clock:
    // 10:00:01 less 10:00:00 gives 1 s on whatever day the test runs. A date already past gives no
    // wait at all, and an unusable value falls back to the 1 ms backoff.
    const std::vector<Case> cases = {
        {"seconds", 429, "Retry-After: 1\r\n", "trying again in 1 s"},
        {"a date a second after the answer's", 503,
         "Date: Tue, 01 Dec 2026 10:00:00 GMT\r\nRetry-After: Tue, 01 Dec 2026 10:00:01 GMT\r\n", "trying again in 1 s"},
        {"past the cap", 429, "Retry-After: 86400\r\n", "trying again in 0.05 s"},
        {"a date in the past", 503,
         "Date: Tue, 01 Dec 2026 10:00:00 GMT\r\nRetry-After: Tue, 01 Dec 2026 09:00:00 GMT\r\n", "trying again in 0 s"},
        {"nonsense", 429, "Retry-After: soon\r\n", "trying again in 0.001 s"},
        {"too long", 429, "Retry-After: " + std::string(2000, '1') + "\r\n", "trying again in 0.001 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        LoopbackServer server;
        const fs::path root = make_temp_dir("web-retry-after");
        server.route("/pack", [&](const Request& q) {
            if (q.index > 0) return Reply::ok("the pack");
            // Each headers text ends with its own line break, so it can be put in front of
            // Content-Length as it is.
            return Reply::raw("HTTP/1.1 " + std::to_string(c.status) + " Later\r\n" + c.headers +
                              "Content-Length: 0\r\nConnection: close\r\n\r\n");
        });
        engine::WebOptions options = quick(1);
        // The cap is in milliseconds and the log in seconds, so a wait cut down to it reads 0.05
        // s.
        options.retry_after_cap_ms = 50;
        // The two cases that expect a full second need a cap above it. The space before the 1
        // matters: "0.001 s" contains "1 s" but not " 1 s", so the backoff cases keep the low cap.
        if (std::string(c.waited).find(" 1 s") != std::string::npos) options.retry_after_cap_ms = 30'000;
        engine::WebClient web(options, t.runtime.scheduler(), t.runtime.log());
        const auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
        platform::DownloadResult d = run(web, t, server.url("/pack"), target);
        EXPECT_TRUE(d.saved) << d.response.error << d.save_error;
        EXPECT_EQ(d.attempts, 2);
        ASSERT_EQ(d.retries.size(), 1u);
        EXPECT_NE(d.retries[0].find(c.waited), std::string::npos) << d.retries[0];
        fs::remove_all(root);
    }
}

// A wait between tries ends at once when the student cancels or the app closes; a cancel keeps
// nothing, a closing app keeps the part for the next run.
TEST(WebClientTransfer, AWaitBetweenTriesEndsWhenCancelledOrClosing) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "closing");
        TestRuntime t;
        LoopbackServer server;
        const fs::path root = make_temp_dir("web-retry-stop");
        auto body = std::make_shared<const std::string>(pattern(20'000));
        server.route("/pack", [&](const Request& q) {
            // Each answer breaks off after 5,000 bytes and carries a strong ETag, so there is a
            // part worth keeping when the wait begins.
            return Resource{body, kEtag, "", "", Resource::Ranges::honoured, 5000}.answer(q);
        });
        engine::WebOptions options;
        // These options do not come from quick(): the wait has to be so long that the download
        // cannot end by reaching its next try.
        options.retry_backoff_ms = 60'000;
        options.retry_backoff_cap_ms = 60'000;
        // Held by pointer so that the closing case can destroy the client while the operation, the
        // scheduler and the server live on.
        auto web = std::make_unique<engine::WebClient>(options, t.runtime.scheduler(), t.runtime.log());
        auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
        // The caller cancels through this object, so it has to be in the target before the
        // download starts.
        target.progress = std::make_shared<platform::DownloadProgress>();
        auto op = web->download(server.url("/pack"), target);
        // Waits for the request to arrive, since a stop before that would not test the wait
        // between tries.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (server.hits("/pack") < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
        std::this_thread::sleep_for(50ms);  // into the wait
        if (cancel) target.progress->cancel();
        else web.reset();
        // The wait is a minute: only the stop can end the download within the 20 s allowed here.
        deadline = std::chrono::steady_clock::now() + 20s;
        // The operation outlives the client. In the closing case its result still has to arrive
        // through the scheduler after the client is gone.
        while (!op.done() && std::chrono::steady_clock::now() < deadline) {
            t.runtime.scheduler().drain(false);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(op.done());
        const platform::DownloadResult& d = op.value();
        // One attempt and one hit show that the stop ended the wait itself and did not merely
        // bring the next try forward.
        EXPECT_EQ(d.attempts, 1);
        EXPECT_EQ(server.hits("/pack"), 1);
        EXPECT_TRUE(d.response.network_error);
        EXPECT_EQ(d.cancelled, cancel);
        EXPECT_EQ(d.response.error, cancel ? "Download cancelled" : "Download stopped: the app is closing");
        EXPECT_FALSE(fs::exists(target.path));
        // The note must follow the part in both cases, since a part without its note cannot be
        // gone on from.
        EXPECT_EQ(fs::exists(target.partial_path), !cancel);
        EXPECT_EQ(fs::exists(engine::PartialFile::note_path(target.partial_path)), !cancel);
        fs::remove_all(root);
    }
}

// The body's SHA-256, computed as it is written (a part gone on from included), decides
// whether it becomes the file.
TEST(WebClientTransfer, TheDigestIsCheckedBeforeTheFileTakesItsNameTable) {
    // "abc" and a million times "a" are well-known SHA-256 test messages, so the digests do not
    // depend on the code under test.
    const std::string abc = "abc";
    const std::string abc_digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::string million(1'000'000, 'a');
    const std::string million_digest = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    struct Case {
        const char* name;
        const std::string* body;
        std::string sha256;
        bool cut_first;  // a first download is cut short and the second goes on from its part
        bool saved;
        bool asked;      // any request made
    };
    std::string upper = abc_digest;
    // Hex digits mean the same in either case, so a digest written in capitals must be accepted.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    std::string wrong = million_digest;
    // One digit is changed to another that is sure to differ. The text keeps the form of a digest,
    // so it has to be refused for its value after the body has come.
    wrong[10] = wrong[10] == '0' ? '1' : '0';
    const std::vector<Case> cases = {
        {"abc", &abc, abc_digest, false, true, true},
        {"abc, upper case", &abc, upper, false, true, true},
        {"a million a", &million, million_digest, false, true, true},
        {"a million a, gone on from a part", &million, million_digest, true, true, true},
        {"a wrong digest", &million, wrong, false, false, true},
        {"a wrong digest, gone on from a part", &million, wrong, true, false, true},
        {"not a digest", &abc, "abc123", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        LoopbackServer server;
        const fs::path root = make_temp_dir("web-digest");
        auto shared = std::make_shared<const std::string>(*c.body);
        bool cut_now = c.cut_first;
        server.route("/pack", [&](const Request& q) {
            // The cut comes at 400,000 of the million bytes. The digest of the resumed download is
            // right only if those bytes are hashed before the ones that follow.
            return Resource{shared, kEtag, "", "", Resource::Ranges::honoured, cut_now ? 400'000u : 0u}.answer(q);
        });
        engine::WebClient web(quick(0), t.runtime.scheduler(), t.runtime.log());
        auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
        // An older copy already has the final name. It shows that a body with the wrong digest
        // does not replace what is there.
        write_file(target.path, std::string("the copy held"));
        if (c.cut_first) {
            run(web, t, server.url("/pack"), target);
            ASSERT_TRUE(fs::exists(target.partial_path));
            cut_now = false;
        }
        // The digest is set after the cut download, so the part was begun without one and is
        // checked as a whole by the second.
        target.sha256 = c.sha256;
        platform::DownloadResult d = run(web, t, server.url("/pack"), target);
        EXPECT_EQ(d.saved, c.saved) << d.save_error;
        EXPECT_FALSE(d.response.network_error);
        EXPECT_FALSE(d.response.error_status);
        // A mismatch needs a body to compare. The malformed "abc123" is turned down before any
        // request, so it fails without this flag, though its error still names SHA-256.
        EXPECT_EQ(d.digest_mismatch, c.asked && !c.saved);
        EXPECT_EQ(server.hits("/pack"), (c.asked ? 1 : 0) + (c.cut_first ? 1 : 0));
        if (c.cut_first) {
            EXPECT_EQ(d.resumed_from, 400'000u);
        }
        EXPECT_TRUE(read_file(target.path) == (c.saved ? *c.body : std::string("the copy held")));
        if (!c.saved) {
            EXPECT_NE(d.save_error.find("SHA-256"), std::string::npos) << d.save_error;
        }
        // A body that failed its check must not stay behind as a part, or a later download could
        // go on from bytes known to be wrong.
        EXPECT_FALSE(fs::exists(target.partial_path));
        EXPECT_FALSE(fs::exists(engine::PartialFile::note_path(target.partial_path)));
        fs::remove_all(root);
    }
}

// The validators of the copy held make the request conditional: a 304 leaves that copy as it
// is, a changed file replaces it; validators that could break the request are not sent.
TEST(WebClientTransfer, ConditionalRequestsTable) {
    struct Case {
        const char* name;
        std::string if_none_match;
        std::string if_modified_since;
        const char* sent;  // the header line the server must see, "" for none
        bool not_modified;
    };
    // The fourth case carries a line break that would start a header of its own if the value were
    // copied into the request.
    const std::vector<Case> cases = {
        {"the same ETag", kEtag, "", "If-None-Match: \"v1\"", true},
        {"the same date", "", kModified, "If-Modified-Since: Tue, 01 Dec 2026 10:00:00 GMT", true},
        {"an older ETag", "\"v0\"", "", "If-None-Match: \"v0\"", false},
        {"a line break in the ETag", "\"v1\"\r\nX-Injected: 1", "", "", false},
        {"none", "", "", "", false},
    };
    const std::string body = pattern(10'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        LoopbackServer server;
        const fs::path root = make_temp_dir("web-conditional");
        auto shared = std::make_shared<const std::string>(body);
        server.route("/pack", [&](const Request& q) {
            // The server's file has both validators, so the table can match it by ETag or by date.
            // "v0" matches neither and brings the whole file.
            return Resource{shared, kEtag, kModified, kDateLater, Resource::Ranges::honoured, 0}.answer(q);
        });
        engine::WebClient web(quick(), t.runtime.scheduler(), t.runtime.log());
        auto target = platform::DownloadTarget::beside((root / "m1.vexa3d").string());
        write_file(target.path, std::string("the copy held"));
        // The time is kept because equal contents alone would not show whether a 304 had the file
        // written again.
        const auto stamp = fs::last_write_time(target.path);
        target.if_none_match = c.if_none_match;
        target.if_modified_since = c.if_modified_since;
        platform::DownloadResult d = run(web, t, server.url("/pack"), target);
        EXPECT_EQ(d.not_modified, c.not_modified);
        EXPECT_FALSE(d.response.network_error) << d.response.error;
        EXPECT_FALSE(d.response.error_status);
        EXPECT_EQ(d.saved, !c.not_modified) << d.save_error;
        // Retries are allowed here, so a single attempt shows that a 304 counts as an answer and
        // not as a failure.
        EXPECT_EQ(d.attempts, 1);
        // The ETag is handed back after a 304 as well as after a full answer, so the caller has a
        // validator for its next request either way.
        EXPECT_EQ(d.etag, kEtag);
        if (c.not_modified) {
            EXPECT_EQ(d.response.status, 304);
            EXPECT_EQ(read_file(target.path), "the copy held");
            EXPECT_TRUE(fs::last_write_time(target.path) == stamp);
        } else {
            EXPECT_TRUE(read_file(target.path) == body);
        }
        EXPECT_FALSE(fs::exists(target.partial_path));
        const std::string head = server.requests("/pack").at(0);
        if (*c.sent) {
            EXPECT_TRUE(has_header(head, c.sent)) << head;
        } else {
            // The unusable value is dropped as a whole, not cut at its line break, so the request
            // goes out without a condition and the file is fetched.
            EXPECT_EQ(head.find("If-None-Match"), std::string::npos) << head;
            EXPECT_EQ(head.find("X-Injected"), std::string::npos) << head;
        }
        fs::remove_all(root);
    }
}
