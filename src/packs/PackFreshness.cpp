/*
 * Keeps cached packs in step with the server. A check starts from check_cached_pack, which works
 * out the pack's address and starts check_pack; that task reads the small text record beside the
 * pack, decides whether a check is due, asks the server with the validators kept there and swaps
 * in a changed copy after a trial open. download_pack is the other way in: it fetches a pack, with
 * a digest where the settings offer one, and writes the record that later checks read. The parsers
 * accept a text completely or not at all, so a damaged record, digest or date counts as none.
 */
#include "packs/PackFreshness.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/Component.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Packs.h"
#include "platform/RemoteSettings.h"
#include "platform/Services.h"

namespace {

// These two must match how cache_path builds a file name; otherwise pack_name_of could not cut the
// path down to the name that the digest settings are keyed by.
constexpr std::string_view kCacheFolder = "/AssetData/";
constexpr std::string_view kPackExtension = ".vexa3d";

// Wall clock rather than a steady clock, because the value is stored between runs and compared
// with the operator's UTC date. It can jump backwards, which check_due allows for.
std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Touches A to F and nothing else, which is enough because callers pass text already known to be
// hex digits.
std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A validator goes into the record as it came, when it is one line of printable text.
bool keepable(std::string_view value) {
    if (value.size() > kMaxValidatorBytes) return false;
    // Read as unsigned so that bytes of 0x80 and above pass; as a signed char they would be
    // negative and fall under the 0x20 test. Tabs, line ends and DEL are refused.
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Reads exactly `count` decimal digits from `at`, so a sign, a space or a text that ends too early
// gives none. In "2026-12-25", position 5 with count 2 gives 12.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The pack's name as its cache file is named: the path inside "AssetData" without ".vexa3d".
std::string pack_name_of(const platform::Component& self, const std::string& path) {
    // The data folder followed by "/AssetData/Folder/Name.vexa3d" gives "Folder/Name". A path
    // outside the cache folder keeps its folders and loses just the extension.
    const std::string root = self.services().files->data_folder() + std::string(kCacheFolder);
    std::string name = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
    if (name.size() > kPackExtension.size() && name.ends_with(kPackExtension))
        name.resize(name.size() - kPackExtension.size());
    return name;
}

// Checks of one pack do not overlap: an entry that opens the pack while its check runs adds none.
std::set<std::string>& checks_running() {
    static std::set<std::string> running;  // main thread only
    return running;
}

// Marks a path as being checked for as long as the object lives. As a local of the check's
// coroutine it clears the mark on whichever co_return ends the task. A copy would clear the mark
// early, so copying is deleted.
struct CheckRunning {
    std::string path;
    bool held = false;
    // `path` is declared before `held`, so it is already filled when the insert reads it. Swapping
    // the two members would insert an empty string.
    explicit CheckRunning(std::string p) : path(std::move(p)), held(checks_running().insert(path).second) {}
    ~CheckRunning() {
        // A check that was turned away must leave the mark alone, since it belongs to the check
        // still running.
        if (held) checks_running().erase(path);
    }
    CheckRunning(const CheckRunning&) = delete;
    CheckRunning& operator=(const CheckRunning&) = delete;
};

// The path and record are taken by value because the coroutine goes on after its caller has
// returned. A failed write is logged and does not undo the check or download it belongs to.
platform::Task<> write_record(platform::Component* self, std::string pack_path, PackRecord record) {
    const std::string text = format_record(record);
    auto writing = self->services().files->write_all_async(record_path(pack_path),
                                                           std::vector<unsigned char>(text.begin(), text.end()));
    platform::WriteResult written = co_await writing;
    if (!written.ok) self->log().warning("Pack check: the record of " + pack_name_of(*self, pack_path) +
                                         " could not be kept: " + written.error);
}

// Starts the write as a task of its own, so the caller can finish without awaiting it.
void keep_record(platform::Component* self, const std::string& pack_path, const PackRecord& record) {
    self->tasks().start(*self, write_record(self, pack_path, record));
}

// A file of the check that is not needed any more; a failure is only told.
platform::Task<> remove_quietly(platform::Component* self, std::string path) {
    platform::Files* files = self->services().files;
    // The lambda captures the file service and the path by value and touches no component state,
    // since it runs in the background. An empty string stands for success.
    auto removing = platform::in_background<std::string>(*self->services().tasks, [files, path] {
        std::string error;
        return files->remove_file(path, error) ? std::string() : error;
    });
    std::string error = co_await removing;
    if (!error.empty()) self->log().warning(error);
}

// The operator's forced refresh, none when unset or unreadable (told).
std::optional<std::int64_t> refresh_after(const platform::Component& self) {
    const platform::RemoteSettings* remote = self.services().remote;
    if (!remote) return std::nullopt;
    const std::string value = remote->text("refresh_after", "");
    if (value.empty()) return std::nullopt;
    auto when = parse_utc_time(value);
    if (!when)
        self.log().warning("Remote setting \"refresh_after\" is not a UTC date (2026-12-25 or "
                           "2026-12-25T06:00:00Z); no refresh is forced");
    return when;
}

// Carries the outcome of the background read back to the task, which does the logging. `found`
// false means no file; `found` without `record` means a file that cannot be used, with the reason
// in `problem`.
struct LoadedRecord {
    bool found = false;
    std::optional<PackRecord> record;
    std::string problem;  // why a record that is there is not used
};

// Works in a fixed order: record, due or not, digest, conditional download to a side file, trial
// open, rename. Each early exit leaves the cached file in place. When the server has answered, the
// record's time moves on and the next question waits for the interval; after a missing answer, a
// failed save or a failed rename the record stays as it was, so the next open asks again.
platform::Task<> check_pack(platform::Component* self, std::string address, std::string path) {
    // Taken before the first co_await; after a suspension a second check of the same pack could
    // already have started.
    CheckRunning running(path);
    if (!running.held) co_return;
    const platform::Services& services = self->services();
    platform::Log& log = self->log();
    const std::string name = pack_name_of(*self, path);

    const std::string at = record_path(path);
    platform::Files* files = services.files;
    auto reading = platform::in_background<LoadedRecord>(*services.tasks, [files, at] {
        LoadedRecord out;
        std::error_code error;
        // Failing to get the size, as when the file does not exist, counts as having no record and
        // is not logged. The size is tested before the read so that an oversized file is not
        // loaded into memory.
        const auto size = std::filesystem::file_size(at, error);
        if (error) return out;
        out.found = true;
        if (size > kMaxPackRecordBytes) {
            out.problem = "larger than the limit of " + std::to_string(kMaxPackRecordBytes) + " bytes";
            return out;
        }
        auto text = files->read_text(at);
        if (!text) {
            out.problem = "not readable";
            return out;
        }
        out.record = parse_record(*text);
        if (!out.record) out.problem = "not a pack record";
        return out;
    });
    LoadedRecord loaded = co_await reading;
    if (loaded.found && !loaded.record)
        log.warning("Pack check: the record of " + name + " is " + loaded.problem + "; it starts again");

    const std::int64_t now = unix_now();
    const std::optional<std::int64_t> forced = refresh_after(*self);
    // A record that was found but could not be used is treated like a missing one: the check goes
    // on without validators.
    PackRecord record = loaded.record.value_or(PackRecord{});
    // A pack cached without a record (by an earlier version of the app, or by hand) starts its
    // day at its first open, unless the operator forces a refresh.
    const bool due = loaded.record ? check_due(record, now, forced) : forced && *forced <= now;
    if (!due) {
        // Starts the interval for a pack that has no usable record. Without this write such a pack
        // would never become due unless a refresh is forced, because the test above looks at the
        // record's age only when there is a record.
        if (!loaded.record) keep_record(self, path, PackRecord{{}, {}, now});
        co_return;
    }

    std::string digest;
    if (services.remote) {
        const DigestSource source = digest_source(*services.remote, log);
        if (source != DigestSource::None) {
            // An empty result is not an error here: the download then goes ahead without a digest.
            platform::Task<std::string> digesting = pack_digest(self, name, address);
            digest = co_await std::move(digesting);
        }
    }
    // The server's copy goes beside the cached one and replaces it only once it opens.
    const std::string fresh = path + ".new";
    platform::DownloadTarget target = platform::DownloadTarget::beside(fresh);
    target.sha256 = digest;
    // These belong to the copy in the cache. They let the server answer "not modified" without
    // sending the pack again.
    target.if_none_match = record.etag;
    target.if_modified_since = record.last_modified;
    auto request = services.web->download(address, target);
    platform::DownloadResult result = co_await request;
    const platform::WebResponse& response = result.response;
    // Keeps the old validators and changes the time alone, because on the paths below that store
    // `checked` the old file stays in the cache. The clock is read again since the download may
    // have taken a while after `now`.
    PackRecord checked = record;
    checked.checked = unix_now();

    if (result.digest_mismatch) {
        log.warning("Pack check: the server's copy of " + name + " does not have its SHA-256; the cached copy stays");
        // The time moves on here too, so a copy with the wrong digest is not downloaded again at
        // each open.
        keep_record(self, path, checked);
        co_return;
    }
    // A server that ignores the validators but names the same version sent the copy held.
    const bool same_version = result.saved && !result.etag.empty() && result.etag == record.etag;
    if (result.not_modified || same_version) {
        // A "not modified" answer brings no body; the file to remove comes from a server that sent
        // the same version again.
        if (result.saved) self->tasks().start(*self, remove_quietly(self, fresh));
        log.info("Pack check: " + name + " is current");
        keep_record(self, path, checked);
        co_return;
    }
    if (response.network_error) {
        // No answer: asked again at the next open.
        log.warning("Pack check: " + name + " failed: " + response.error + "; the cached copy stays");
        co_return;
    }
    if (response.error_status) {
        log.warning("Pack check: " + name + " failed: " + response.error + "; the cached copy stays");
        // An error status is still an answer, so the next question waits for the interval, unlike
        // a network error.
        keep_record(self, path, checked);
        co_return;
    }
    // The server did its part but the file could not be kept. The record is left as it was, so the
    // next open tries again.
    if (!result.saved) {
        log.warning("Pack check: " + name + " failed: " + result.save_error + "; the cached copy stays");
        co_return;
    }

    auto opening = services.packs->load(fresh);
    platform::PackHandle pack = co_await opening;
    // A file that loads but holds no images is refused as well, so it cannot replace a copy that
    // works.
    const bool opens = pack && !pack->images().empty();
    // The pack was opened just for this test and is let go before the file under it is removed or
    // renamed.
    pack.reset();
    if (!opens) {
        self->tasks().start(*self, remove_quietly(self, fresh));
        log.warning("Pack check: the server's copy of " + name + " does not open; the cached copy stays");
        keep_record(self, path, checked);
        co_return;
    }
    // The rename replaces the name only: the pack the entry holds keeps reading the file it
    // opened. The record's write that follows syncs the folder, and the rename with it.
    auto replacing = platform::in_background<std::string>(*services.tasks, [fresh, path] {
        std::error_code error;
        // Both names are in the same folder, so this is a plain rename with no copying of the
        // data, and there is no moment of a half-written pack under `path`.
        std::filesystem::rename(fresh, path, error);
        return error ? "Could not replace \"" + path + "\": " + error.message() : std::string();
    });
    const std::string replace_error = co_await replacing;
    if (!replace_error.empty()) {
        self->tasks().start(*self, remove_quietly(self, fresh));
        log.warning("Pack check: " + name + " failed: " + replace_error + "; the cached copy stays");
        co_return;
    }
    // The new validators are stored after the rename has succeeded. Stored earlier, a failed
    // rename would pair the old file with the new copy's etag, and the server would go on calling
    // the stale file current.
    keep_record(self, path, PackRecord{result.etag, result.last_modified, checked.checked});
    log.info("Pack check: " + name + " changed on the server; the next open reads the new copy");
}

}  // namespace

// The extension is added to the full file name: "Name.vexa3d" has its record in
// "Name.vexa3d.check".
std::string record_path(const std::string& pack_path) { return pack_path + ".check"; }

// Writes one "key value" line per field, ending with the time, such as "checked 1700000000". A
// validator that keepable refuses is left out, because parse_record would reject the whole record
// over it; the next check then simply goes without that validator.
std::string format_record(const PackRecord& record) {
    std::string out;
    if (!record.etag.empty() && keepable(record.etag)) out += "etag " + record.etag + "\n";
    if (!record.last_modified.empty() && keepable(record.last_modified))
        out += "last-modified " + record.last_modified + "\n";
    out += "checked " + std::to_string(record.checked) + "\n";
    return out;
}

// Reads what format_record writes. `checked` is required and the validators are optional; an
// unknown key, a line without a space or a bad value rejects the whole text. Blank lines and
// "\r\n" ends are accepted, and when a key is repeated the last value counts.
std::optional<PackRecord> parse_record(std::string_view text) {
    if (text.size() > kMaxPackRecordBytes) return std::nullopt;
    PackRecord record;
    bool checked = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the rest then becomes empty and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        // Splits at the first space alone, so a last-modified date keeps the spaces inside it.
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        // A validator goes into a request header as it is read: one line of printable text.
        if (key == "etag") {
            if (!keepable(value)) return std::nullopt;
            record.etag = value;
        } else if (key == "last-modified") {
            if (!keepable(value)) return std::nullopt;
            record.last_modified = value;
        } else if (key == "checked") {
            // Eighteen digits reach at most 999999999999999999, which fits in 64 signed bits, so
            // the sum below cannot overflow.
            if (value.empty() || value.size() > 18) return std::nullopt;
            std::int64_t n = 0;
            for (char c : value) {
                if (c < '0' || c > '9') return std::nullopt;
                n = n * 10 + (c - '0');
            }
            record.checked = n;
            checked = true;
        } else {
            return std::nullopt;
        }
    }
    // Without a time nobody could tell when the next check is due, so validators alone do not make
    // a record.
    if (!checked) return std::nullopt;
    return record;
}

