#pragma once
// Decodes ahead on the image cache's workers, and lets the screen make the textures ahead too.
// An image the screen already holds as a texture is not decoded again.
#include <algorithm>
#include <vector>

#include "engine/ImageCache.h"
#include "engine/Renderer.h"
#include "platform/Image.h"

namespace engine {

class ImagePrefetcher final : public platform::ImagePrefetch {
public:
    explicit ImagePrefetcher(ImageCache& cache) : cache_(cache) {}

    // Asked for now, decoded once the screen has what it shows (`flush`).
    void prefetch(const platform::Image& image) override {
        if (image && std::find(queue_.begin(), queue_.end(), image) == queue_.end()) queue_.push_back(image);
    }
    // Decoded at once, unless the screen holds it already: it is what the screen shows next.
    void show_soon(const platform::Image& image) override {
        if (!image || (screen_ && screen_->has_texture(image))) return;
        cache_.request(image);
    }
    // At the start of a frame: starts the decodes asked for, unless the screen still waits for
    // the pixels of what it shows, which go first.
    void flush() {
        if (queue_.empty() || (screen_ && screen_->waiting())) return;
        for (const platform::Image& image : queue_) {
            if (screen_) {
                screen_->make_ahead(image);
                if (screen_->has_texture(image)) continue;
            }
            cache_.request(image);
        }
        queue_.clear();
    }
    // The renderer that draws the screen; null when nothing is drawn.
    void set_screen(Renderer* screen) { screen_ = screen; }

private:
    ImageCache& cache_;
    Renderer* screen_ = nullptr;
    std::vector<platform::Image> queue_;
};

}  // namespace engine
