#pragma once
// A zip archive open for reading (libzip): its index, and entry reads that are safe from any
// thread. The open file stays the one that was opened, even when a newer file replaces it under
// the same name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct zip;

namespace engine {

class ZipArchive {
public:
    struct Entry {
        std::string name;  // as stored (UTF-8), never used as a file path
        std::uint64_t size = 0;             // declared, uncompressed
        std::uint64_t compressed_size = 0;  // the bytes it takes in the file
        bool stored = true;                 // kept without compression
        bool directory = false;
    };

    // Larger entries are refused: no page image or text asset comes near it, and a forged size
    // must not make us allocate it.
    static constexpr std::uint64_t max_entry_bytes = 256ull << 20;
    // An archive listing more entries is refused before its entries are looked at. A pack of that
    // many pages of a few hundred kilobytes would be several gigabytes; each entry costs a little
    // memory and each image a header read when the pack opens.
    static constexpr std::size_t max_entries = 16384;

    // Opens the archive; null with a reason when the file is not a readable zip archive, lists
    // more than `max_entries` entries, or has two entries of one name.
    static std::shared_ptr<ZipArchive> open(const std::string& path, std::string& error);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::string& path() const { return path_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // Reads the first `limit` bytes of entry `index` (all of it when it is shorter). A read of
    // the whole entry also checks its size and checksum. The buffer grows with the data read, so
    // a size the data does not have costs no memory. False with a reason.
    bool read(std::size_t index, std::uint64_t limit, std::vector<unsigned char>& out, std::string& error) const;
    bool read_all(std::size_t index, std::vector<unsigned char>& out, std::string& error) const {
        return read(index, UINT64_MAX, out, error);
    }

private:
    ZipArchive(std::string path, struct zip* z) : path_(std::move(path)), zip_(z) {}

    std::string path_;
    // libzip handles are not thread-safe: one read at a time.
    mutable std::mutex mutex_;
    struct zip* zip_;
    std::vector<Entry> entries_;
};

// An entry name made safe for a log line or a terminal: control characters become "?".
std::string printable_name(const std::string& name);

}  // namespace engine
