#include "engine/ImageDecoder.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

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

// Whether entropy-coded data follows the first scan header: a JPEG cut off before it decodes
// without an error, to a picture of flat grey.
bool has_scan_data(const unsigned char* d, std::size_t n) {
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        const unsigned marker = d[i + 1];
        if (marker == 0xFF) {
            ++i;  // a fill byte
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marker == 0xD9) return false;
        const std::size_t end = i + 2 + ((std::size_t{d[i + 2]} << 8) | d[i + 3]);
        if (marker == 0xDA) {
            // Data, not the next marker: any byte but 0xFF, a stuffed 0xFF 0x00, or a restart.
            if (end >= n) return false;
            if (d[end] != 0xFF) return true;
            return end + 1 < n && (d[end + 1] == 0x00 || (d[end + 1] >= 0xD0 && d[end + 1] <= 0xD7));
        }
        i = end;
    }
    return false;
}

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
    p.rgba = allocate_pixels(p.bytes());
    if (!p.rgba) {
        error = "no memory for " + std::to_string(p.bytes()) + " bytes of pixels";
        return false;
    }
    // TurboJPEG reports an error that follows a warning as a warning, though the rows after it
    // were never written. Rows are written top to bottom, each pixel with alpha 255: a last
    // pixel still without it marks a decode that stopped short.
    unsigned char& last_alpha = p.rgba[p.bytes() - 1];
    last_alpha = 0;
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(n), p.rgba.get(), w, 0, h, TJPF_RGBA, 0) != 0) {
        // Warnings (a truncated scan, extra bytes) still leave a picture worth showing, unless
        // the caller asked for the whole image, or the data ends before any of the picture.
        if (limits.strict || tjGetErrorCode(handle.get()) == TJERR_FATAL) {
            error = std::string("JPEG data: ") + tjGetErrorStr2(handle.get());
            return false;
        }
        if (!has_scan_data(data, n)) {
            error = std::string("JPEG data: no scan data (") + tjGetErrorStr2(handle.get()) + ")";
            return false;
        }
        if (last_alpha != 255) {
            error = std::string("JPEG data: stopped short (") + tjGetErrorStr2(handle.get()) + ")";
            return false;
        }
    }
    p.opaque = true;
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
    // The format libpng reports before we ask for RGBA says whether the file has alpha or a
    // transparent colour.
    const bool opaque = (image.format & PNG_FORMAT_FLAG_ALPHA) == 0;
    image.format = PNG_FORMAT_RGBA;
    Pixels p;
    p.opaque = opaque;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgba = allocate_pixels(p.bytes());
    if (!p.rgba) {
        error = "no memory for " + std::to_string(p.bytes()) + " bytes of pixels";
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, p.rgba.get(), 0, nullptr)) {
        error = std::string("PNG data: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out = std::move(p);
    return true;
}

// Freed page-sized buffers kept for the next decode of their size: enough for the pages a screen
// decodes ahead (a page, the next and previous, a help page), in a bound of bytes that an image
// larger than it never enters.
constexpr std::size_t kKeptBuffers = 4;
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

struct KeptPixels {
    std::mutex lock;
    std::vector<std::pair<unsigned char*, std::size_t>> buffers;  // start and mapped size
    PixelPoolCounts counts;
};

// Never destroyed: pixels may still be freed by threads that outlive static destruction.
KeptPixels& kept_pixels() {
    static auto* kept = new KeptPixels;
    return *kept;
}

}  // namespace

void PixelMemory::operator()(unsigned char* p) const {
    if (!mapped) {
        delete[] p;
        return;
    }
    KeptPixels& k = kept_pixels();
    {
        std::lock_guard<std::mutex> hold(k.lock);
        if (k.buffers.size() < kKeptBuffers && k.counts.kept_bytes + mapped <= kKeptBytes) {
            k.buffers.emplace_back(p, mapped);
            k.counts.kept = k.buffers.size();
            k.counts.kept_bytes += mapped;
            return;
        }
    }
    munmap(p, mapped);
}

PixelPoolCounts pixel_pool_counts() {
    KeptPixels& k = kept_pixels();
    std::lock_guard<std::mutex> hold(k.lock);
    return k.counts;
}

void release_kept_pixels() {
    std::vector<std::pair<unsigned char*, std::size_t>> gone;
    {
        KeptPixels& k = kept_pixels();
        std::lock_guard<std::mutex> hold(k.lock);
        gone.swap(k.buffers);
        k.counts.kept = 0;
        k.counts.kept_bytes = 0;
    }
    for (auto [p, size] : gone) munmap(p, size);
}

