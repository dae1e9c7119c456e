// Image headers come from downloaded packs, read from a growing prefix of each image until the
// size is known: a size read is positive, and more bytes never change what fewer decided.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::HeaderResult;
    engine::ImageSize whole;
    std::string error;
    HeaderResult r = engine::read_image_size(data, size, whole, error);
    if (r == HeaderResult::Ok && (whole.width <= 0 || whole.height <= 0)) __builtin_trap();
    if (r == HeaderResult::Bad && error.empty()) __builtin_trap();
    for (std::size_t cut : {size / 2, size ? size - 1 : 0}) {
        engine::ImageSize part;
        std::string why;
        HeaderResult p = engine::read_image_size(data, cut, part, why);
        if (p != HeaderResult::NeedMore &&
            (p != r || (p == HeaderResult::Ok && (part.width != whole.width || part.height != whole.height))))
            __builtin_trap();
    }
    return 0;
}
