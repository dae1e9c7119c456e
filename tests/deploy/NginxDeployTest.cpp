// The packs, their sidecars and the settings document served by a real nginx through the
// content config the repository ships: the download paths of the app run against it.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "deploy/NginxServer.h"
#include "engine/WebClient.h"
#include "packs/EntryWorld.h"
#include "packs/LocalFiles.h"
#include "packs/PhotoLoad.h"
#include "support/PackFixtures.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Runs the scheduler until the operation is done or 20 s have passed.
template <class T>
const T& finish(TestRuntime& t, platform::Async<T>& op) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!op.done() && std::chrono::steady_clock::now() < deadline) {
        t.runtime.scheduler().drain(false);
        std::this_thread::sleep_for(5ms);
    }
    if (!op.done()) throw std::runtime_error("the request did not end");
    return op.value();
}

// A content folder as an operator lays it out: packs under their pack names, no extension.
struct Content {
    fs::path root = make_temp_dir("served");
    ~Content() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path pack(const std::string& name, const std::vector<std::string>& pages) {
        const fs::path p = root / name;
        fs::create_directories(p.parent_path());
        write_pack_or_fail(p, lesson_pack(pages));
        return p;
    }
};

// The lines of the server's log for GETs of this path, from line `from` on.
std::vector<std::string> requests_for(const NginxServer& nginx, const std::string& path, std::size_t from = 0) {
    std::vector<std::string> out;
    const auto lines = nginx.requests();
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find("\"GET " + path + " ") != std::string::npos) out.push_back(lines[i]);
    return out;
}

std::string backslashed(const fs::path& p) {
    std::string s = p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// A GET (or HEAD) with the given request headers, through libcurl itself: what the server
// answers, headers by lower-case name.
struct Answer {
    long status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
};

Answer ask(const std::string& url, const std::vector<std::string>& request_headers, bool head = false) {
    Answer a;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& h : request_headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_NOBODY, head ? 1L : 0L);
    auto on_body = +[](char* data, size_t size, size_t n, void* out) {
        static_cast<std::string*>(out)->append(data, size * n);
        return size * n;
    };
    auto on_header = +[](char* data, size_t size, size_t n, void* out) {
        std::string line(data, size * n);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            value.erase(value.find_last_not_of("\r\n") + 1);
            (*static_cast<std::map<std::string, std::string>*>(out))[name] = value;
        }
        return size * n;
    };
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &a.headers);
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK) << url;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return a;
}

}  // namespace

