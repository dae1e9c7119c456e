/*
 * Finds images by resource path under one folder and opens them without decoding. image() checks
 * the path, tries the extensions and caches what opened; open_image_file() reads the size from the
 * header and builds a handle whose FileImageSource goes back to the file each time the encoded
 * bytes are asked for. Failures give an empty handle and a reason.
 */
#include "engine/BuiltinResources.h"

#include <filesystem>
#include <fstream>

#include "engine/ImageHeader.h"

namespace engine {

namespace fs = std::filesystem;

bool FileImageSource::read(std::vector<unsigned char>& out, std::string& error) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        error = "cannot open " + path_;
        return false;
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0);
    out.resize(static_cast<std::size_t>(size));
    // An empty file counts as read and gives no bytes.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        error = "cannot read " + path_;
        return false;
    }
    return true;
}

platform::Image open_image_file(const std::string& path, const std::string& name, std::string& error) {
    return open_image_file(path, name, std::string(), error);
}

platform::Image open_image_file(const std::string& path, const std::string& name, const std::string& resource,
                                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    // The size is near the start; read more only when the header runs past the first block.
    std::vector<unsigned char> head(64 * 1024);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    ImageSize size;
    HeaderResult r = read_image_size(head.data(), head.size(), size, error);
    // A file shorter than the block makes the read fail, which leaves the stream false: the block
    // already holds all of it. So a header cut short in a 10,000-byte file fails at once, while a
    // 200,000-byte file is read whole and tried again.
    if (r == HeaderResult::NeedMore && in) {
        std::vector<unsigned char> all;
        FileImageSource(path).read(all, error);
        r = read_image_size(all.data(), all.size(), size, error);
    }
    if (r != HeaderResult::Ok) {
        if (r == HeaderResult::NeedMore) error = "image header is cut short";
        error = path + ": " + error;
        return {};
    }
    auto data = std::make_shared<platform::ImageData>();
    data->name = name;
    data->width = size.width;
    data->height = size.height;
    data->source = std::make_shared<FileImageSource>(path);
    data->resource = resource;
    return platform::Image(std::move(data));
}

platform::Image BuiltinResources::image(const std::string& path, std::string& error) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    // A resource path is relative to the folder and never leaves it.
    fs::path rel(path);
    // An absolute path would replace the folder when joined to it, and "papers/" would look for
    // "papers/.png".
    bool safe = !path.empty() && path.back() != '/' && rel.is_relative() && path.find('\\') == std::string::npos;
    // Whole path parts are compared, so "a..b" passes and "a/../b" does not.
    for (const auto& part : rel)
        if (part == ".." || part == ".") safe = false;
    if (!safe) {
        error = "not a resource name";
        return {};
    }
    // The first file that exists decides: "01.png" hides "01.jpg" even when the png does not open.
    for (const char* ext : {".png", ".jpg", ".jpeg", ".PNG", ".JPG", ".JPEG"}) {
        fs::path p = fs::path(folder_) / (path + ext);
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        // Named by its file name alone, as a pack image is; the path stays for scene files.
        platform::Image img = open_image_file(p.string(), rel.filename().string(), path, error);
        // Failures are not cached, so a file mended later opens at the next call.
        if (img) cache_[path] = img;
        return img;
    }
    error = "no such file in " + folder_;
    return {};
}

}  // namespace engine
