/*
 * Picks a parser by the leading signature bytes, and that parser walks to the stored width and
 * height. Nothing is kept between calls, so after NeedMore the caller passes a longer run that
 * again starts at the image's first byte. `out` is written only with Ok, `error` only with Bad.
 */
#include "engine/ImageHeader.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

unsigned be32(const unsigned char* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | unsigned(p[1]); }

HeaderResult png(const unsigned char* d, std::size_t n, ImageSize& out, std::string& error) {
    // 8 signature bytes, 4 of chunk length, 4 of chunk type, then width and height at 16 and 20:
    // 24 in all.
    if (n < 24) return HeaderResult::NeedMore;
    if (be32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0) {
        error = "PNG without an IHDR header";
        return HeaderResult::Bad;
    }
    unsigned w = be32(d + 16), h = be32(d + 20);
    // The upper bound keeps the casts to int below from turning negative.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = "PNG with a bad size";
        return HeaderResult::Bad;
    }
    out = {static_cast<int>(w), static_cast<int>(h)};
    return HeaderResult::Ok;
}

HeaderResult jpeg(const unsigned char* d, std::size_t n, ImageSize& out, std::string& error) {
    std::size_t i = 2;
    for (;;) {
        // Skip fill bytes before a marker.
        while (i < n && d[i] == 0xFF && i + 1 < n && d[i + 1] == 0xFF) ++i;
        if (i + 4 > n) return HeaderResult::NeedMore;
        if (d[i] != 0xFF) {
            error = "JPEG with a broken marker";
            return HeaderResult::Bad;
        }
        unsigned marker = d[i + 1];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            error = "JPEG without a frame header";
            return HeaderResult::Bad;
        }
        unsigned len = be16(d + i + 2);
        if (len < 2) {
            error = "JPEG segment with a bad length";
            return HeaderResult::Bad;
        }
        // C4, C8 and CC lie within the frame header range but mark other segments, so they are
        // skipped by length.
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (i + 9 > n) return HeaderResult::NeedMore;
            // Height comes before width, after the marker, the length and one precision byte.
            unsigned h = be16(d + i + 5), w = be16(d + i + 7);
            if (w == 0 || h == 0) {
                error = "JPEG with a bad size";
                return HeaderResult::Bad;
            }
            out = {static_cast<int>(w), static_cast<int>(h)};
            return HeaderResult::Ok;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20. This may pass `n`; the next round then answers NeedMore.
        i += 2 + len;
    }
}

}  // namespace

HeaderResult read_image_size(const unsigned char* d, std::size_t n, ImageSize& out, std::string& error) {
    static const unsigned char png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // No bytes yet begin any signature; `d` may be null then, which memcmp must never see.
    if (n == 0) return HeaderResult::NeedMore;
    if (n >= 8 && std::memcmp(d, png_sig, 8) == 0) return png(d, n, out, error);
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return jpeg(d, n, out, error);
    // Fewer bytes than a signature: more can help only if these begin one.
    static const unsigned char jpeg_sig[3] = {0xFF, 0xD8, 0xFF};
    // For example, FF D8 alone may still become a JPEG, while FF 00 cannot.
    if (n < 8 && (std::memcmp(d, png_sig, n) == 0 || std::memcmp(d, jpeg_sig, std::min<std::size_t>(n, 3)) == 0))
        return HeaderResult::NeedMore;
    error = "not a PNG or JPEG image";
    return HeaderResult::Bad;
}

}  // namespace engine