// A first download of each kind of address: a pack name under the base URL, and storage links
// whose folders are written "%2F" and which carry "?alt=media" (and a token). What is not a pack
// (a folder, a dotfile, a missing name) is a 404 and leaves nothing.
TEST(DeployNginx, FirstDownloadsOfPackNamesAndStorageLinksTable) {
    Content content;
    const fs::path lesson = content.pack("mesime/mat-A-tetor-2021-1", {"001", "002"});
    const fs::path practice = content.pack("praktika/tik-2020-qershor", {"01", "02", "03"});
    const fs::path paper = content.pack("provim/provime/mat-2021-qershor", {"001"});
    write_file(content.root / "remote-settings.json", std::string(R"({"urlAndroid": "x"})"));
    write_file(content.root / ".upload-mesime-1", std::string("half an upload"));
    write_file(content.root / "mesime" / ".git" / "config", std::string("[core]"));
    NginxServer nginx(content.root);

    TestRuntime t;
    engine::WebClient web(engine::WebOptions{}, t.runtime.scheduler(), t.runtime.log());
    const fs::path out = make_temp_dir("downloaded");

    struct Case {
        const char* name;
        const char* address;      // under the base URL
        const fs::path* served;   // the file expected; null: a 404
    };
    const Case cases[] = {
        {"pack name", "mesime/mat-A-tetor-2021-1", &lesson},
        {"storage link with a token", "praktika%2Ftik-2020-qershor?alt=media&token=t0k3n", &practice},
        {"storage link, two folders", "provim%2Fprovime%2Fmat-2021-qershor?alt=media", &paper},
        {"missing pack", "mesime/mat-A-tetor-2021-9", nullptr},
        {"a folder", "mesime", nullptr},
        {"a folder as a storage link", "provim%2Fprovime?alt=media", nullptr},
        {"a dotfile", ".upload-mesime-1", nullptr},
        {"inside a dot folder, written as a storage link", "mesime%2F.git%2Fconfig?alt=media", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = platform::DownloadTarget::beside((out / (std::string(c.name) + ".vexa3d")).string());
        auto op = web.download(nginx.url(c.address), target);
        const platform::DownloadResult& d = finish(t, op);
        EXPECT_FALSE(d.response.network_error) << d.response.error;
        EXPECT_FALSE(fs::exists(target.partial_path));
        if (!c.served) {
            EXPECT_EQ(d.response.status, 404);
            EXPECT_FALSE(d.saved);
            EXPECT_FALSE(fs::exists(target.path));
            continue;
        }
        EXPECT_EQ(d.response.status, 200);
        ASSERT_TRUE(d.saved) << d.save_error;
        EXPECT_TRUE(read_file(target.path) == read_file(*c.served)) << "not the served pack's bytes";
        EXPECT_NE(load_pack(t, target.path), nullptr) << "the download does not open as a pack";
        // Strong validators, kept for a later conditional request or a resume.
        EXPECT_FALSE(d.etag.empty());
        EXPECT_NE(d.etag.rfind("W/", 0), 0u) << d.etag;
        EXPECT_FALSE(d.last_modified.empty());
    }

    auto settings = web.get(nginx.url("remote-settings.json"));
    const platform::WebResponse& s = finish(t, settings);
    EXPECT_EQ(std::string(s.bytes.begin(), s.bytes.end()), R"({"urlAndroid": "x"})");

    // The server saw each storage link with its query, as the client sent it.
    const auto lines = nginx.requests();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"GET /praktika%2Ftik-2020-qershor?alt=media&token=t0k3n HTTP/1.1\" 200") != std::string::npos;
    })) << nginx.error_log();
    fs::remove_all(out);
}

