#include "engine/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/Log.h"
#include "platform/Task.h"

namespace engine {

using platform::WebResponse;

namespace {

bool ascii_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

struct Body {
    CURL* curl = nullptr;
    std::vector<unsigned char> bytes;
    std::size_t cap = 0;
    bool sized = false;
    bool over_cap = false;
};

std::size_t on_body(char* data, std::size_t, std::size_t n, void* user) {
    auto& body = *static_cast<Body*>(user);
    if (!body.sized) {
        // Room for the whole body at once when the server says its size, so a large pack is
        // not copied again and again while it grows.
        body.sized = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(body.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            body.bytes.reserve(std::min(static_cast<std::size_t>(length), body.cap));
    }
    if (n > body.cap - body.bytes.size()) {
        body.over_cap = true;
        return 0;  // ends the transfer with a write error
    }
    body.bytes.insert(body.bytes.end(), data, data + n);
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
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

WebResponse WebClient::perform(const WebOptions& options, const std::atomic<bool>& stop, const std::string& url) {
    std::string scheme = scheme_of(url);
    if (scheme.empty())
        return network_error("The address \"" + redacted(url) + "\" has no scheme (http, https or file)");
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return network_error("Unsupported address scheme \"" + scheme + "\" (http, https or file)");
    if (scheme == "file" && !options.allow_file_urls)
        return network_error("File addresses are not allowed here: " + redacted(url));

    CURL* curl = curl_easy_init();
    if (!curl) return network_error("Could not start a web request");
    Body body;
    body.curl = curl;
    body.cap = options.max_bytes;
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
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&stop));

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

    if (code != CURLE_OK) {
        r.network_error = true;
        if (body.over_cap || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "Download stopped: larger than the limit of " + size_text(options.max_bytes);
        else if (!refused_redirect.empty())
            r.error = "Refused a redirect to a " + scheme_of(refused_redirect) + " address (http or https only)";
        else if (code == CURLE_ABORTED_BY_CALLBACK && stop.load())
            r.error = "Download stopped: the app is closing";
        else
            r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
        // A body cut short is never handed on as if it were the file.
        return r;
    }
    r.bytes = std::move(body.bytes);
    if (r.status >= 400) {
        r.error_status = true;
        r.error = "HTTP status " + std::to_string(r.status);
    }
    return r;
}

platform::Async<WebResponse> WebClient::get(const std::string& url) {
    platform::Async<WebResponse> op;
    auto state = op.state();
    platform::Tasks& tasks = tasks_;
    platform::Log& log = log_;
    tasks_.run_in_background([&tasks, &log, state, url, options = options_, stop = stop_] {
        auto result = std::make_shared<WebResponse>(perform(options, *stop, url));
        // Logged from the main thread, so the log's order is the same in every run.
        tasks.post([&log, state, url, result] {
            if (result->network_error) log.warning("Web request for " + redacted(url) + " failed: " + result->error);
            state->complete(std::move(*result));
        });
    });
    return op;
}

WebClient::Requester WebClient::requester(bool allow_file_urls) const {
    WebOptions options = options_;
    options.allow_file_urls = allow_file_urls;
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
