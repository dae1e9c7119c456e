/*
 * Binds the renderer's callbacks to one cache, held by reference; `get` gives null for pending and
 * failed images alike, so `failed` is what tells them apart.
 */
#include "engine/ImagePixels.h"

namespace engine {

PixelSource pixel_source(ImageCache& cache) {
    PixelSource source;
    source.get = [&cache](const platform::Image& image) -> std::shared_ptr<const Pixels> {
        ImageCache::Answer a = cache.request(image);
        return a.state == ImageCache::State::Ready ? std::move(a.pixels) : nullptr;
    };
    source.uploaded = [&cache](const platform::Image& image) { cache.release(image); };
    source.failed = [&cache](const platform::Image& image) { return cache.failed(image); };
    return source;
}

}  // namespace engine
