#include "engine/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "engine/FileSystem.h"
#include "platform/Log.h"
#include "platform/Task.h"

namespace engine {

using platform::WebResponse;

namespace {

bool ascii_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The body as it arrives. With a Content-Length it goes straight into one buffer of that size.
// Without one it goes into blocks that are joined at the end, each released as soon as it is
// copied: a growing single buffer would hold its old and new copies at once, twice the body.
struct Body {
    static constexpr std::size_t block_size = std::size_t{1} << 20;

    std::vector<unsigned char> bytes;
    std::vector<std::vector<unsigned char>> blocks;
    std::size_t received = 0;
    bool sized = false;

    // Bytes, not chars: a copy between the same element types is one memmove, not a loop.
    void append(const unsigned char* data, std::size_t n) {
        received += n;
        if (sized) {
            bytes.insert(bytes.end(), data, data + n);
            return;
        }
        while (n > 0) {
            if (blocks.empty() || blocks.back().size() == block_size) {
                blocks.emplace_back();
                blocks.back().reserve(block_size);
            }
            auto& block = blocks.back();
            std::size_t part = std::min(n, block_size - block.size());
            block.insert(block.end(), data, data + part);
            data += part;
            n -= part;
        }
    }

    std::vector<unsigned char> take() {
        if (blocks.empty()) return std::move(bytes);
        std::vector<unsigned char> out;
        out.reserve(bytes.size() + received);
        out.insert(out.end(), bytes.begin(), bytes.end());
        for (auto& block : blocks) {
            out.insert(out.end(), block.begin(), block.end());
            std::vector<unsigned char>().swap(block);
        }
        blocks.clear();
        return out;
    }
};

// Where the body goes as it arrives: into memory, into a partial file, or nowhere (an error
// page bound for a file, or a download that has no place to keep its file).
struct Receiver {
    CURL* curl = nullptr;
    Body* memory = nullptr;
    PartialFile* file = nullptr;
    platform::DownloadProgress* watch = nullptr;
    std::size_t received = 0;
    std::size_t cap = 0;
    bool checked_size = false;
    bool over_cap = false;
    bool write_failed = false;
    std::string write_error;
    // Validators of the response the body belongs to; a redirect's are dropped at the next one.
    std::string etag;
    std::string last_modified;
};

std::size_t on_body(char* data, std::size_t, std::size_t n, void* user) {
    auto& r = *static_cast<Receiver*>(user);
    if (!r.checked_size) {
        r.checked_size = true;
        curl_off_t length = -1;
        if (r.memory && curl_easy_getinfo(r.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0) {
            r.memory->sized = true;
            r.memory->bytes.reserve(std::min(static_cast<std::size_t>(length), r.cap));
        }
        // An error page is no part of the file.
        long status = 0;
        curl_easy_getinfo(r.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) {
            r.file = nullptr;
            r.watch = nullptr;
        }
        if (r.watch && r.file && curl_easy_getinfo(r.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0)
            r.watch->total.store(static_cast<std::uint64_t>(length));
    }
    if (n > r.cap - r.received) {
        r.over_cap = true;
        return 0;  // ends the transfer with a write error
    }
    r.received += n;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (r.memory) r.memory->append(bytes, n);
    if (r.file && !r.file->write(bytes, n, r.write_error)) {
        r.write_failed = true;
        return 0;
    }
    if (r.watch) r.watch->received.fetch_add(n);
    return n;
}

// "ETag: \"abc\"\r\n" -> the value of the two headers a later ranged request would send back.
std::size_t on_header(char* data, std::size_t, std::size_t n, void* user) {
    auto& r = *static_cast<Receiver*>(user);
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        r.etag.clear();
        r.last_modified.clear();
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name;
    for (char c : line.substr(0, colon)) name += static_cast<char>(ascii_alpha(static_cast<unsigned char>(c)) ? (c | 0x20) : c);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    if (name == "etag") r.etag = value;
    else if (name == "last-modified") r.last_modified = value;
    return n;
}

// What the progress callback needs to end a transfer: the app closing, or the deadline.
struct Progress {
    const std::atomic<bool>* stop = nullptr;
    const std::atomic<bool>* cancelled = nullptr;  // the student's wish; null when nobody can stop it
    std::chrono::steady_clock::time_point start;
    double grace_seconds = 0;
    double min_average = 1;
    bool deadline_passed = false;
    double deadline_seconds = 0;
    std::uint64_t expected = 0;

    // Recomputed on every call: without a declared length the deadline grows with what came.
    bool past_deadline(curl_off_t total, curl_off_t now) {
        expected = static_cast<std::uint64_t>(std::max<curl_off_t>(total > 0 ? total : now, 0));
        deadline_seconds = grace_seconds + static_cast<double>(expected) / min_average;
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() > deadline_seconds;
    }
};

int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& p = *static_cast<Progress*>(user);
    if (p.stop->load() || (p.cancelled && p.cancelled->load())) return 1;
    if (p.past_deadline(total, now)) {
        p.deadline_passed = true;
        return 1;
    }
    return 0;
}

std::string size_text(std::size_t bytes) {
    constexpr std::size_t mb = std::size_t{1} << 20;
    if (bytes % mb == 0) return std::to_string(bytes / mb) + " MB";
    return std::to_string(bytes) + " bytes";
}

// The scheme in lower case, or "" when the address has none.
std::string scheme_of(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool ok = ascii_alpha(c) || (i > 0 && (ascii_digit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return "";
        scheme += static_cast<char>(ascii_alpha(c) ? (c | 0x20) : c);
    }
    return scheme;
}

// Loopback never goes through a proxy; other exceptions of the environment still hold.
std::string no_proxy_list() {
    std::string list = "127.0.0.1,localhost,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) return list + "," + v;
    }
    return list;
}

WebResponse network_error(std::string text) {
    WebResponse r;
    r.network_error = true;
    r.error = std::move(text);
    return r;
}

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

WebClient::WebClient(WebOptions options, platform::Tasks& tasks, platform::Log& log)
    : options_(options), tasks_(tasks), log_(log), stop_(std::make_shared<std::atomic<bool>>(false)) {
    init_curl_once();
}

WebClient::~WebClient() { stop_->store(true); }

namespace {

// One GET with the body handed to the receiver; the response carries no bytes.
WebResponse transfer(const WebOptions& options, const std::atomic<bool>& stop, const std::string& url,
                     Receiver& receiver) {
    std::string scheme = scheme_of(url);
    if (scheme.empty())
        return network_error("The address \"" + WebClient::redacted(url) + "\" has no scheme (http, https or file)");
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return network_error("Unsupported address scheme \"" + scheme + "\" (http, https or file)");
    if (scheme == "file" && !options.allow_file_urls)
        return network_error("File addresses are not allowed here: " + WebClient::redacted(url));

    CURL* curl = curl_easy_init();
    if (!curl) return network_error("Could not start a web request");
    receiver.curl = curl;
    receiver.cap = options.max_bytes;
    char errbuf[CURL_ERROR_SIZE] = {0};
    std::string no_proxy = no_proxy_list();

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, options.allow_file_urls ? "http,https,file" : "http,https");
    // A redirect never leads to a local file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, no_proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "provim/0.1");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.low_speed_seconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    // Large reads: a pack arrives in a few hundred pieces instead of thousands.
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &receiver);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    Progress progress;
    progress.stop = &stop;
    if (receiver.watch) progress.cancelled = &receiver.watch->cancelled;
    progress.start = std::chrono::steady_clock::now();
    progress.grace_seconds = static_cast<double>(std::max(options.deadline_grace_seconds, 0L));
    progress.min_average = static_cast<double>(std::max(options.min_average_bytes, 1L));
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);

