#pragma once
// What the operator of the server controls about cached packs: where a pack's SHA-256 comes from,
// the record kept beside each cached pack of what the server said about it, and the daily
// conditional check of a cached pack that opened.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "packs/MenuEntry.h"
#include "platform/Task.h"
#include "platform/Web.h"

namespace platform {
class Component;
class RemoteSettings;
}  // namespace platform

// Where the digest a download is checked against comes from: the remote setting "pack_digests".
enum class DigestSource {
    None,      // "none" or absent: no digest
    Sidecar,   // "sidecar": the file beside the pack on the server, its address + ".sha256"
    Settings,  // "settings": the remote setting "sha256:" + the pack name
};

// A digest sidecar holds one line as sha256sum writes it; anything past this is not one.
inline constexpr std::size_t kMaxDigestSidecarBytes = 512;
// The record kept beside a cached pack, and each validator in it.
inline constexpr std::size_t kMaxPackRecordBytes = 2048;
inline constexpr std::size_t kMaxValidatorBytes = 512;
// How long a check of a cached pack holds.
inline constexpr std::int64_t kPackCheckInterval = 24 * 60 * 60;

// What the server last said about a cached pack, and when the app last asked.
struct PackRecord {
    std::string etag;
    std::string last_modified;
    std::int64_t checked = 0;  // seconds since 1970-01-01 UTC
};

// The record's file: the pack's file + ".check" ("…/m1.vexa3d.check").
std::string record_path(const std::string& pack_path);
// Its text: one "key value" line each for "etag", "last-modified" and "checked"; validators that
// are too long or span lines are left out.
std::string format_record(const PackRecord& record);
// None when the text is not a record (too long, a line of no known key, a "checked" that is not
// a whole number).
std::optional<PackRecord> parse_record(std::string_view text);

// The lowercase hex digest of a sidecar's text: 64 hex digits, then optionally a space or tab
// and a file name, on one line. None (with the reason) otherwise.
std::optional<std::string> parse_digest_sidecar(std::string_view text, std::string& error);
bool is_sha256_hex(std::string_view text);
// The sidecar's address beside a pack's: ".sha256" before the query ("…/m1.sha256",
// "…/o/ushtro%2Fm1.sha256?alt=media").
std::string sidecar_address(const std::string& pack_address);

// "2026-12-25" or "2026-12-25T06:00:00Z" as seconds since 1970-01-01 UTC; none otherwise.
std::optional<std::int64_t> parse_utc_time(std::string_view text);
// Whether a cached pack with this record is to be checked now. `refresh_after` is the operator's
// forced refresh: a check older than it, once it has come, is taken as none.
bool check_due(const PackRecord& record, std::int64_t now, std::optional<std::int64_t> refresh_after);

// The source the settings name; a value that names none is told once and read as none.
DigestSource digest_source(const platform::RemoteSettings& remote, platform::Log& log);

// The digest the operator publishes for the pack stored as `pack_name` and fetched from
// `address`, in lowercase hex; empty when there is none to check against (each reason told once
// a call, the download goes on without it).
platform::Task<std::string> pack_digest(platform::Component* self, std::string pack_name, std::string address);

// A press's download of a pack into `target`: with the operator's digest, refused at once (with
// the reason as its error) when the base URL is empty, and with the validators of a pack that
// landed kept in its record.
platform::Task<platform::DownloadResult> download_pack(MenuEntry entry, std::string address,
                                                       platform::DownloadTarget target);

// Called when a cached pack at `path` has opened for a press: when its check is due, asks the
// server in the background whether it changed, and puts a changed one in place for the next
// open. The pack the entry holds is not touched.
void check_cached_pack(const MenuEntry& entry, const std::string& path);
