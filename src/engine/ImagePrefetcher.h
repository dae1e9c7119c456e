#pragma once
// Decodes ahead on the image cache's workers, and lets the screen make the textures ahead too.
// An image the screen already holds as a texture is not decoded again: the view tells which
// those are.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/ImageCache.h"
#include "platform/Image.h"

namespace engine {

class ImagePrefetcher final : public platform::ImagePrefetch {
public:
    explicit ImagePrefetcher(ImageCache& cache) : cache_(cache) {}

    // Asked for now, decoded once the screen has what it shows (`flush`).
    void prefetch(const platform::Image& image) override {
        if (image && std::find(queue_.begin(), queue_.end(), image) == queue_.end()) queue_.push_back(image);
    }
    // At the start of a frame: starts the decodes asked for, unless the screen still waits for
    // the pixels of what it shows, which go first.
    void flush() {
        if (queue_.empty() || (busy_ && busy_())) return;
        for (const platform::Image& image : queue_) {
            if (ahead_) ahead_(image);
            if (on_screen_ && on_screen_(image)) continue;
            cache_.request(image);
        }
        queue_.clear();
    }
    // True while the screen waits for pixels of what it shows.
    void set_busy(std::function<bool()> check) { busy_ = std::move(check); }
    // Told of every image asked for ahead: the screen makes its texture in spare time.
    void set_ahead(std::function<void(const platform::Image&)> hook) { ahead_ = std::move(hook); }
    // Null when nothing is drawn.
    void set_on_screen(std::function<bool(const platform::Image&)> check) { on_screen_ = std::move(check); }

private:
    ImageCache& cache_;
    std::function<bool(const platform::Image&)> on_screen_;
    std::function<void(const platform::Image&)> ahead_;
    std::function<bool()> busy_;
    std::vector<platform::Image> queue_;
};

}  // namespace engine