    CURLcode code = curl_easy_perform(curl);
    WebResponse r;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    std::string refused_redirect;
    if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        // Following a redirect, the client has moved on to the refused address.
        long redirects = 0;
        char* at = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
        if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &at) == CURLE_OK && at && redirects > 0)
            refused_redirect = at;
    }
    curl_easy_cleanup(curl);

    if (code != CURLE_OK && receiver.write_failed) return r;  // the file failed, not the transfer
    if (code != CURLE_OK) {
        r.network_error = true;
        if (receiver.over_cap || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "Download stopped: larger than the limit of " + size_text(options.max_bytes);
        else if (!refused_redirect.empty())
            r.error = "Refused a redirect to a " + scheme_of(refused_redirect) + " address (http or https only)";
        else if (code == CURLE_ABORTED_BY_CALLBACK && stop.load())
            r.error = "Download stopped: the app is closing";
        else if (code == CURLE_ABORTED_BY_CALLBACK && progress.cancelled && progress.cancelled->load())
            r.error = "Download cancelled";
        else if (code == CURLE_ABORTED_BY_CALLBACK && progress.deadline_passed)
            r.error = "Download stopped: past its deadline of " +
                      std::to_string(static_cast<long long>(progress.deadline_seconds)) + " s for " +
                      std::to_string(progress.expected) + " bytes (at least " +
                      std::to_string(options.min_average_bytes) + " bytes a second on average)";
        else
            r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
        // A body cut short is never handed on as if it were the file.
        return r;
    }
    if (r.status >= 400) {
        r.error_status = true;
        r.error = "HTTP status " + std::to_string(r.status);
    }
    return r;
}

}  // namespace

