#pragma once
// Encodes scanned pages: JPEG through the TurboJPEG API, PNG through libpng. Both write the same
// bytes for the same pixels (no time stamps, fixed settings). Failures throw std::runtime_error.
#include <cstdint>
#include <vector>

namespace demo {

// `channels`: 1 grey, 3 RGB, 4 RGBA (PNG only); rows top to bottom, no padding.
std::vector<std::uint8_t> encode_jpeg(const std::vector<std::uint8_t>& pixels, int width, int height, int channels,
                                      int quality);
std::vector<std::uint8_t> encode_png(const std::vector<std::uint8_t>& pixels, int width, int height, int channels);

}  // namespace demo
