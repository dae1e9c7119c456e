#pragma once
// Decodes PNG (libpng) and JPEG (TurboJPEG) images to 8-bit RGBA, refusing sizes beyond the
// limits before any pixel memory is allocated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// The largest image we decode: a scanned A4 page at 300 dpi is 2480 x 3508 (8.7 megapixels), so
// these leave room for a double page at high resolution while keeping one image under 160 MB.
struct DecodeLimits {
    int max_side = 8192;
    std::int64_t max_pixels = 40'000'000;
};

// Decoded pixels: rows top to bottom, 4 bytes a pixel (R, G, B, A), no padding.
struct Pixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char[]> rgba;

    std::size_t bytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }
};

// Decodes `data`; false with a reason in `error` (not an image, broken data, too large).
bool decode_image(const unsigned char* data, std::size_t n, Pixels& out, std::string& error,
                  const DecodeLimits& limits = {});

// The size check alone, for callers that know a size before decoding; false with a reason.
bool within_limits(int width, int height, const DecodeLimits& limits, std::string& error);

}  // namespace engine