// What docs/deploy.md promises a cache and a resuming client: the cache lifetimes by kind, the
// types, byte ranges answered from the file, and the validators honoured (a changed copy is sent
// whole, an unchanged one costs a 304).
TEST(DeployNginx, HeadersForCachesConditionalRequestsAndRangesTable) {
    Content content;
    const fs::path pack = content.pack("mesime/mat-A-tetor-2021-1", {"001", "002", "003"});
    const std::string body = read_file(pack);
    write_file(content.root / "mesime" / "mat-A-tetor-2021-1.sha256", std::string(64, 'a') + "\n");
    write_file(content.root / "remote-settings.json", std::string("{}"));
    NginxServer nginx(content.root);

    const Answer first = ask(nginx.url("mesime/mat-A-tetor-2021-1"), {});
    ASSERT_EQ(first.status, 200);
    const std::string etag = first.headers.at("etag"), date = first.headers.at("last-modified");

    struct Case {
        const char* name;
        const char* address;
        std::vector<std::string> request;
        long status;
        std::map<std::string, std::string> headers;  // expected among the answer's
        std::string body;
    };
    const std::string size = std::to_string(body.size());
    const std::vector<Case> cases = {
        {"pack", "mesime/mat-A-tetor-2021-1", {}, 200,
         {{"cache-control", "public, no-cache"}, {"content-type", "application/octet-stream"}, {"accept-ranges", "bytes"},
          {"content-length", size}},
         body},
        {"pack as a storage link", "mesime%2Fmat-A-tetor-2021-1?alt=media", {}, 200, {{"etag", etag}}, body},
        {"sidecar", "mesime/mat-A-tetor-2021-1.sha256", {}, 200,
         {{"cache-control", "public, no-cache"}, {"content-type", "text/plain"}}, std::string(64, 'a') + "\n"},
        {"sidecar of a storage link", "mesime%2Fmat-A-tetor-2021-1.sha256?alt=media", {}, 200,
         {{"content-type", "text/plain"}}, std::string(64, 'a') + "\n"},
        {"settings document", "remote-settings.json", {}, 200,
         {{"cache-control", "public, max-age=60"}, {"content-type", "application/json"}}, "{}"},
        {"the rest from byte 100", "mesime/mat-A-tetor-2021-1", {"Range: bytes=100-"}, 206,
         {{"content-range", "bytes 100-" + std::to_string(body.size() - 1) + "/" + size}}, body.substr(100)},
        {"the rest, if still the same", "mesime/mat-A-tetor-2021-1", {"Range: bytes=100-", "If-Range: " + etag}, 206,
         {}, body.substr(100)},
        {"the rest of a copy that changed: all of it", "mesime/mat-A-tetor-2021-1",
         {"Range: bytes=100-", "If-Range: \"other\""}, 200, {}, body},
        {"two ranges: all of it", "mesime/mat-A-tetor-2021-1", {"Range: bytes=0-9,20-29"}, 200, {}, body},
        {"past the end", "mesime/mat-A-tetor-2021-1", {"Range: bytes=" + size + "-"}, 416, {}, ""},
        {"unchanged by its ETag", "mesime/mat-A-tetor-2021-1", {"If-None-Match: " + etag}, 304,
         {{"etag", etag}, {"cache-control", "public, no-cache"}}, ""},
        {"changed by its ETag", "mesime/mat-A-tetor-2021-1", {"If-None-Match: \"other\""}, 200, {}, body},
        {"unchanged by its date", "mesime/mat-A-tetor-2021-1", {"If-Modified-Since: " + date}, 304, {}, ""},
        {"a date that is not the file's", "mesime/mat-A-tetor-2021-1",
         {"If-Modified-Since: Fri, 01 Jan 2038 00:00:00 GMT"}, 200, {}, body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = ask(nginx.url(c.address), c.request);
        EXPECT_EQ(a.status, c.status);
        for (const auto& [name, value] : c.headers) {
            auto it = a.headers.find(name);
            ASSERT_NE(it, a.headers.end()) << name;
            EXPECT_EQ(it->second, value) << name;
        }
        EXPECT_EQ(a.headers.count("content-encoding"), 0u);
        if (c.status != 416) {
            EXPECT_TRUE(a.body == c.body) << "body of " << a.body.size() << " bytes";
        }
    }
}

// The menu entries that download, pointed at the server: a lesson row by its base URL and pack
// name, and the practice row by its storage link, as the demo scene built for a server has them.
TEST(DeployNginx, MenuEntriesDownloadTheirPacksFromIt) {
    Content content;
    content.pack("mesime/mat-A-tetor-2021-1", {"001", "002"});
    content.pack("praktika/tik-2020-qershor", {"001", "002", "003"});
    NginxServer nginx(content.root);

    EntryWorld w(lesson_row("mat-A-tetor-2021-1", R"({"type": "PhotoLoad", "Folder": "mesime", "Name": "mat-A-tetor-2021-1"})") +
                     "," + lesson_row("tik-2020-qershor", R"({"type": "LocalFiles"})"),
                 nginx.base_url());
    const std::string list = "/App/Lessons/B/Box/Scroll/List/";

    std::size_t from = w.mark();
    w.press<PhotoLoad>(list + "mat-A-tetor-2021-1", &PhotoLoad::LoadPhotos);
    const fs::path lesson = w.cache() / "mesime" / "mat-A-tetor-2021-1.vexa3d";
    EXPECT_EQ(w.since(from), (std::vector<std::string>{"I: Failed to load DataCrate!",
                                                       "I: " + nginx.url("mesime/mat-A-tetor-2021-1"), "I: Success",
                                                       "I: Saved Data to: " + backslashed(lesson)}));
    EXPECT_TRUE(read_file(lesson) == read_file(content.root / "mesime" / "mat-A-tetor-2021-1"));
    EXPECT_TRUE(w.active("/App/LessonScreen")) << "imported";

    w.get<LocalFiles>(list + "tik-2020-qershor").mUri = nginx.url("praktika%2Ftik-2020-qershor?alt=media");
    from = w.mark();
    w.press<LocalFiles>(list + "tik-2020-qershor", &LocalFiles::Load);
    const fs::path practice = w.cache() / "tik-2020-qershor.vexa3d";
    const auto lines = w.since(from);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"I: Failed to load DataCrate!", "I: Success",
                                        "I: Saved Data to: " + backslashed(practice)}));
    EXPECT_TRUE(read_file(practice) == read_file(content.root / "praktika" / "tik-2020-qershor"));

    // Each pack was sent once.
    for (const char* path : {"/mesime/mat-A-tetor-2021-1", "/praktika%2Ftik-2020-qershor?alt=media"}) {
        const auto asked = requests_for(nginx, path);
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                                [](const std::string& l) { return l.find("\" 200 ") != std::string::npos; }),
                  1)
            << path;
    }
}