bool is_sha256_hex(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!hex_digit(c)) return false;
    return true;
}

// Accepts a bare digest or the form checksum tools write, a digest followed by a space and a file
// name; what follows the space or tab is ignored. The result is in lowercase whichever case came
// in. On failure `error` is worded to follow "the sidecar of ... is".
std::optional<std::string> parse_digest_sidecar(std::string_view text, std::string& error) {
    if (text.size() > kMaxDigestSidecarBytes) {
        error = "larger than the limit of " + std::to_string(kMaxDigestSidecarBytes) + " bytes";
        return std::nullopt;
    }
    // One line, its end optional.
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        error = "more than one line";
        return std::nullopt;
    }
    std::size_t n = 0;
    while (n < text.size() && hex_digit(text[n])) ++n;
    // The run of hex digits must be exactly 64 long and end at the end of the text, a space or a
    // tab. A run of 65 is refused rather than cut to 64.
    if (n != 64 || (n < text.size() && text[n] != ' ' && text[n] != '\t')) {
        error = "not 64 hex digits";
        return std::nullopt;
    }
    return lowercase(text.substr(0, 64));
}

// The suffix goes on the path, ahead of any query or fragment: "Name.vexa3d?v=2" becomes
// "Name.vexa3d.sha256?v=2".
std::string sidecar_address(const std::string& pack_address) {
    const std::size_t query = pack_address.find_first_of("?#");
    if (query == std::string::npos) return pack_address + ".sha256";
    return pack_address.substr(0, query) + ".sha256" + pack_address.substr(query);
}

