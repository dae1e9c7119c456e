/*
 * Builds the archive under a temporary name with libzip, then flushes it and moves it into place.
 * Each failure after the archive is opened removes the temporary file.
 */
#include "engine/PackWriter.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace engine {

namespace {

// 1980-01-01 00:00 UTC, the first time the zip format can hold.
constexpr std::time_t fixed_time = 315532800;

bool flush_file(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The message is built before the close, which could overwrite errno.
    if (fd < 0 || ::fsync(fd) != 0) {
        error = "cannot flush " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

std::string temp_name_beside(const std::string& out) {
    // The random suffix keeps writers of the same pack apart; should two still collide, ZIP_EXCL
    // makes the open fail instead of reusing the file.
    std::random_device rd;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(rd()));
    return out + suffix;
}

}  // namespace

bool write_pack(const std::string& out, const std::vector<PackEntry>& entries, std::string& error) {
    // An archive without entries is not written by libzip at all; a pack file must exist.
    if (entries.empty()) {
        error = "a pack needs at least one entry";
        return false;
    }
    const std::string tmp = temp_name_beside(out);
    int code = 0;
    zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = "cannot create " + tmp + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    // `why` is a finished string by the time this runs, which matters because zip_discard frees
    // the archive that zip_strerror reads from.
    auto fail = [&](const std::string& why) {
        error = why;
        zip_discard(z);
        std::remove(tmp.c_str());
        return false;
    };
    for (const PackEntry& entry : entries) {
        // The bytes stay owned by `entries`, which outlives zip_close.
        zip_source_t* src = zip_source_buffer(z, entry.bytes.data(), entry.bytes.size(), 0);
        if (!src) return fail("entry " + entry.name + ": " + zip_strerror(z));
        zip_int64_t index = zip_file_add(z, entry.name.c_str(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            // A successful add hands the source over to the archive, so it is freed here only when
            // the add failed.
            zip_source_free(src);
            return fail("entry " + entry.name + ": " + zip_strerror(z));
        }
        auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(z, i, entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_mtime(z, i, entry.mtime ? entry.mtime : fixed_time, 0) != 0)
            return fail("entry " + entry.name + ": " + zip_strerror(z));
    }
    // libzip reads the entries and writes the file only now. A failed close leaves the archive
    // open, so fail still has to discard it.
    if (zip_close(z) != 0) {
        std::string why = std::string("cannot write ") + tmp + ": " + zip_strerror(z);
        return fail(why);
    }
    // Flushing comes first, so the final name never points to data that has not been flushed. The
    // rename replaces an existing pack in one step.
    if (!flush_file(tmp, error) || std::rename(tmp.c_str(), out.c_str()) != 0) {
        if (error.empty()) error = "cannot rename " + tmp + " to " + out + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
