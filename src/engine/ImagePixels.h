#pragma once
// The renderer's pixel source on the image cache. The cache decodes a page when the renderer
// first asks for it and lets go of the pixels once the renderer has made its texture, so a
// page's pixels are never held twice; when the renderer later drops that texture, the next
// request decodes the page again.
#include "engine/ImageCache.h"
#include "engine/TextureCache.h"

namespace engine {

// `cache` must outlive the renderer that uses the source.
PixelSource pixel_source(ImageCache& cache);

}  // namespace engine
