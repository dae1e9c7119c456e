#pragma once
// A content pack read from a zip archive. Images are the entries whose names end in .png, .jpg
// or .jpeg (any case), named by the entry's file name without folders and extension; every
// other file entry is a text asset named by its file name. Opening reads the archive's index,
// each image's header and the text assets, never the pixels.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Packs.h"

namespace engine {

class ZipArchive;

class ZipPack final : public platform::Pack {
public:
    // One file entry of the archive, in the archive's order.
    struct Entry {
        bool image = false;
        std::string name;
        std::size_t image_index = 0;  // into images(), for images
        std::size_t text_bytes = 0;   // for text assets
    };

    struct Opened {
        std::shared_ptr<const ZipPack> pack;
        bool missing = false;  // no file at the path: the normal case of an empty cache
        std::string error;     // why an existing file is not a pack
    };

    // Text assets are read when the pack opens; a larger one makes the pack unreadable.
    static constexpr std::size_t max_text_bytes = 8u << 20;

    // Opens the pack at `path` (blocking: worker threads and tools).
    static Opened open(const std::string& path);

    const std::string& path() const override { return path_; }
    const std::vector<platform::Image>& images() const override { return images_; }
    std::optional<std::string> text(std::string_view name) const override;
    const std::vector<Entry>& entries() const { return entries_; }

    // The name an entry gets in a pack, and whether it is an image.
    static std::string file_name_of(const std::string& entry_name);
    static bool is_image_name(const std::string& file_name);
    static std::string image_name_of(const std::string& file_name);

private:
    explicit ZipPack(std::string path) : path_(std::move(path)) {}

    std::string path_;
    std::vector<platform::Image> images_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::vector<Entry> entries_;
    std::shared_ptr<ZipArchive> archive_;
};

}  // namespace engine
