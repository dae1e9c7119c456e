#pragma once
// The platform's own download cache: a folder "DownloadCache" in the data folder, beside the
// pack cache "AssetData", which it never touches.
#include <string>

#include "platform/Files.h"

namespace platform {
class Log;
}

namespace engine {

class DownloadCacheFolder final : public platform::DownloadCache {
public:
    DownloadCacheFolder(const std::string& data_folder, platform::Log& log);

    const std::string& folder() const { return folder_; }

    // Whether packs the platform caches by itself are kept compressed; on until the app says.
    // Kept in memory: the app sets it at every start.
    void set_compression(bool on) override { compression_ = on; }
    bool compression() const override { return compression_; }
    // Empties the cache folder; the folder itself stays.
    void delete_all() override;

private:
    std::string folder_;
    platform::Log& log_;
    bool compression_ = true;
};

}  // namespace engine