// Gives seconds since 1970 for a date or a date with time, and none for other shapes. "2026-12-25"
// is day 20812, so 1798156800; "2026-12-25T06:00:00Z" adds 21600 and gives 1798178400.
std::optional<std::int64_t> parse_utc_time(std::string_view text) {
    // The two allowed lengths also keep the fixed positions read below inside the text.
    if (text.size() != 10 && text.size() != 20) return std::nullopt;
    auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (!y || !m || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                                           std::chrono::day{static_cast<unsigned>(*d)}};
    // Refuses days the calendar does not have, such as 30 February, which pass the digit tests.
    if (!date.ok()) return std::nullopt;
    std::int64_t seconds = std::chrono::sys_days{date}.time_since_epoch().count() * std::int64_t{86400};
    // A date without a time means midnight UTC. A seconds value of 60 is refused, so leap seconds
    // cannot be written.
    if (text.size() == 20) {
        auto hh = digits(text, 11, 2), mm = digits(text, 14, 2), ss = digits(text, 17, 2);
        if (text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z' || !hh || !mm || !ss ||
            *hh > 23 || *mm > 59 || *ss > 59)
            return std::nullopt;
        seconds += *hh * 3600 + *mm * 60 + *ss;
    }
    return seconds;
}

// True once the interval has passed, when the last check lies in the future, or when a forced
// refresh has come and the pack has not been checked since.
bool check_due(const PackRecord& record, std::int64_t now, std::optional<std::int64_t> refresh_after) {
    // A check "in the future" is one from before the clock was set back: not to be trusted.
    if (now < record.checked || now - record.checked >= kPackCheckInterval) return true;
    // With a refresh set for 1000 and a check at 900, the pack is not due for it at 950 but is at
    // 1100. Once that check is recorded as 1100, 1100 < 1000 is false, so one refresh date forces
    // a pack no second time.
    return refresh_after && record.checked < *refresh_after && *refresh_after <= now;
}

