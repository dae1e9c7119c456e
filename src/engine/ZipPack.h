#pragma once
// A content pack read from a zip archive. Images are the entries whose names end in .png, .jpg
// or .jpeg (any case), named by the entry's file name without folders and extension; every
// other file entry is a text asset named by its file name. Opening reads the archive's index and
// each image's header, never the pixels; a text asset is read when it is asked for.
#include <cstddef>
#include <functional>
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
        std::string entry_name;       // as the archive spells it, folders and extension included
        std::size_t image_index = 0;  // into images(), for images
        std::size_t text_bytes = 0;   // for text assets
    };

    struct Opened {
        std::shared_ptr<const ZipPack> pack;
        bool missing = false;  // no file at the path: the normal case of an empty cache
        std::string error;     // why an existing file is not a pack
    };

    // A text asset declaring more makes the pack unreadable, and so do text assets declaring
    // more together: four assets at the limit of one. Real packs hold a points file of a few
    // bytes; the bound keeps what text() can be asked to read at all small.
    static constexpr std::size_t max_text_bytes = 8u << 20;
    static constexpr std::size_t max_all_text_bytes = 32u << 20;

    // Told why a text asset that was asked for could not be read (its data does not match its
    // size or checksum). Called on the thread that asked.
    using TextFault = std::function<void(const std::string& reason)>;

    // Opens the pack at `path` (blocking: worker threads and tools). The sizes it checks come
    // from the archive's index; an image's bytes are checked against them before they are read.
    static Opened open(const std::string& path, TextFault on_text_fault = {});

    const std::string& path() const override { return path_; }
    const std::vector<platform::Image>& images() const override { return images_; }
    // Reads the asset from the archive on the caller's thread, each time; none when there is no
    // asset of that name or its data is broken (`text_fault` says which).
    std::optional<std::string> text(std::string_view name) const override;
    std::optional<std::string> text(std::string_view name, std::string& text_fault) const;
    const std::vector<Entry>& entries() const { return entries_; }

    // The name an entry gets in a pack, and whether it is an image.
    static std::string file_name_of(const std::string& entry_name);
    static bool is_image_name(const std::string& file_name);
    static std::string image_name_of(const std::string& file_name);

private:
    explicit ZipPack(std::string path) : path_(std::move(path)) {}

    std::string path_;
    std::vector<platform::Image> images_;
    // Each text asset's file name and its entry in the archive; the first of a name counts.
    std::map<std::string, std::size_t, std::less<>> texts_;
    TextFault on_text_fault_;
    std::vector<Entry> entries_;
    std::shared_ptr<ZipArchive> archive_;
};

}  // namespace engine
