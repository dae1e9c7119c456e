/*
 * Makes the cache folder at construction and empties it on request. Errors from the file system
 * are logged as warnings, not thrown, so a caller of delete_all() is not told of a partial result.
 */
#include "engine/DownloadCacheFolder.h"

#include <filesystem>
#include <vector>

#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

DownloadCacheFolder::DownloadCacheFolder(const std::string& data_folder, platform::Log& log)
    : folder_((fs::path(data_folder) / "DownloadCache").string()), log_(log) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) log_.warning("Cannot create the download cache folder " + folder_ + ": " + ec.message());
}

void DownloadCacheFolder::delete_all() {
    std::error_code ec;
    // A symbolic link inside goes as a link: remove_all never follows it out of the folder.
    fs::directory_iterator it(folder_, ec);
    if (ec) {
        // A missing folder is already empty and needs no warning.
        if (ec != std::errc::no_such_file_or_directory)
            log_.warning("Cannot empty the download cache " + folder_ + ": " + ec.message());
        return;
    }
    // The names are gathered first, since deleting entries during the walk leaves it unspecified
    // what the iterator still visits.
    std::vector<fs::path> entries;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(it->path());
    for (const auto& p : entries) {
        // Each entry has its own error code, so one that cannot be deleted does not stop the rest.
        std::error_code rec;
        fs::remove_all(p, rec);
        if (rec) log_.warning("Cannot delete " + p.string() + " from the download cache: " + rec.message());
    }
}

}  // namespace engine
