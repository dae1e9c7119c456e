#include "engine/PngFile.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace engine {

bool write_png(const std::string& path, int width, int height, const unsigned char* rgba, int stride,
               std::string& error) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + tmp;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false;  // survives a longjmp from libpng
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        // Screenshots are mostly bands of flat colour: the fastest level, with every row taken as
        // its difference from the row above (no per-row trial of the five filters), keeps them
        // small enough at a fraction of the default's time. The same pixels give the same bytes.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgba + static_cast<std::ptrdiff_t>(y) * stride));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        error = "cannot write " + path + (ec ? ": " + ec.message() : "");
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
