#include "engine/WebClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>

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

// Of the headers a download reads (validators, Content-Range, Retry-After, Date), a value longer
// than this is taken as absent; the validators go back to the server in later requests.
constexpr std::size_t kMaxHeaderValue = 1024;
// The note beside a partial file: a few short lines.
constexpr std::size_t kMaxNoteBytes = 4096;
constexpr std::string_view kNoteHead = "provim partial 1";

// SHA-256 through libcrypto.
class Sha256 {
public:
    Sha256() : ctx_(EVP_MD_CTX_new()) { reset(); }
    ~Sha256() { EVP_MD_CTX_free(ctx_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void reset() { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
    void update(const unsigned char* data, std::size_t n) { EVP_DigestUpdate(ctx_, data, n); }
    std::string hex() {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx_, out, &n);
        static const char* digits = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < n; ++i) {
            text += digits[out[i] >> 4];
            text += digits[out[i] & 15];
        }
        return text;
    }

private:
    EVP_MD_CTX* ctx_;
};

std::string sha256_of(std::string_view text) {
    Sha256 h;
    h.update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return h.hex();
}

// A value that may go into a request header as it is: no line breaks, nothing unprintable.
bool header_safe(std::string_view v) {
    if (v.empty() || v.size() > kMaxHeaderValue) return false;
    return std::all_of(v.begin(), v.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

bool decimal(std::string_view s, std::uint64_t& out) {
    if (s.empty() || s.size() > 19) return false;
    out = 0;
    for (char c : s) {
        if (!ascii_digit(static_cast<unsigned char>(c))) return false;
        out = out * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// "bytes 500-999/1000".
bool parse_content_range(std::string_view v, std::uint64_t& start, std::uint64_t& end, std::uint64_t& total) {
    if (v.rfind("bytes ", 0) != 0) return false;
    v.remove_prefix(6);
    auto dash = v.find('-'), slash = v.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return false;
    return decimal(v.substr(0, dash), start) && decimal(v.substr(dash + 1, slash - dash - 1), end) &&
           decimal(v.substr(slash + 1), total) && start <= end && end < total;
}

// An HTTP-date as seconds since 1970, or nothing.
std::optional<std::time_t> http_date(const std::string& v) {
    if (v.empty() || v.size() > 64) return std::nullopt;
    std::time_t t = curl_getdate(v.c_str(), nullptr);
    if (t == -1) return std::nullopt;
    return t;
}

// A Retry-After of seconds or of an HTTP-date (against the answer's own Date when it has one).
std::optional<long long> retry_after_ms(const std::string& value, const std::string& date) {
    std::uint64_t seconds = 0;
    if (value.size() <= 9 && decimal(value, seconds)) return static_cast<long long>(seconds) * 1000;
    auto at = http_date(value);
    if (!at) return std::nullopt;
    auto now = http_date(date);
    long long wait = static_cast<long long>(*at) - static_cast<long long>(now ? *now : std::time(nullptr));
    return std::max(wait, 0LL) * 1000;
}

// What a partial file came with, so the rest can be asked for: If-Range needs a strong
// validator, an ETag that is not weak, else a Last-Modified at least a minute before the
// answer's Date (a file changed within the same second would not show in it).
struct Held {
    bool resumable = false;
    std::string etag;
    std::string last_modified;
    std::uint64_t length = 0;  // the whole body's; 0: not declared

    const std::string& if_range() const { return etag.empty() ? last_modified : etag; }
};

std::string note_text(const Held& h, const std::string& source) {
    std::string text = std::string(kNoteHead) + "\nsource " + source + "\nlength " + std::to_string(h.length) + "\n";
    if (!h.etag.empty()) text += "etag " + h.etag + "\n";
    if (!h.last_modified.empty()) text += "last-modified " + h.last_modified + "\n";
    return text;
}

// The note as note_text writes it, for this address; anything else is no note.
std::optional<Held> parse_note(std::string_view text, const std::string& source) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    Held h;
    bool head = false, has_source = false, has_length = false;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        if (!head) {
            if (line != kNoteHead) return std::nullopt;
            head = true;
            continue;
        }
        auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, space), value = line.substr(space + 1);
        if (!header_safe(value)) return std::nullopt;
        if (key == "source" && !has_source) {
            if (value != source) return std::nullopt;
            has_source = true;
        } else if (key == "length" && !has_length) {
            if (!decimal(value, h.length)) return std::nullopt;
            has_length = true;
        } else if (key == "etag" && h.etag.empty()) {
            h.etag = value;
        } else if (key == "last-modified" && h.last_modified.empty()) {
            h.last_modified = value;
        } else {
            return std::nullopt;
        }
    }
    if (!has_source || !has_length || h.if_range().empty()) return std::nullopt;
    h.resumable = true;
    return h;
}

// Where the body goes as it arrives: into memory, into a partial file, or nowhere (an error
// page bound for a file, or a download that has no place to keep its file).
struct Receiver {
    CURL* curl = nullptr;
    Body* memory = nullptr;
    PartialFile* file = nullptr;
    platform::DownloadProgress* watch = nullptr;
    std::size_t received = 0;  // of this answer's body
    std::size_t cap = 0;
    bool checked_size = false;
    bool over_cap = false;
    bool write_failed = false;
    std::string write_error;
    // Validators of the response the body belongs to; a redirect's are dropped at the next one.
    std::string etag;
    std::string last_modified;
    std::string content_range;
    std::string retry_after;
    std::string date;
    // A download's: what its partial file holds, the address's digest for a new note, the
    // part's bytes the request asked to go on from (0: the whole body was asked for).
    Held* held = nullptr;
    std::string source;
    std::uint64_t offset = 0;
    // Where this answer's body starts in the file: `offset` for a 206, else 0.
    std::uint64_t base = 0;
    bool bad_range = false;
    std::string bad_range_why;
    Sha256* digest = nullptr;
    std::uint64_t hashed = 0;  // bytes of the file the digest has seen
    // How the transfer ended.
    CURLcode code = CURLE_FAILED_INIT;
    bool deadline_passed = false;
};

// The validators of this answer that a later request may send in If-Range.
Held held_of(const Receiver& r, std::uint64_t length) {
    Held h;
    h.length = length;
    if (header_safe(r.etag) && r.etag.rfind("W/", 0) != 0) h.etag = r.etag;
    auto modified = http_date(r.last_modified), date = http_date(r.date);
    if (h.etag.empty() && header_safe(r.last_modified) && modified && date && *date - *modified >= 60)
        h.last_modified = r.last_modified;
    h.resumable = !h.if_range().empty();
    return h;
}

// Runs once the answer's headers are in, before its first body byte (or after the transfer,
// for an answer without a body): where the body goes, and from where in the file.
bool begin_body(Receiver& r) {
    r.checked_size = true;
    curl_off_t length = -1;
    curl_easy_getinfo(r.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (r.memory && length > 0) {
        r.memory->sized = true;
        r.memory->bytes.reserve(std::min(static_cast<std::size_t>(length), r.cap));
    }
    long status = 0;
    curl_easy_getinfo(r.curl, CURLINFO_RESPONSE_CODE, &status);
    // An error page is no part of the file.
    if (status >= 400 || status == 304) {
        r.file = nullptr;
        r.watch = nullptr;
        r.digest = nullptr;
        return true;
    }
    if (status == 206 && r.held) {
        std::uint64_t start = 0, end = 0, total = 0;
        if (r.offset == 0) {
            r.bad_range = true;
            r.bad_range_why = "the server sent a part of the file when the whole was asked for";
            return false;
        }
        if (!parse_content_range(r.content_range, start, end, total) || start != r.offset ||
            (r.held->length > 0 && total != r.held->length) ||
            (length >= 0 && static_cast<std::uint64_t>(length) != end - start + 1)) {
            r.bad_range = true;
            r.bad_range_why = "the server's part (Content-Range \"" + r.content_range +
                              "\") does not continue the " + std::to_string(r.offset) + " bytes held";
            return false;
        }
        if (total > r.cap) {
            r.over_cap = true;
            return false;
        }
        r.base = r.offset;
        if (r.watch) {
            r.watch->total.store(total);
            r.watch->received.store(r.offset);
        }
        // The digest covers the whole body: the bytes held first.
        if (r.digest && r.hashed < r.offset) {
            Sha256* digest = r.digest;
            if (!r.file->read_back(
                    r.hashed, [digest](const unsigned char* data, std::size_t n) { digest->update(data, n); },
                    r.write_error)) {
                r.write_failed = true;
                return false;
            }
            r.hashed = r.offset;
        }
        return true;
    }
    // The whole body: what the part held is of no use now.
    r.base = 0;
    if (r.file && r.file->size() > 0 && !r.file->restart(r.write_error)) {
        r.write_failed = true;
        return false;
    }
    if (r.digest) r.digest->reset();
    r.hashed = 0;
    if (r.held) *r.held = {};
    if (r.watch && r.file) {
        r.watch->received.store(0);
        r.watch->total.store(length > 0 ? static_cast<std::uint64_t>(length) : 0);
    }
    if (r.file && r.held) {
        Held next = held_of(r, length > 0 ? static_cast<std::uint64_t>(length) : 0);
        std::string ignored;  // without its note the part is simply not gone on from
        if (next.resumable && r.file->write_note(note_text(next, r.source), ignored)) *r.held = next;
    }
    return true;
}

std::size_t on_body(char* data, std::size_t, std::size_t n, void* user) {
    auto& r = *static_cast<Receiver*>(user);
    if (!r.checked_size && !begin_body(r)) return 0;  // ends the transfer with a write error
    if (n > r.cap - r.base - r.received) {
        r.over_cap = true;
        return 0;
    }
    r.received += n;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (r.memory) r.memory->append(bytes, n);
    if (r.file && !r.file->write(bytes, n, r.write_error)) {
        r.write_failed = true;
        return 0;
    }
    if (r.digest) {
        r.digest->update(bytes, n);
        r.hashed += n;
    }
    if (r.watch) r.watch->received.fetch_add(n);
    return n;
}

// "ETag: \"abc\"\r\n" -> the headers a download reads, of the latest response only.
std::size_t on_header(char* data, std::size_t, std::size_t n, void* user) {
    auto& r = *static_cast<Receiver*>(user);
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        r.etag.clear();
        r.last_modified.clear();
        r.content_range.clear();
        r.retry_after.clear();
        r.date.clear();
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name;
    for (char c : line.substr(0, colon)) name += static_cast<char>(ascii_alpha(static_cast<unsigned char>(c)) ? (c | 0x20) : c);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    if (value.size() > kMaxHeaderValue) return n;
    if (name == "etag") r.etag = value;
    else if (name == "last-modified") r.last_modified = value;
    else if (name == "content-range") r.content_range = value;
    else if (name == "retry-after") r.retry_after = value;
    else if (name == "date") r.date = value;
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
    if (!options_.ca_file.empty()) {
        int fd = ::open(options_.ca_file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            log_.warning("The CA file \"" + options_.ca_file + "\" cannot be read (" + std::strerror(errno) +
                         "); HTTPS requests fail until it can");
        else
            ::close(fd);
    }
}

WebClient::~WebClient() { stop_->store(true); }

namespace {

// What a download adds to its GET: the rest of a part, and the validators of a copy held.
struct Conditions {
    std::uint64_t range_from = 0;  // 0: the whole body
    std::string if_range;
    std::string if_none_match;
    std::string if_modified_since;
};

std::optional<std::string> read_small_file(const std::string& path, std::size_t max_bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[65536];
    while (text.size() <= max_bytes) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > max_bytes) return std::nullopt;
    return text;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A private CA is trusted beside the system's, never instead: the file with the system's
// folder of certificates, or, on a system with only a bundle file, one blob of both.
void trust_private_ca(CURL* curl, const WebOptions& options, std::string& blob) {
    if (options.ca_file.empty()) return;
    std::string folder = options.system_ca_folder, bundle = options.system_ca_bundle;
    char* built_in = nullptr;
    if (folder.empty() && curl_easy_getinfo(curl, CURLINFO_CAPATH, &built_in) == CURLE_OK && built_in) folder = built_in;
    built_in = nullptr;
    if (bundle.empty() && curl_easy_getinfo(curl, CURLINFO_CAINFO, &built_in) == CURLE_OK && built_in) bundle = built_in;
    curl_easy_setopt(curl, CURLOPT_CAINFO, options.ca_file.c_str());
    if (is_directory(folder)) {
        curl_easy_setopt(curl, CURLOPT_CAPATH, folder.c_str());
        return;
    }
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    constexpr std::size_t kMaxCaBytes = std::size_t{16} << 20;
    auto system = read_small_file(bundle, kMaxCaBytes);
    auto own = read_small_file(options.ca_file, kMaxCaBytes);
    // An unreadable private file stays named as the file, so the request fails saying so.
    if (!system || !own) return;
    blob = *system + "\n" + *own;
    curl_blob b{blob.data(), blob.size(), CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &b);
}

// One GET with the body handed to the receiver; the response carries no bytes.
WebResponse transfer(const WebOptions& options, const std::atomic<bool>& stop, const std::string& url,
                     Receiver& receiver, const Conditions& conditions = {}) {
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
    std::string ca_blob;
    trust_private_ca(curl, options, ca_blob);
    std::string range;
    curl_slist* headers = nullptr;
    if (conditions.range_from > 0) {
        range = std::to_string(conditions.range_from) + "-";
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
        if (!conditions.if_range.empty())
            headers = curl_slist_append(headers, ("If-Range: " + conditions.if_range).c_str());
    }
    if (!conditions.if_none_match.empty())
        headers = curl_slist_append(headers, ("If-None-Match: " + conditions.if_none_match).c_str());
    if (!conditions.if_modified_since.empty())
        headers = curl_slist_append(headers, ("If-Modified-Since: " + conditions.if_modified_since).c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = curl_easy_perform(curl);
    receiver.code = code;
    receiver.deadline_passed = progress.deadline_passed;
    // An answer without a body is set up here: an empty file, a 304, a 416.
    if (code == CURLE_OK && !receiver.checked_size && !begin_body(receiver)) code = CURLE_WRITE_ERROR;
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
    curl_slist_free_all(headers);

    // The file failed, not the transfer; or the answer does not fit the part and is asked again.
    if (code != CURLE_OK && (receiver.write_failed || receiver.bad_range)) return r;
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

namespace {

// A refused connection and a name that does not resolve are answers, not accidents on the
// way: an offline phone tells its student at once instead of after every wait.
bool transient_failure(const Receiver& r) {
    switch (r.code) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return true;
        case CURLE_ABORTED_BY_CALLBACK:
            return r.deadline_passed;
        default:
            return false;
    }
}

bool transient_status(long status) { return status == 429 || status == 502 || status == 503 || status == 504; }

// Waits on a worker, in short steps, until `ms` have passed; false when the app closes or the
// student cancels meanwhile.
bool wait_unless_stopped(long long ms, const std::atomic<bool>& stop, const platform::DownloadProgress* watch) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (stop.load() || (watch && watch->cancelled.load())) return false;
        auto now = std::chrono::steady_clock::now();
        if (now >= until) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(10)));
    }
}

std::string seconds_text(long long ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    std::string text = std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 + 1000).substr(1);
    while (text.back() == '0') text.pop_back();
    return text + " s";
}

bool hex_digest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return ascii_digit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

platform::DownloadResult WebClient::perform_download(const WebOptions& options, const std::atomic<bool>& stop,
                                                     const std::string& url, const platform::DownloadTarget& target) {
    platform::DownloadResult d;
    std::string want;
    for (char c : target.sha256) want += static_cast<char>(ascii_alpha(static_cast<unsigned char>(c)) ? (c | 0x20) : c);
    if (!want.empty() && !hex_digest(want)) {
        d.save_error = "The SHA-256 the download should have is not 64 hexadecimal digits: \"" +
                       target.sha256.substr(0, 80) + "\"";
        return d;
    }
    platform::DownloadProgress* watch = target.progress.get();
    PartialFile file;
    std::string open_error;
    bool have_file = !target.path.empty() && file.open(target.partial_path, target.path, open_error, true);
    const std::string source = sha256_of(url);
    Held held;
    // A part goes on only with the note it came with, for this address.
    if (have_file && file.size() > 0) {
        auto note = file.read_note(kMaxNoteBytes);
        if (auto parsed = note ? parse_note(*note, source) : std::nullopt) held = *parsed;
        else if (!file.restart(open_error)) have_file = false;
    }
    std::optional<Sha256> digest;
    if (!want.empty()) digest.emplace();
    std::uint64_t hashed = 0;
    Conditions conditions;
    if (header_safe(target.if_none_match)) conditions.if_none_match = target.if_none_match;
    if (header_safe(target.if_modified_since)) conditions.if_modified_since = target.if_modified_since;

    Receiver r;
    bool started_over = false;
    int retries = 0;
    for (;;) {
        r = Receiver{};
        r.file = have_file ? &file : nullptr;
        r.watch = watch;
        r.held = &held;
        r.source = source;
        r.digest = digest ? &*digest : nullptr;
        r.hashed = hashed;
        conditions.range_from = 0;
        conditions.if_range.clear();
        if (have_file && held.resumable && file.size() > 0) {
            conditions.range_from = r.offset = file.size();
            conditions.if_range = held.if_range();
        }
        if (watch) {
            watch->received.store(r.offset);
            watch->total.store(r.offset > 0 ? held.length : 0);
        }
        d.response = transfer(options, stop, url, r, conditions);
        ++d.attempts;
        hashed = r.hashed;
        const bool cancelled = watch && watch->cancelled.load();
        if (r.bad_range || (d.response.status == 416 && r.offset > 0)) {
            // The part cannot be gone on from: it goes, and the whole is asked for at once.
            held = {};
            hashed = 0;
            if (digest) digest->reset();
            if (have_file && !file.restart(r.write_error)) {
                d.save_error = r.write_error;
                return d;
            }
            if (!started_over && !cancelled && !stop.load()) {
                started_over = true;
                continue;
            }
            if (r.bad_range) {
                d.response.network_error = true;
                d.response.error = "Download stopped: " + r.bad_range_why;
            }
        }
        bool transient = false;
        if (d.response.network_error)
            transient = !cancelled && !stop.load() && !r.over_cap && !r.bad_range && transient_failure(r);
        else if (d.response.error_status)
            transient = transient_status(d.response.status);
        if (!transient || retries >= options.max_retries) break;

        long long wait = std::min<long long>(static_cast<long long>(std::max(options.retry_backoff_ms, 0L)) << std::min(retries, 20),
                                             std::max(options.retry_backoff_cap_ms, 0L));
        if (d.response.error_status && !r.retry_after.empty()) {
            if (auto asked = retry_after_ms(r.retry_after, r.date))
                wait = std::min<long long>(*asked, std::max(options.retry_after_cap_ms, 0L));
        }
        d.retries.push_back("Web request for " + redacted(url) + " failed, trying again in " + seconds_text(wait) +
                            " (retry " + std::to_string(retries + 1) + " of " + std::to_string(options.max_retries) +
                            "): " + d.response.error);
        if (watch) watch->waiting.store(true);
        const bool waited = wait_unless_stopped(wait, stop, watch);
        if (watch) watch->waiting.store(false);
        if (!waited) {
            d.response = network_error(stop.load() ? "Download stopped: the app is closing" : "Download cancelled");
            break;
        }
        ++retries;
    }

    d.cancelled = watch && watch->cancelled.load() && d.response.network_error;
    d.size = r.base + r.received;
    d.etag = r.etag;
    d.last_modified = r.last_modified;
    if (d.response.status == 206 && d.etag.empty() && d.last_modified.empty()) {
        d.etag = held.etag;
        d.last_modified = held.last_modified;
    }
    // Cut short or timed out: the bytes stay for the next download, when their note does.
    const bool interrupted = (d.response.network_error && !d.cancelled && !r.over_cap && !r.write_failed) ||
                             (d.response.error_status && transient_status(d.response.status));
    if (d.response.network_error || d.response.error_status) {
        if (have_file && interrupted && held.resumable && file.size() > 0) file.keep();
        return d;  // otherwise the partial file goes with `file`
    }
    if (d.response.status == 304) {
        d.not_modified = true;
        return d;
    }
    if (target.path.empty()) return d;
    if (!have_file) {
        d.save_error = open_error;
        return d;
    }
    if (r.write_failed) {
        d.save_error = r.write_error;
        return d;
    }
    d.resumed_from = r.base;
    if (digest) {
        Sha256* h = &*digest;
        if (hashed < file.size() &&
            !file.read_back(hashed, [h](const unsigned char* data, std::size_t n) { h->update(data, n); }, d.save_error))
            return d;
        std::string got = digest->hex();
        if (got != want) {
            d.digest_mismatch = true;
            d.save_error = "The downloaded file's SHA-256 is " + got + ", not the " + want +
                           " it should have; it is not kept";
            file.discard();
            return d;
        }
    }
    d.saved = file.commit(d.save_error);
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
            if constexpr (std::is_same_v<Result, platform::DownloadResult>) {
                for (const std::string& line : result->retries) log.warning(line);
            }
            if (r.network_error) log.warning("Web request for " + WebClient::redacted(url) + " failed: " + r.error);
            state->complete(std::move(*result));
        });
    };
    // Once cancelled, the request is always waited for: it ends within a moment. So is a wait
    // before a retry, which the client's own clock bounds.
    auto heartbeat = [watch, beats = std::uint64_t{0}]() mutable {
        return watch->cancelled.load() || watch->waiting.load() ? ++beats : watch->received.load();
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

std::string WebClient::ca_file_or_environment(const std::string& flag) {
    if (!flag.empty()) return flag;
    const char* env = std::getenv("SSL_CERT_FILE");
    return env ? env : "";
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
