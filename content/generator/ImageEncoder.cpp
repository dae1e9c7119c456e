/*
 * Turns raw 8-bit pixel rows into a compressed image held in memory. Both encoders first check the
 * channel count and the exact buffer size, since the C libraries get a bare pointer and cannot
 * check its length. They then take a library handle through creation, encoding and destruction,
 * and report an encoding error as an exception only after the handle is released.
 */
#include "ImageEncoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <stdexcept>
#include <string>

namespace demo {

std::vector<std::uint8_t> encode_jpeg(const std::vector<std::uint8_t>& pixels, int width, int height, int channels,
                                      int quality) {
    if (channels != 1 && channels != 3) throw std::runtime_error("JPEG pages are grey or RGB");
    // Each factor is widened before multiplying, so a large page does not overflow int. A 2 by 3
    // RGB page must bring 18 bytes.
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
        throw std::runtime_error("JPEG encoding: the pixel buffer does not match the size");
    tjhandle tj = tjInitCompress();
    if (!tj) throw std::runtime_error("cannot start the JPEG encoder");
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const bool grey = channels == 1;
    // With buf null and size 0 the library allocates the output, which therefore goes back through
    // tjFree. Pitch 0 means rows without padding.
    int rc = tjCompress2(tj, pixels.data(), width, 0, height, grey ? TJPF_GRAY : TJPF_RGB, &buf, &size,
                         grey ? TJSAMP_GRAY : TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
    // Copied into a string now, because the handle it is read from is destroyed before the throw.
    std::string err = rc != 0 ? tjGetErrorStr2(tj) : "";
    std::vector<std::uint8_t> out;
    if (rc == 0) out.assign(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    if (rc != 0) throw std::runtime_error("JPEG encoding failed: " + err);
    return out;
}

namespace {

void png_append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void png_no_flush(png_structp) {}

// libpng requires an error handler not to return. The message is copied out first, then control
// jumps back to the setjmp in encode_png.
[[noreturn]] void png_fail(png_structp png, png_const_charp msg) {
    auto* err = static_cast<std::string*>(png_get_error_ptr(png));
    if (err) *err = msg;
    png_longjmp(png, 1);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const std::vector<std::uint8_t>& pixels, int width, int height, int channels) {
    int colour_type = channels == 1 ? PNG_COLOR_TYPE_GRAY
                    : channels == 3 ? PNG_COLOR_TYPE_RGB
                    : channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA
                                    : -1;
    if (colour_type < 0) throw std::runtime_error("PNG images are grey, RGB or RGBA");
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (pixels.size() != row * static_cast<std::size_t>(height))
        throw std::runtime_error("PNG encoding: the pixel buffer does not match the size");
    std::string err;
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, png_fail, nullptr);
    if (!png) throw std::runtime_error("cannot start the PNG encoder");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("cannot start the PNG encoder");
    }
    // Has to precede the writing calls that can fail. png and info are assigned before it and not
    // changed while writing, so the error branch can still use them after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed: " + err);
    }
    png_set_write_fn(png, &out, png_append, png_no_flush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * row));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace demo
