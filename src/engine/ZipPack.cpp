#include "engine/ZipPack.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/ImageHeader.h"
#include "engine/ZipArchive.h"

namespace engine {

namespace {

// Image sizes lie in the first bytes; a JPEG's frame header can follow long metadata.
constexpr std::uint64_t header_bytes = 64 * 1024;
constexpr std::uint64_t max_header_bytes = 4u << 20;

// The encoded bytes of one image entry, read from the archive the pack opened.
class ZipEntrySource final : public platform::ImageSource {
public:
    ZipEntrySource(std::shared_ptr<const ZipArchive> archive, std::size_t index)
        : archive_(std::move(archive)), index_(index) {}

    bool read(std::vector<unsigned char>& out, std::string& error) const override {
        return archive_->read_all(index_, out, error);
    }

private:
    std::shared_ptr<const ZipArchive> archive_;
    std::size_t index_;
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
// header has not come yet. An entry that is no image keeps 0 x 0: it fails when decoded.
bool read_size(const ZipArchive& archive, std::size_t index, ImageSize& size, std::string& error) {
    std::vector<unsigned char> head;
    std::uint64_t limit = header_bytes;
    for (;;) {
        if (!archive.read(index, limit, head, error)) return false;
        std::string why;
        HeaderResult r = read_image_size(head.data(), head.size(), size, why);
        if (r != HeaderResult::NeedMore || head.size() < limit || limit >= max_header_bytes) {
            if (r != HeaderResult::Ok) size = {};
            return true;
        }
        limit *= 4;
    }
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

ZipPack::Opened ZipPack::open(const std::string& path) {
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
    const auto& entries = archive->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipArchive::Entry& e = entries[i];
        if (e.directory) continue;
        std::string file = file_name_of(e.name);
        Entry entry;
        if (is_image_name(file)) {
            ImageSize size;
            if (!read_size(*archive, i, size, r.error)) return r;
            auto data = std::make_shared<platform::ImageData>();
            data->name = image_name_of(file);
            data->width = size.width;
            data->height = size.height;
            data->source = std::make_shared<ZipEntrySource>(archive, i);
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
            std::vector<unsigned char> bytes;
            if (!archive->read_all(i, bytes, r.error)) return r;
            entry.name = file;
            entry.text_bytes = bytes.size();
            // With two assets of one name, the first in the archive's order counts.
            pack->texts_.try_emplace(file, bytes.begin(), bytes.end());
        }
        pack->entries_.push_back(std::move(entry));
    }
    r.pack = std::move(pack);
    return r;
}

std::optional<std::string> ZipPack::text(std::string_view name) const {
    auto it = texts_.find(name);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