namespace {

// A pack large enough to be cut short mid-body: its pages and a stored block of noise.
void write_large_pack(const fs::path& p, std::size_t noise_bytes) {
    auto entries = lesson_pack({"001", "002"});
    std::vector<unsigned char> noise(noise_bytes);
    std::uint32_t x = 2463534242u;
    for (auto& b : noise) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    entries.push_back({"noise.bin", std::move(noise), true});
    fs::create_directories(p.parent_path());
    write_pack_or_fail(p, entries);
}

}  // namespace

// A download cut short when the server goes away keeps its bytes; against the server back, the
// next one asks for the rest only (Range with If-Range) and the server sends just those bytes.
TEST(DeployNginx, ADownloadCutShortGoesOnWithTheRestOnly) {
    Content content;
    const fs::path pack = content.root / "mesime" / "mat-A-tetor-2021-1";
    write_large_pack(pack, std::size_t{2} << 20);
    const std::string body = read_file(pack);
    // Half a megabyte at once, then slowly: the transfer is still running when the server stops.
    NginxServer nginx(content.root, "limit_rate_after 512k;\nlimit_rate 64k;\n");

    TestRuntime t;
    engine::WebOptions options;
    options.max_retries = 0;  // the cut ends the download here; the next press goes on
    engine::WebClient web(options, t.runtime.scheduler(), t.runtime.log());
    const fs::path out = make_temp_dir("resumed");
    auto target = platform::DownloadTarget::beside((out / "mat-A-tetor-2021-1.vexa3d").string());
    target.progress = std::make_shared<platform::DownloadProgress>();

    auto first = web.download(nginx.url("mesime/mat-A-tetor-2021-1"), target);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (target.progress->received.load() < (512u << 10) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    ASSERT_GE(target.progress->received.load(), 512u << 10) << nginx.error_log();
    ASSERT_LT(target.progress->received.load(), body.size()) << "the slow part should still be coming";
    nginx.stop();
    const platform::DownloadResult& cut = finish(t, first);
    EXPECT_TRUE(cut.response.network_error);
    EXPECT_FALSE(cut.saved);
    EXPECT_FALSE(fs::exists(target.path));
    ASSERT_TRUE(fs::exists(target.partial_path)) << "the bytes received are kept for the next attempt";
    const std::uint64_t held = fs::file_size(target.partial_path);
    ASSERT_GT(held, 0u);
    ASSERT_LT(held, body.size());

    nginx.start();
    const std::size_t from = nginx.requests().size();
    target.progress = std::make_shared<platform::DownloadProgress>();
    auto second = web.download(nginx.url("mesime/mat-A-tetor-2021-1"), target);
    const platform::DownloadResult& d = finish(t, second);
    ASSERT_TRUE(d.saved) << d.response.error << d.save_error;
    EXPECT_EQ(d.resumed_from, held);
    EXPECT_EQ(d.response.status, 206);
    EXPECT_TRUE(read_file(target.path) == body) << "the pieces do not make the pack";
    EXPECT_FALSE(fs::exists(target.partial_path));
    EXPECT_NE(load_pack(t, target.path), nullptr);

    // Counted at the server: one ranged request, answered with the missing bytes alone.
    const auto asked = requests_for(nginx, "/mesime/mat-A-tetor-2021-1", from);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("\" 206 " + std::to_string(body.size() - held) + " "), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("range=\"bytes=" + std::to_string(held) + "-\""), std::string::npos) << asked[0];
    // The log writes a header's quotes as \x22.
    std::string etag = cut.etag;
    for (auto at = etag.find('"'); at != std::string::npos; at = etag.find('"', at)) etag.replace(at, 1, "\\x22");
    EXPECT_NE(asked[0].find("if_range=\"" + etag + "\""), std::string::npos) << asked[0];
    fs::remove_all(out);
}

