#pragma once
// Content packs: zip archives of page images and small text files, opened by the pack loader.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Codec.h"
#include "platform/Image.h"
#include "platform/Task.h"

namespace platform {

// A loaded pack: immutable, shared by whoever holds it.
class Pack {
public:
    virtual ~Pack() = default;
    // The file it was opened from.
    virtual const std::string& path() const = 0;
    // Every image, in the archive's order; names are file names without extension.
    virtual const std::vector<Image>& images() const = 0;
    // The text asset with this file name ("pikat.txt"), or none.
    virtual std::optional<std::string> text(std::string_view name) const = 0;
};

using PackHandle = std::shared_ptr<const Pack>;

class Packs {
public:
    virtual ~Packs() = default;
    // Opens the pack at `path` on a worker thread. A missing file yields none silently; a file
    // that is not a readable pack yields none and logs one warning with the reason.
    virtual Async<PackHandle> load(const std::string& path) = 0;
};

// Dumps show a held pack by its file path.
template <>
struct Codec<PackHandle> {
    static Value write(const PackHandle& p, const WriteContext&) { return p ? Value(p->path()) : Value(); }
};

}  // namespace platform
