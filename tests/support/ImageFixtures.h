#pragma once
// Small real images for tests, encoded with the same libraries the engine decodes with.
#include <cstdint>
#include <vector>

namespace testing_support {

struct Rgba {
    unsigned char r, g, b, a;
};

// A w x h image of one colour.
std::vector<unsigned char> png_image(int width, int height, Rgba colour);
std::vector<unsigned char> jpeg_image(int width, int height, Rgba colour, int quality = 90);
// A PNG that is only a signature and a well-formed IHDR chunk (checksum included) declaring
// this size: enough for any header reader, with no pixel data behind it.
std::vector<unsigned char> png_header_only(std::uint32_t width, std::uint32_t height);
// A JPEG whose frame header follows `metadata_bytes` of APP1 segments.
std::vector<unsigned char> jpeg_after_metadata(int width, int height, std::size_t metadata_bytes);

}  // namespace testing_support
