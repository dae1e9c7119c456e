// Page images are decoded from downloaded packs: any bytes must decode to a whole picture within
// the limits or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ImageDecoder.h"
#include "engine/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::DecodeLimits limits;
    engine::Pixels px;
    std::string error;
    bool ok = engine::decode_image(data, size, px, error, limits);
    if (!ok) {
        if (error.empty()) __builtin_trap();
    } else {
        if (!px.rgba || px.width <= 0 || px.height <= 0 || px.width > limits.max_side || px.height > limits.max_side ||
            std::int64_t{px.width} * px.height > limits.max_pixels)
            __builtin_trap();
        // The header's size is the decoded one, so layout done before decoding holds.
        engine::ImageSize s;
        std::string header_error;
        if (engine::read_image_size(data, size, s, header_error) == engine::HeaderResult::Ok &&
            (s.width != px.width || s.height != px.height))
            __builtin_trap();
        if (px.opaque && px.bytes() <= (std::size_t{1} << 22))
            for (std::size_t i = 3; i < px.bytes(); i += 4)
                if (px.rgba[i] != 255) __builtin_trap();
    }
    // A strict decode passes only what a lenient one passes, at the same size.
    limits.strict = true;
    engine::Pixels strict;
    if (engine::decode_image(data, size, strict, error, limits) &&
        (!ok || strict.width != px.width || strict.height != px.height))
        __builtin_trap();
    return 0;
}