PixelBuffer allocate_pixels(std::size_t bytes) {
    constexpr std::size_t large = 1 << 20, huge = 2 << 20;
    if (bytes < large) return PixelBuffer(new (std::nothrow) unsigned char[bytes]);
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = (bytes + page - 1) / page * page;
    std::vector<std::pair<unsigned char*, std::size_t>> other_sizes;
    {
        KeptPixels& k = kept_pixels();
        std::lock_guard<std::mutex> hold(k.lock);
        for (auto it = k.buffers.begin(); it != k.buffers.end(); ++it)
            if (it->second == size) {
                PixelBuffer buffer(it->first);
                buffer.get_deleter().mapped = size;
                k.buffers.erase(it);
                k.counts.kept = k.buffers.size();
                k.counts.kept_bytes -= size;
                ++k.counts.reused;
                return buffer;
            }
        // Those of other sizes (help pages, another pack) stay only within the bound beside
        // this one, the longest kept going first.
        while (!k.buffers.empty() && k.counts.kept_bytes + size > kKeptBytes) {
            other_sizes.push_back(k.buffers.front());
            k.counts.kept_bytes -= k.buffers.front().second;
            k.buffers.erase(k.buffers.begin());
        }
        k.counts.kept = k.buffers.size();
    }
    for (auto [p, n] : other_sizes) munmap(p, n);
    // Map a huge page more than needed, then keep the part that starts on a huge-page boundary.
    void* m = mmap(nullptr, size + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    auto* base = static_cast<unsigned char*>(m);
    const auto at = reinterpret_cast<std::uintptr_t>(base);
    const std::size_t head = (huge - at % huge) % huge;
    if (head) munmap(base, head);
    if (huge - head) munmap(base + head + size, huge - head);
    madvise(base + head, size, MADV_HUGEPAGE);  // a hint: without it the mapping still works
    {
        KeptPixels& k = kept_pixels();
        std::lock_guard<std::mutex> hold(k.lock);
        ++k.counts.mapped;
    }
    PixelBuffer buffer(base + head);
    buffer.get_deleter().mapped = size;
    return buffer;
}

void map_large_buffers() {
    static std::once_flag once;
    // Setting the threshold also stops glibc from raising it after each large free.
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 1 << 20); });
}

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

std::uint64_t max_encoded_bytes(int width, int height, const DecodeLimits& limits) {
    const auto pixels = std::min(
        static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(std::max(height, 0)),
        static_cast<std::uint64_t>(std::max<std::int64_t>(limits.max_pixels, 0)));
    return pixels * 5 + (std::uint64_t{4} << 20);
}

bool decode_image(const unsigned char* data, std::size_t n, Pixels& out, std::string& error,
                  const DecodeLimits& limits) {
    static const unsigned char png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(data, png_sig, 8) == 0) return decode_png(data, n, out, error, limits);
    if (n >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return decode_jpeg(data, n, out, error, limits);
    error = "not a PNG or JPEG image";
    return false;
}

bool shrink_pixels(Pixels& pixels, int factor) {
    if (factor <= 1 || pixels.width <= 0 || pixels.height <= 0) return true;
    const int w = std::max(pixels.width / factor, 1), h = std::max(pixels.height / factor, 1);
    const int fx = std::min(factor, pixels.width), fy = std::min(factor, pixels.height);
    PixelBuffer small = allocate_pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!small) return false;
    const std::size_t stride = static_cast<std::size_t>(pixels.width) * 4;
    const unsigned area = static_cast<unsigned>(fx * fy);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < fy; ++dy) {
                const unsigned char* row = pixels.rgba.get() + static_cast<std::size_t>(y * fy + dy) * stride +
                                           static_cast<std::size_t>(x * fx) * 4;
                for (int dx = 0; dx < fx * 4; ++dx) sum[dx & 3] += row[dx];
            }
            unsigned char* out = small.get() + (static_cast<std::size_t>(y) * w + x) * 4;
            for (int c = 0; c < 4; ++c) out[c] = static_cast<unsigned char>((sum[c] + area / 2) / area);
        }
    }
    pixels.width = w;
    pixels.height = h;
    pixels.rgba = std::move(small);
    return true;
}

}  // namespace engine
