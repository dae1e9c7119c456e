#include "engine/ImageDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace engine {

static_assert(sizeof(unsigned long) >= sizeof(std::size_t), "TurboJPEG takes buffer sizes as unsigned long");

namespace {

// One decompressor a thread: creating one costs more than a small image's decode.
class JpegHandle {
public:
    JpegHandle() : h_(tjInitDecompress()) {}
    ~JpegHandle() {
        if (h_) tjDestroy(h_);
    }
    JpegHandle(const JpegHandle&) = delete;
    JpegHandle& operator=(const JpegHandle&) = delete;
    tjhandle get() const { return h_; }

private:
    tjhandle h_;
};

bool decode_jpeg(const unsigned char* data, std::size_t n, Pixels& out, std::string& error,
                 const DecodeLimits& limits) {
    thread_local JpegHandle handle;
    if (!handle.get()) {
        error = "cannot start the JPEG decoder";
        return false;
    }
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(n), &w, &h, &subsampling, &colorspace) != 0) {
        error = std::string("JPEG header: ") + tjGetErrorStr2(handle.get());
        return false;
    }
    if (!within_limits(w, h, limits, error)) return false;
    Pixels p;
    p.width = w;
    p.height = h;
    p.rgba = std::make_unique_for_overwrite<unsigned char[]>(p.bytes());
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(n), p.rgba.get(), w, 0, h, TJPF_RGBA, 0) != 0 &&
        tjGetErrorCode(handle.get()) == TJERR_FATAL) {
        // Warnings (a truncated scan, extra bytes) still leave a picture worth showing.
        error = std::string("JPEG data: ") + tjGetErrorStr2(handle.get());
        return false;
    }
    out = std::move(p);
    return true;
}

bool decode_png(const unsigned char* data, std::size_t n, Pixels& out, std::string& error, const DecodeLimits& limits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, n)) {
        error = std::string("PNG header: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (!within_limits(static_cast<int>(std::min<png_uint_32>(image.width, 0x7fffffff)),
                       static_cast<int>(std::min<png_uint_32>(image.height, 0x7fffffff)), limits, error)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    Pixels p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgba = std::make_unique_for_overwrite<unsigned char[]>(p.bytes());
    if (!png_image_finish_read(&image, nullptr, p.rgba.get(), 0, nullptr)) {
        error = std::string("PNG data: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out = std::move(p);
    return true;
}

}  // namespace

bool within_limits(int width, int height, const DecodeLimits& limits, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "image without a size";
        return false;
    }
    if (width > limits.max_side || height > limits.max_side ||
        static_cast<std::int64_t>(width) * height > limits.max_pixels) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) + " is larger than the limit of " +
                std::to_string(limits.max_side) + " pixels a side and " + std::to_string(limits.max_pixels) +
                " pixels";
        return false;
    }
    return true;
}

bool decode_image(const unsigned char* data, std::size_t n, Pixels& out, std::string& error,
                  const DecodeLimits& limits) {
    static const unsigned char png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(data, png_sig, 8) == 0) return decode_png(data, n, out, error, limits);
    if (n >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return decode_jpeg(data, n, out, error, limits);
    error = "not a PNG or JPEG image";
    return false;
}

}  // namespace engine
