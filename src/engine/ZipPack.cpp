#include "engine/ZipPack.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/ImageDecoder.h"
#include "engine/ImageHeader.h"
#include "engine/ZipArchive.h"

namespace engine {

namespace {

// Image sizes lie in the first bytes: a PNG's at byte 16, a JPEG's within a few hundred bytes
// unless metadata comes first, which is found by reading four times as much each time. Reading
// little matters: opening a pack reads every image's header.
constexpr std::uint64_t header_bytes = 1024;
constexpr std::uint64_t max_header_bytes = 4u << 20;

// Deflate turns at best 258 bytes into two bits of a code, about 1032 to 1: an entry declaring
// more from its compressed bytes cannot hold what it declares, whatever the method.
constexpr std::uint64_t max_inflate_ratio = 1032;

// The encoded bytes of one image entry, read from the archive the pack opened. An entry whose
// sizes already show it cannot be a decodable image is refused without reading a byte.
class ZipEntrySource final : public platform::ImageSource {
public:
    ZipEntrySource(std::shared_ptr<const ZipArchive> archive, std::size_t index, std::string refusal)
        : archive_(std::move(archive)), index_(index), refusal_(std::move(refusal)) {}

    bool read(std::vector<unsigned char>& out, std::string& error) const override {
        out.clear();
        if (!refusal_.empty()) {
            error = refusal_;
            return false;
        }
        return archive_->read_all(index_, out, error);
    }

private:
    std::shared_ptr<const ZipArchive> archive_;
    std::size_t index_;
    std::string refusal_;
};

bool ends_with_ci(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The natural size from the image's first bytes, reading further only while a JPEG's frame
// header has not come yet. An entry that is no image keeps 0 x 0, with the reason in `why`.
bool read_size(const ZipArchive& archive, std::size_t index, ImageSize& size, std::string& why, std::string& error) {
    std::vector<unsigned char> head;
    std::uint64_t limit = header_bytes;
    for (;;) {
        if (!archive.read(index, limit, head, error)) return false;
        HeaderResult r = read_image_size(head.data(), head.size(), size, why);
        if (r != HeaderResult::NeedMore || head.size() < limit || limit >= max_header_bytes) {
            if (r == HeaderResult::NeedMore)
                why = head.size() < limit ? "the image header is cut short"
                                          : "no image size in the first " + std::to_string(limit) + " bytes";
            if (r != HeaderResult::Ok) size = {};
            return true;
        }
        limit *= 4;
    }
}

// Why the entry's bytes are not worth reading for a decode, or "" when they are. An image whose
// size its header does not give cannot be decoded (and would be drawn 0 x 0); one that declares
// more bytes than its compressed data can hold, or than an image of its size is ever encoded in,
// is forged or broken.
std::string refusal_of(const ZipArchive::Entry& e, ImageSize size, const std::string& header_fault) {
    if (size.width <= 0 || size.height <= 0) return header_fault;
    if (!e.stored && e.size / max_inflate_ratio > e.compressed_size)
        return "the entry declares " + std::to_string(e.size) + " bytes from " + std::to_string(e.compressed_size) +
               " compressed bytes, more than any compression yields";
    const std::uint64_t most = max_encoded_bytes(size.width, size.height);
    if (e.size > most)
        return "the entry declares " + std::to_string(e.size) + " bytes, more than an image of " +
               std::to_string(size.width) + " x " + std::to_string(size.height) + " is encoded in (" +
               std::to_string(most) + ")";
    return {};
}

}  // namespace

std::string ZipPack::file_name_of(const std::string& entry_name) {
    std::size_t slash = entry_name.find_last_of("/\\");
    return slash == std::string::npos ? entry_name : entry_name.substr(slash + 1);
}

bool ZipPack::is_image_name(const std::string& file_name) {
    return ends_with_ci(file_name, ".png") || ends_with_ci(file_name, ".jpg") || ends_with_ci(file_name, ".jpeg");
}

std::string ZipPack::image_name_of(const std::string& file_name) {
    std::size_t dot = file_name.find_last_of('.');
    return dot == std::string::npos ? file_name : file_name.substr(0, dot);
}

ZipPack::Opened ZipPack::open(const std::string& path, TextFault on_text_fault) {
    Opened r;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            r.missing = true;
        } else {
            r.error = std::strerror(errno);
        }
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = "not a file";
        return r;
    }
    // libzip takes an empty file for an empty archive; an empty download is no pack.
    if (st.st_size == 0) {
        r.error = "the file is empty";
        return r;
    }
    auto archive = ZipArchive::open(path, r.error);
    if (!archive) return r;

    std::shared_ptr<ZipPack> pack(new ZipPack(path));
    pack->archive_ = archive;
    pack->on_text_fault_ = std::move(on_text_fault);
    const auto& entries = archive->entries();
    std::uint64_t all_text = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipArchive::Entry& e = entries[i];
        if (e.directory) continue;
        std::string file = file_name_of(e.name);
        Entry entry;
        entry.entry_name = e.name;
        if (is_image_name(file)) {
            ImageSize size;
            std::string header_fault;
            if (!read_size(*archive, i, size, header_fault, r.error)) return r;
            auto data = std::make_shared<platform::ImageData>();
            data->name = image_name_of(file);
            data->width = size.width;
            data->height = size.height;
            data->source = std::make_shared<ZipEntrySource>(archive, i, refusal_of(e, size, header_fault));
            entry.image = true;
            entry.name = data->name;
            entry.image_index = pack->images_.size();
            pack->images_.emplace_back(std::move(data));
        } else {
            if (e.size > max_text_bytes) {
                r.error = "text asset \"" + printable_name(e.name) + "\" is larger than " +
                          std::to_string(max_text_bytes) + " bytes";
                return r;
            }
            all_text += e.size;
            if (all_text > max_all_text_bytes) {
                r.error = "its text assets declare more than " + std::to_string(max_all_text_bytes) +
                          " bytes together, the limit of a pack";
                return r;
            }
            entry.name = file;
            entry.text_bytes = static_cast<std::size_t>(e.size);
            // With two assets of one name, the first in the archive's order counts.
            pack->texts_.try_emplace(file, i);
        }
        pack->entries_.push_back(std::move(entry));
    }
    r.pack = std::move(pack);
    return r;
}

std::optional<std::string> ZipPack::text(std::string_view name, std::string& text_fault) const {
    text_fault.clear();
    auto it = texts_.find(name);
    if (it == texts_.end()) return std::nullopt;
    std::vector<unsigned char> bytes;
    if (!archive_->read_all(it->second, bytes, text_fault)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> ZipPack::text(std::string_view name) const {
    std::string fault;
    std::optional<std::string> t = text(name, fault);
    if (!t && !fault.empty() && on_text_fault_) on_text_fault_(fault);
    return t;
}

}  // namespace engine
