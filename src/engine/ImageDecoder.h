#pragma once
// Decodes PNG (libpng) and JPEG (TurboJPEG) images to 8-bit RGBA, refusing sizes beyond the
// limits before any pixel memory is allocated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// The largest image we decode: a scanned A4 page at 300 dpi is 2480 x 3508 (8.7 megapixels), so
// these leave room for a double page at high resolution while keeping one image under 160 MB.
struct DecodeLimits {
    int max_side = 8192;
    std::int64_t max_pixels = 40'000'000;
    // A decoder warning (a JPEG cut short, a corrupt scan) fails the decode instead of leaving a
    // partly grey picture: for content checks, which must not pass what a student sees broken.
    bool strict = false;
};

// Frees pixel memory: a page-sized buffer is a mapping of its own, kept for the next decode of
// its size while there is room among those kept; a small one is from new[].
struct PixelMemory {
    std::size_t mapped = 0;  // bytes of the mapping; 0: new[]
    PixelMemory() = default;
    PixelMemory(std::default_delete<unsigned char[]>) {}
    void operator()(unsigned char* p) const;
};
using PixelBuffer = std::unique_ptr<unsigned char[], PixelMemory>;

// Uninitialised memory for `bytes` of pixels; null when there is none to be had. Page-sized
// buffers are mapped on their own, preferably in huge pages: a new page's memory then costs a few
// faults instead of thousands. The pages of a pack share a size, so a freed buffer is kept for
// the next decode of that size, whose memory then costs no fault and no zeroing at all. A few are
// kept, and what is kept and a new mapping stay within a byte bound: those kept longest are given
// back to the system first. Thread-safe.
PixelBuffer allocate_pixels(std::size_t bytes);

// What the kept buffers did since the process started, and what they hold now.
struct PixelPoolCounts {
    std::size_t mapped = 0;  // page-sized buffers mapped afresh
    std::size_t reused = 0;  // page-sized buffers served from those kept
    std::size_t kept = 0;
    std::size_t kept_bytes = 0;
};
PixelPoolCounts pixel_pool_counts();
// Gives every kept buffer back to the system.
void release_kept_pixels();

// Decoded pixels: rows top to bottom, 4 bytes a pixel (R, G, B, A), no padding.
struct Pixels {
    int width = 0;
    int height = 0;
    PixelBuffer rgba;
    // Every alpha value is 255 (a JPEG; a PNG without alpha or transparency), so drawing may copy
    // instead of blending.
    bool opaque = false;

    std::size_t bytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }
};

// Decodes `data`; false with a reason in `error` (not an image, broken data, too large).
bool decode_image(const unsigned char* data, std::size_t n, Pixels& out, std::string& error,
                  const DecodeLimits& limits = {});

// Shrinks `pixels` by a whole `factor` on both sides (each pixel the mean of its factor x factor
// block; the right and bottom edges left over are dropped), for a thumbnail. Nothing for a factor
// of 1 or less; false when no memory could be had, `pixels` then as it was.
bool shrink_pixels(Pixels& pixels, int factor);

// Page-sized buffers that other libraries allocate (textures) come and go as pages are shown.
// Serving every allocation of a megabyte or more with its own mapping returns its memory to the
// system when it is freed; left to its own threshold, the allocator keeps such buffers in its
// heaps, where they fragment and resident memory grows with every page shown. Process-wide;
// idempotent.
void map_large_buffers();

// The size check alone, for callers that know a size before decoding; false with a reason.
bool within_limits(int width, int height, const DecodeLimits& limits, std::string& error);

// The most bytes an encoded image of that size is ever stored in: 5 bytes a pixel (RGBA without
// compression takes 4 and its framing a little more; a JPEG of pure noise at quality 100 about
// 4.5) and 4 MB of metadata, as much as a header is read past. More is padding or a forged size,
// and is not read. A size past the limits counts as the largest they allow: it is refused anyway.
std::uint64_t max_encoded_bytes(int width, int height, const DecodeLimits& limits = {});

}  // namespace engine
