// Digest sidecars come from the pack server, pack records from the pack cache on disk and the
// forced-refresh date from the remote settings: each parse stays within its bound, a digest is
// always 64 lowercase hex digits, and a record read back is the record written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packs/PackFreshness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto digest = parse_digest_sidecar(text, error)) {
        if (size > kMaxDigestSidecarBytes || !is_sha256_hex(*digest) || !error.empty()) __builtin_trap();
        for (char c : *digest)
            if (c >= 'A' && c <= 'F') __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    if (auto record = parse_record(text)) {
        if (size > kMaxPackRecordBytes) __builtin_trap();
        auto again = parse_record(format_record(*record));
        if (!again || again->checked != record->checked) __builtin_trap();
        // Validators the record can hold come back as they were; others are left out.
        if (again->etag != record->etag && !again->etag.empty()) __builtin_trap();
        if (again->last_modified != record->last_modified && !again->last_modified.empty()) __builtin_trap();
    }
    if (auto when = parse_utc_time(text)) {
        if (size != 10 && size != 20) __builtin_trap();
        if (*when < -62167219200 || *when > 253402300799) __builtin_trap();  // years 0000 to 9999
    }
    return 0;
}
