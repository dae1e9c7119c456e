#pragma once
// What several fuzz targets share: a log that keeps nothing and a scratch folder of the process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/Log.h"

namespace fuzz_support {

// The parsers' warnings are expected for most inputs; writing them would only slow the run.
class QuietLog final : public platform::Log {
public:
    void write(platform::LogLevel, std::string_view) override {}
};

// A folder of this process, removed at exit: in shared memory where there is some, since the
// settings store syncs every write and a disk would set the pace of the run.
inline const std::filesystem::path& scratch() {
    static const struct Folder {
        std::filesystem::path path;
        Folder() {
            std::error_code ec;
            std::filesystem::path base =
                std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
            path = base / ("provim-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// An empty folder under the scratch folder, emptied again for each input.
inline std::filesystem::path fresh_folder(const std::string& name) {
    std::filesystem::path p = scratch() / name;
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
    std::filesystem::create_directories(p);
    return p;
}

inline void write_file(const std::filesystem::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz_support
