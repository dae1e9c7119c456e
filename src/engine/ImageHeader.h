#pragma once
// Natural size of a PNG or JPEG image, read from its header without decoding.
#include <cstddef>
#include <string>

namespace engine {

enum class HeaderResult { Ok, NeedMore, Bad };

struct ImageSize {
    int width = 0;
    int height = 0;
};

// Reads the size from the first `n` bytes of an encoded image. NeedMore: the bytes end before
// the size (a JPEG's frame header can follow long metadata); Bad: not a PNG or JPEG, with the
// reason in `error`.
HeaderResult read_image_size(const unsigned char* data, std::size_t n, ImageSize& out, std::string& error);

}  // namespace engine
