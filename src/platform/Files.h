#pragma once
// Folders and files: the persistent data folder, the package data folder, the built-in
// resources folder, and the file operations the app's components use.
#include <optional>
#include <string>
#include <vector>

#include "platform/Task.h"

namespace platform {

struct WriteResult {
    bool ok = false;
    std::string error;
};

class Files {
public:
    virtual ~Files() = default;

    virtual const std::string& data_folder() const = 0;
    virtual const std::string& package_folder() const = 0;
    virtual const std::string& resources_folder() const = 0;

    // "a/b/c.vexa3d" -> "a/b"; "" when the path has no folder part.
    static std::string directory_of(const std::string& path);
    virtual bool directory_exists(const std::string& path) const = 0;
    // Creates the folder and any missing parents; false with a reason on failure.
    virtual bool create_directories(const std::string& path, std::string& error) = 0;
    // Writes all bytes, creating or replacing the file atomically: a crash leaves the old file
    // or the new one under the name, never a part of one.
    virtual WriteResult write_all(const std::string& path, const std::vector<unsigned char>& bytes) = 0;
    // The same on a worker thread, awaited by a task.
    virtual Async<WriteResult> write_all_async(const std::string& path, std::vector<unsigned char> bytes) = 0;
    // Removes a file; a file that is not there counts as removed. False with a reason.
    virtual bool remove_file(const std::string& path, std::string& error) = 0;
    // Names of the files directly in a folder (no sub-folders), sorted by byte order.
    virtual std::optional<std::vector<std::string>> list_files(const std::string& folder) const = 0;
    virtual std::optional<std::string> read_text(const std::string& path) const = 0;
};

// The platform's own download cache, beside (never inside) the pack cache "AssetData".
class DownloadCache {
public:
    virtual ~DownloadCache() = default;
    virtual void set_compression(bool on) = 0;
    virtual bool compression() const = 0;
    virtual void delete_all() = 0;
};

}  // namespace platform