// An unknown value is logged and counts as no digests, so a typing mistake in the settings does
// not stop downloads. The value is cut to 64 characters to keep the log line short.
DigestSource digest_source(const platform::RemoteSettings& remote, platform::Log& log) {
    const std::string value = remote.text("pack_digests", "none");
    if (value == "none") return DigestSource::None;
    if (value == "sidecar") return DigestSource::Sidecar;
    if (value == "settings") return DigestSource::Settings;
    log.warning("Remote setting \"pack_digests\" is \"" + value.substr(0, 64) +
                "\", not \"none\", \"sidecar\" or \"settings\"; packs are downloaded without a digest");
    return DigestSource::None;
}

// Finds the expected digest of a pack, or an empty string when there is none to be had. Problems
// are logged and end in that same empty string, so a missing or unreadable digest does not block
// the download by itself.
platform::Task<std::string> pack_digest(platform::Component* self, std::string pack_name, std::string address) {
    const platform::RemoteSettings* remote = self->services().remote;
    if (!remote) co_return std::string();
    platform::Log& log = self->log();
    const std::string without = "; the pack is downloaded without a digest";
    switch (digest_source(*remote, log)) {
        case DigestSource::None:
            co_return std::string();
        case DigestSource::Settings: {
            // The key uses the pack name as pack_name_of gives it, for example
            // "sha256:Folder/Name".
            const std::string key = "sha256:" + pack_name;
            const std::string value = remote->text(key, "");
            if (value.empty()) {
                log.warning("Pack digest: the remote settings give no \"" + key + "\"" + without);
                co_return std::string();
            }
            if (!is_sha256_hex(value)) {
                log.warning("Pack digest: the remote setting \"" + key + "\" is not 64 hex digits" + without);
                co_return std::string();
            }
            co_return lowercase(value);
        }
        case DigestSource::Sidecar: {
            // The size limit is passed to the request as well, and parse_digest_sidecar tests the
            // length again.
            auto fetching = self->services().web->get(sidecar_address(address), kMaxDigestSidecarBytes);
            platform::WebResponse response = co_await fetching;
            if (response.network_error || response.error_status) {
                log.warning("Pack digest: the sidecar of " + pack_name + " could not be fetched: " + response.error +
                            without);
                co_return std::string();
            }
            std::string error;
            auto digest = parse_digest_sidecar(
                std::string_view(reinterpret_cast<const char*>(response.bytes.data()), response.bytes.size()), error);
            if (!digest) {
                log.warning("Pack digest: the sidecar of " + pack_name + " is " + error + without);
                co_return std::string();
            }
            co_return *digest;
        }
    }
    co_return std::string();
}