// The validators saved with a pack make a refresh conditional: unchanged, the server answers 304
// with no body and the copy stays; changed on the server, the new pack arrives whole.
TEST(DeployNginx, ARefreshOfAnUnchangedPackCostsA304AndAChangedOneArrives) {
    Content content;
    const fs::path pack = content.pack("ushtro/mat-kuiz-1", {"001", "002"});
    NginxServer nginx(content.root);
    TestRuntime t;
    engine::WebClient web(engine::WebOptions{}, t.runtime.scheduler(), t.runtime.log());
    const fs::path out = make_temp_dir("refreshed");
    const std::string address = nginx.url("ushtro/mat-kuiz-1");

    auto target = platform::DownloadTarget::beside((out / "mat-kuiz-1.vexa3d").string());
    auto op = web.download(address, target);
    const platform::DownloadResult first = finish(t, op);
    ASSERT_TRUE(first.saved) << first.response.error;
    const std::string held = read_file(target.path);

    struct Case {
        const char* name;
        std::string if_none_match, if_modified_since;
    };
    const Case unchanged[] = {{"by its ETag", first.etag, ""},
                              {"by its date", "", first.last_modified},
                              {"by both", first.etag, first.last_modified}};
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.name);
        const std::size_t from = nginx.requests().size();
        auto refresh = target;
        refresh.if_none_match = c.if_none_match;
        refresh.if_modified_since = c.if_modified_since;
        auto again = web.download(address, refresh);
        const platform::DownloadResult& d = finish(t, again);
        EXPECT_TRUE(d.not_modified) << d.response.error;
        EXPECT_FALSE(d.response.network_error || d.response.error_status);
        EXPECT_TRUE(read_file(target.path) == held) << "the copy held was touched";
        EXPECT_FALSE(fs::exists(target.partial_path));
        const auto asked = requests_for(nginx, "/ushtro/mat-kuiz-1", from);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("\" 304 0 "), std::string::npos) << asked[0];
    }

    // Corrected on the server: written beside it and renamed over it, as docs/deploy.md says.
    write_pack_or_fail(content.root / "ushtro" / ".mat-kuiz-1.new", lesson_pack({"001", "002", "003"}));
    fs::last_write_time(content.root / "ushtro" / ".mat-kuiz-1.new",
                        fs::last_write_time(pack) + std::chrono::seconds(10));
    fs::rename(content.root / "ushtro" / ".mat-kuiz-1.new", pack);
    nginx.share(pack);
    auto refresh = target;
    refresh.if_none_match = first.etag;
    refresh.if_modified_since = first.last_modified;
    auto changed = web.download(address, refresh);
    const platform::DownloadResult& d = finish(t, changed);
    EXPECT_FALSE(d.not_modified);
    ASSERT_TRUE(d.saved) << d.response.error << d.save_error;
    EXPECT_EQ(d.response.status, 200);
    EXPECT_NE(d.etag, first.etag);
    EXPECT_TRUE(read_file(target.path) == read_file(pack)) << "not the corrected pack";
    fs::remove_all(out);
}