WebResponse WebClient::perform(const WebOptions& options, const std::atomic<bool>& stop, const std::string& url) {
    Body body;
    Receiver receiver;
    receiver.memory = &body;
    WebResponse r = transfer(options, stop, url, receiver);
    if (!r.network_error) r.bytes = body.take();
    return r;
}

platform::DownloadResult WebClient::perform_download(const WebOptions& options, const std::atomic<bool>& stop,
                                                     const std::string& url, const platform::DownloadTarget& target) {
    platform::DownloadResult d;
    PartialFile file;
    Receiver receiver;
    std::string open_error;
    if (!target.path.empty() && file.open(target.partial_path, target.path, open_error)) receiver.file = &file;
    receiver.watch = target.progress.get();
    d.response = transfer(options, stop, url, receiver);
    d.attempts = 1;
    d.cancelled = target.progress && target.progress->cancelled.load() && d.response.network_error;
    d.size = receiver.received;
    d.etag = receiver.etag;
    d.last_modified = receiver.last_modified;
    if (d.response.network_error || d.response.error_status) return d;  // the partial file goes with `file`
    if (target.path.empty()) return d;
    if (!receiver.file) d.save_error = open_error;
    else if (receiver.write_failed) d.save_error = receiver.write_error;
    else d.saved = file.commit(d.save_error);
    return d;
}

namespace {

// Runs `work` on a worker and completes on the main thread, where a network failure is logged
// (so the log's order is the same in every run).
// A download someone watches runs as watched work, its received bytes the heartbeat.
template <class Result, class Work>
platform::Async<Result> run_request(platform::Tasks& tasks, platform::Log& log, const std::string& url, Work work,
                                    const WebResponse& (*response_of)(const Result&),
                                    std::shared_ptr<const platform::DownloadProgress> watch = nullptr) {
    platform::Async<Result> op;
    auto state = op.state();
    auto request = [&tasks, &log, state, url, work = std::move(work), response_of] {
        auto result = std::make_shared<Result>(work());
        tasks.post([&log, state, url, result, response_of] {
            const WebResponse& r = response_of(*result);
            if (r.network_error) log.warning("Web request for " + WebClient::redacted(url) + " failed: " + r.error);
            state->complete(std::move(*result));
        });
    };
    // Once cancelled, the request is always waited for: it ends within a moment.
    auto heartbeat = [watch, beats = std::uint64_t{0}]() mutable {
        return watch->cancelled.load() ? ++beats : watch->received.load();
    };
    if (watch) tasks.run_watched_in_background(std::move(request), std::move(heartbeat));
    else tasks.run_in_background(std::move(request));
    return op;
}

const WebResponse& itself(const WebResponse& r) { return r; }
const WebResponse& response_part(const platform::DownloadResult& d) { return d.response; }

}  // namespace

platform::Async<WebResponse> WebClient::get(const std::string& url) {
    return run_request<WebResponse>(
        tasks_, log_, url, [url, options = options_, stop = stop_] { return perform(options, *stop, url); }, itself);
}

platform::Async<WebResponse> WebClient::get(const std::string& url, std::size_t max_bytes) {
    WebOptions options = options_;
    options.max_bytes = std::min(options.max_bytes, max_bytes);
    return run_request<WebResponse>(
        tasks_, log_, url, [url, options, stop = stop_] { return perform(options, *stop, url); }, itself);
}

platform::Async<platform::DownloadResult> WebClient::download(const std::string& url, platform::DownloadTarget target) {
    std::shared_ptr<const platform::DownloadProgress> watch = target.progress;
    return run_request<platform::DownloadResult>(
        tasks_, log_, url,
        [url, target = std::move(target), options = options_, stop = stop_] {
            return perform_download(options, *stop, url, target);
        },
        response_part, std::move(watch));
}

WebClient::Requester WebClient::requester(bool allow_file_urls, std::size_t max_bytes) const {
    WebOptions options = options_;
    options.allow_file_urls = allow_file_urls;
    if (max_bytes > 0) options.max_bytes = std::min(options.max_bytes, max_bytes);
    return [options, stop = stop_](const std::string& url) { return perform(options, *stop, url); };
}

std::string WebClient::redacted(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    auto start = out.find("://");
    if (start != std::string::npos) {
        start += 3;
        auto end = out.find('/', start);
        auto at = out.rfind('@', end == std::string::npos ? out.size() : end);
        if (at != std::string::npos && at >= start) out.erase(start, at + 1 - start);
    }
    return out;
}

std::string WebClient::file_url(const std::string& path) {
    std::string absolute = std::filesystem::absolute(path).string();
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolute) {
        if (ascii_alpha(c) || ascii_digit(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace engine
