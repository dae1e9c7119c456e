#pragma once
// Decodes ahead on the image cache's workers. An image the screen already holds as a texture is
// not decoded again: the view tells which those are.
#include <functional>

#include "engine/ImageCache.h"
#include "platform/Image.h"

namespace engine {

class ImagePrefetcher final : public platform::ImagePrefetch {
public:
    explicit ImagePrefetcher(ImageCache& cache) : cache_(cache) {}

    void prefetch(const platform::Image& image) override {
        if (!image || (on_screen_ && on_screen_(image))) return;
        cache_.request(image);
    }
    // Null when nothing is drawn.
    void set_on_screen(std::function<bool(const platform::Image&)> check) { on_screen_ = std::move(check); }

private:
    ImageCache& cache_;
    std::function<bool(const platform::Image&)> on_screen_;
};

}  // namespace engine