// Sidecars made with the command of docs/deploy.md: a pack whose digest agrees is kept; one whose
// sidecar names another digest is not, and an older copy under its name stays as it was.
TEST(DeployNginx, ASidecarDigestThatDiffersKeepsNothing) {
    Content content;
    content.pack("mesime/mat-A-tetor-2021-1", {"001", "002"});
    content.pack("mesime/shq-A-tetor-2021-1", {"001", "002", "003"});
    const Outcome made = run_program("cd '" + content.root.string() +
                                     "' && find . -type f ! -name '*.sha256' ! -name '*.json' -exec sh -c "
                                     "'sha256sum \"$1\" | cut -d\" \" -f1 > \"$1.sha256\"' _ {} \\;");
    ASSERT_EQ(made.code, 0) << made.out;
    // The second pack's sidecar is left from an earlier copy: the first pack's digest.
    fs::copy_file(content.root / "mesime" / "mat-A-tetor-2021-1.sha256", content.root / "mesime" / "shq-A-tetor-2021-1.sha256",
                  fs::copy_options::overwrite_existing);
    NginxServer nginx(content.root);
    TestRuntime t;
    engine::WebClient web(engine::WebOptions{}, t.runtime.scheduler(), t.runtime.log());
    const fs::path out = make_temp_dir("digests");

    const std::pair<const char*, bool> cases[] = {{"mesime/mat-A-tetor-2021-1", true}, {"mesime/shq-A-tetor-2021-1", false}};
    for (const auto& [name, kept] : cases) {
        SCOPED_TRACE(name);
        auto sidecar = web.get(nginx.url(std::string(name) + ".sha256"));
        const platform::WebResponse& s = finish(t, sidecar);
        ASSERT_EQ(s.status, 200);
        std::string digest(s.bytes.begin(), s.bytes.end());
        digest.erase(digest.find_last_not_of("\n") + 1);
        ASSERT_EQ(digest.size(), 64u) << digest;

        auto target = platform::DownloadTarget::beside((out / (fs::path(name).filename().string() + ".vexa3d")).string());
        write_file(target.path, std::string("the copy held before"));
        target.sha256 = digest;
        auto op = web.download(nginx.url(name), target);
        const platform::DownloadResult& d = finish(t, op);
        EXPECT_EQ(d.saved, kept) << d.save_error;
        EXPECT_EQ(d.digest_mismatch, !kept);
        EXPECT_FALSE(fs::exists(target.partial_path));
        if (kept) {
            EXPECT_TRUE(read_file(target.path) == read_file(content.root / name));
        } else {
            EXPECT_EQ(read_file(target.path), "the copy held before");
        }
    }
    fs::remove_all(out);
}

// The TLS site of docs/deploy.md with a certificate from a private CA that the test makes: the
// app trusts it only when given the CA's certificate, for the settings document and the packs.
TEST(DeployNginx, HttpsWithAPrivateCaIsTrustedOnlyWithItsCertificate) {
    Content content;
    const fs::path pack = content.pack("mesime/mat-A-tetor-2021-1", {"001"});
    write_file(content.root / "remote-settings.json", std::string("{}"));
    const fs::path certs = make_temp_dir("private-ca");
    const std::string d = "'" + certs.string() + "'";
    const Outcome made = run_program(
        "set -e; cd " + d + "; "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=provim test CA' "
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign; "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost'; "
        "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\nextendedKeyUsage=serverAuth\\n' > ext; "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile ext; "
        "chmod 644 server.key");
    ASSERT_EQ(made.code, 0) << made.out;
    NginxServer nginx(content.root, NginxServer::Tls{certs / "server.pem", certs / "server.key"});
    TestRuntime t;
    const fs::path out = make_temp_dir("https-downloads");

    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "with the CA" : "without it");
        engine::WebOptions options;
        options.max_retries = 0;
        if (trusted) options.ca_file = (certs / "ca.pem").string();
        engine::WebClient web(options, t.runtime.scheduler(), t.runtime.log());

        auto settings = web.get(nginx.https_base_url() + "remote-settings.json");
        const platform::WebResponse& s = finish(t, settings);
        EXPECT_EQ(s.network_error, !trusted) << s.error;

        const auto target = platform::DownloadTarget::beside((out / "mat-A-tetor-2021-1.vexa3d").string());
        auto op = web.download(nginx.https_base_url() + "mesime/mat-A-tetor-2021-1", target);
        const platform::DownloadResult& r = finish(t, op);
        EXPECT_EQ(r.saved, trusted) << r.response.error << r.save_error;
        if (trusted) {
            EXPECT_TRUE(read_file(target.path) == read_file(pack));
        } else {
            EXPECT_TRUE(r.response.network_error);
            EXPECT_NE(r.response.error.find("certificate"), std::string::npos) << r.response.error;
            EXPECT_FALSE(fs::exists(target.path));
        }
        EXPECT_FALSE(fs::exists(target.partial_path));
    }
    fs::remove_all(out);
    fs::remove_all(certs);
}
