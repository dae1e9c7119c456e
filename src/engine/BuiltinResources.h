#pragma once
// Built-in resources: files under the resources folder, addressed by their path inside it
// without extension ("papers/mat-2019/01" for papers/mat-2019/01.png) and named by their file
// name without extension ("01").
#include <map>
#include <string>

#include "platform/Image.h"

namespace engine {

class BuiltinResources final : public platform::Resources {
public:
    explicit BuiltinResources(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

    platform::Image image(const std::string& path, std::string& error) override;

private:
    std::string folder_;
    std::map<std::string, platform::Image> cache_;
};

// An image whose encoded bytes are a file on disk.
class FileImageSource final : public platform::ImageSource {
public:
    explicit FileImageSource(std::string path) : path_(std::move(path)) {}
    bool read(std::vector<unsigned char>& out, std::string& error) const override;

private:
    std::string path_;
};

// Opens an image file and reads its natural size; an empty handle with a reason on failure.
platform::Image open_image_file(const std::string& path, const std::string& name, std::string& error);
// As above, for a built-in image that keeps its resource path.
platform::Image open_image_file(const std::string& path, const std::string& name, const std::string& resource,
                                std::string& error);

}  // namespace engine
