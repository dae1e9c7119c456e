/*
 * Builds small PNG and JPEG byte streams in memory. The full images start from one RGBA buffer of
 * a single colour, which libpng or TurboJPEG encodes, and a failed encode throws
 * std::runtime_error. The other two are put together by hand at the byte level, one as a bare PNG
 * header and one by placing segments ahead of an encoded JPEG.
 */
#include "support/ImageFixtures.h"

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// Rows are packed without padding, four bytes a pixel, so 2 x 3 gives 24 bytes. The encoders below
// rely on this when they pass 0 as the row stride.
std::vector<unsigned char> filled(int w, int h, Rgba c) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

// Most significant byte first, as PNG stores its integers: 13 becomes 00 00 00 0D.
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

}  // namespace

std::vector<unsigned char> png_image(int w, int h, Rgba colour) {
    auto px = filled(w, h, colour);
    ::png_image img;
    // libpng requires the opaque pointer to be null before first use.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This first pass only measures: it sets size to the bytes needed, and the second call then
    // writes into a buffer of that size.
    if (!png_image_write_get_memory_size(img, size, 0, px.data(), 0, nullptr)) throw std::runtime_error("png size");
    std::vector<unsigned char> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) throw std::runtime_error("png");
    out.resize(size);
    return out;
}

std::vector<unsigned char> jpeg_image(int w, int h, Rgba colour, int quality) {
    auto px = filled(w, h, colour);
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // With buf null and no flags, TurboJPEG allocates the output itself, which is why it is
    // released with tjFree after the copy. JPEG has no alpha, so colour.a has no effect.
    if (tjCompress2(tj, px.data(), w, 0, h, TJPF_RGBA, &buf, &size, TJSAMP_420, quality, 0) != 0) {
        tjDestroy(tj);
        throw std::runtime_error("jpeg");
    }
    std::vector<unsigned char> out(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

std::vector<unsigned char> png_header_only(std::uint32_t w, std::uint32_t h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length counts only the data, 4 + 4 + 5 = 13 bytes, while the checksum below also covers
    // the four type letters.
    put32(b, 13);
    std::vector<unsigned char> chunk = {'I', 'H', 'D', 'R'};
    put32(chunk, w);
    put32(chunk, h);
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    b.insert(b.end(), chunk.begin(), chunk.end());
    put32(b, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
    return b;
}

std::vector<unsigned char> jpeg_after_metadata(int w, int h, std::size_t metadata_bytes) {
    auto jpg = jpeg_image(w, h, {40, 80, 120, 255});
    std::vector<unsigned char> out = {0xFF, 0xD8};
    while (metadata_bytes > 0) {
        // A segment's 16-bit length includes its own two bytes, so 60000 gives 60002 and still
        // fits. 130000 bytes become segments of 60000, 60000 and 10000.
        std::size_t part = std::min<std::size_t>(metadata_bytes, 60000), len = part + 2;
        out.insert(out.end(), {0xFF, 0xE1, static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len)});
        out.insert(out.end(), part, 0x00);
        metadata_bytes -= part;
    }
    // The first two bytes of the encoded image are its start marker, which out already has.
    out.insert(out.end(), jpg.begin() + 2, jpg.end());
    return out;
}

}  // namespace testing_support