// Downloads a pack to `target` and starts its record, so that the first later check can already
// send validators. The entry and target come by value because the coroutine outlives the call.
platform::Task<platform::DownloadResult> download_pack(MenuEntry e, std::string address,
                                                       platform::DownloadTarget target) {
    platform::Component* self = e.self;
    const platform::Services& services = self->services();
    if (kind_row(e.kind).address == Address::BaseUrlAndName && (!e.config_url || e.config_url->empty())) {
        // The bare pack name reaches no server: say why there is no base URL instead.
        platform::DownloadResult refused;
        // Shaped as a network error so that callers handle it like any download that got no
        // answer, while the text gives the real reason.
        refused.response.network_error = true;
        refused.response.error = services.remote && services.remote->has_document()
                                     ? "the base URL is empty: the settings document gives none"
                                     : "the base URL is empty: no settings document arrived";
        co_return refused;
    }
    // Copied now because `target` is moved into the request below and the path is needed again for
    // the record.
    const std::string path = target.path;
    // A body kept nowhere needs no digest.
    if (!path.empty() && services.remote && digest_source(*services.remote, self->log()) != DigestSource::None) {
        platform::Task<std::string> digesting = pack_digest(self, pack_name_of(*self, path), address);
        target.sha256 = co_await std::move(digesting);
    }
    auto request = services.web->download(address, std::move(target));
    platform::DownloadResult result = co_await request;
    if (result.saved) keep_record(self, path, PackRecord{result.etag, result.last_modified, unix_now()});
    co_return result;
}

// Starts a check of the cached pack and returns at once. Kinds that read from the package data
// folder are passed over, as they have no cache file to replace.
void check_cached_pack(const MenuEntry& e, const std::string& path) {
    const EntryKindRow& row = kind_row(e.kind);
    if (row.file != PackFile::Cache) return;
    // A field the kind lacks is a null pointer and counts as empty text. A missing base URL thus
    // leaves the bare pack name, which the prefix test below turns away.
    const auto text_of = [](const std::string* field) { return field ? *field : std::string(); };
    const std::string address =
        row.address == Address::BaseUrlAndName ? text_of(e.config_url) + text_of(e.stored_name) : text_of(e.mUri);
    // Local content and a missing base URL have no server to ask.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
    // The address was put together above and is handed over as a string of its own, so a later
    // change to the entry's fields does not redirect a running check.
    e.self->tasks().start(*e.self, check_pack(e.self, address, path));
}
