// Content packs are zip files from the network: any bytes must open as a pack or fail cleanly,
// and what opens must hold together.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/ImageHeader.h"
#include "engine/ZipPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (fuzz_support::scratch() / "pack.zip").string();
    fuzz_support::write_file(path, data, size);
    engine::ZipPack::Opened opened = engine::ZipPack::open(path);
    if (!opened.pack) {
        if (opened.missing || opened.error.empty()) __builtin_trap();
        return 0;
    }
    const engine::ZipPack& pack = *opened.pack;
    const auto& images = pack.images();
    for (const auto& e : pack.entries()) {
        if (e.image) {
            if (e.image_index >= images.size()) __builtin_trap();
            const platform::Image& image = images[e.image_index];
            // An image whose header does not read opens with no size, and fails when drawn.
            if (image.name() != e.name || image.width() < 0 || (image.width() == 0) != (image.height() == 0))
                __builtin_trap();
            if (image.width() == 0) continue;
            // The size read at opening is the size of the bytes the image will be decoded from.
            std::vector<unsigned char> bytes;
            std::string error;
            if (!image.data()->source) __builtin_trap();
            if (image.data()->source->read(bytes, error)) {
                engine::ImageSize s;
                if (engine::read_image_size(bytes.data(), bytes.size(), s, error) != engine::HeaderResult::Ok ||
                    s.width != image.width() || s.height != image.height())
                    __builtin_trap();
            }
        } else {
            auto text = pack.text(e.name);
            if (text && text->size() != e.text_bytes) __builtin_trap();
        }
    }
    return 0;
}
