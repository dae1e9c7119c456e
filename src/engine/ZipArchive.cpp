#include "engine/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace engine {

namespace {

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string open_error(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string s = std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")";
    zip_error_fini(&e);
    return s;
}

// The first name two entries share. libzip refuses such an archive when it checks consistency,
// without saying which name; opened without that check, it lists them all.
std::optional<std::string> shared_name(const std::string& path) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) return std::nullopt;
    std::optional<std::string> found;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    std::unordered_set<std::string> seen;
    for (zip_int64_t i = 0; i < n && !found; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (name && !seen.insert(name).second) found = name;
    }
    zip_discard(z);
    return found;
}

}  // namespace

std::string printable_name(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

std::shared_ptr<ZipArchive> ZipArchive::open(const std::string& path, std::string& error) {
    int code = 0;
    // CHECKCONS compares each local header with the central directory, so an archive whose
    // entries disagree about their sizes is refused when it is opened.
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        // Two entries of one name make every lookup by name ambiguous: refused, naming it.
        std::optional<std::string> shared = code == ZIP_ER_EXISTS ? shared_name(path) : std::nullopt;
        error = shared ? "two entries are named \"" + printable_name(*shared) + "\"" : open_error(code);
        return nullptr;
    }
    std::shared_ptr<ZipArchive> a(new ZipArchive(path, z));
    zip_int64_t n = zip_get_num_entries(z, 0);
    if (n > static_cast<zip_int64_t>(max_entries)) {
        error = "the archive has " + std::to_string(n) + " entries, more than the limit of " +
                std::to_string(max_entries);
        return nullptr;
    }
    a->entries_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(n, 0)));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = "entry " + std::to_string(i) + " has no readable header (" + zip_strerror(z) + ")";
            return nullptr;
        }
        Entry e;
        e.name = st.name;
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.compressed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : e.size;
        e.stored = !(st.valid & ZIP_STAT_COMP_METHOD) || st.comp_method == ZIP_CM_STORE;
        e.directory = !e.name.empty() && e.name.back() == '/';
        a->entries_.push_back(std::move(e));
    }
    return a;
}

ZipArchive::~ZipArchive() {
    if (zip_) zip_discard(zip_);
}

bool ZipArchive::read(std::size_t index, std::uint64_t limit, std::vector<unsigned char>& out,
                      std::string& error) const {
    out.clear();
    if (index >= entries_.size()) {
        error = "no entry " + std::to_string(index);
        return false;
    }
    const Entry& e = entries_[index];
    const std::string what = "entry \"" + printable_name(e.name) + "\"";
    if (e.size > max_entry_bytes) {
        error = what + " declares " + std::to_string(e.size) + " bytes, more than the limit of " +
                std::to_string(max_entry_bytes);
        return false;
    }
    const bool whole = limit >= e.size;
    const std::uint64_t want = whole ? e.size : limit;

    std::lock_guard lock(mutex_);
    std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(zip_, index, 0));
    if (!f) {
        error = what + ": " + zip_strerror(zip_);
        return false;
    }
    // Read up to one byte more than declared, so an entry longer than its header says shows. The
    // buffer grows as data comes: a declared size is only a claim until the data bears it out.
    const std::uint64_t most = want + (whole ? 1 : 0);
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got == most) break;
            // A stored entry's bytes lie in the file (the consistency check saw to it): its size
            // is taken at once. Compressed data is given room as it inflates.
            const std::uint64_t first = e.stored ? e.compressed_size + 1 : e.compressed_size * 2;
            const std::uint64_t grown = std::max<std::uint64_t>({std::uint64_t{got} * 2, first, 64u << 10});
            out.resize(static_cast<std::size_t>(std::min(grown, most)));
        }
        zip_int64_t r = zip_fread(f.get(), out.data() + got, out.size() - got);
        if (r < 0) {
            error = what + ": " + zip_file_strerror(f.get());
            out.clear();
            return false;
        }
        // At the end of the data libzip checks the checksum, so a whole read goes on to EOF.
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    if ((whole && got != e.size) || (!whole && got < want)) {
        error = what + " holds " + (got > want ? "more" : "fewer") + " bytes than its header declares (" +
                std::to_string(e.size) + ")";
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
