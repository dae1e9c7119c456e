// Image headers come from downloaded packs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ImageSize s;
    std::string error;
    if (engine::read_image_size(data, size, s, error) == engine::HeaderResult::Ok && (s.width <= 0 || s.height <= 0))
        __builtin_trap();
    return 0;
}
