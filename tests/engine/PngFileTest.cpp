/*
 * Round-trips generated images through the PNG writer. Each image is written twice from one
 * buffer, to two files that must match byte for byte; the first is then decoded and its pixels
 * compared with the buffer. Asserts stop the test wherever a later step depends on the result,
 * such as the decoded size before rows are read.
 */
#include "engine/PngFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "support/TestRuntime.h"

namespace {

std::vector<unsigned char> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows of a screen: flat bands, a gradient and a few translucent pixels, in rows padded past the
// width as a surface's are; one image within a band of rows compressed together, and ones over
// several bands (the last one short).
TEST(PngFile, WritesThePixelsItIsGivenTheSameBytesEveryTime) {
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{37, 23}, Size{37, 200}, Size{1, 129}, Size{300, 64}}) {
        // The 12 extra bytes keep the stride apart from the pixel width: at w = 37 a row has 148
        // bytes of pixels in a stride of 160, so code that took rows as packed would drift.
        const int w = size.w, h = size.h, stride = w * 4 + 12;
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::vector<unsigned char> rgba(static_cast<std::size_t>(stride) * h, 0xEE);  // padding: never written
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &rgba[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4];
                p[0] = y % 40 < 8 ? 0x17 : static_cast<unsigned char>(x * 7);
                p[1] = y % 40 < 8 ? 0x4A : static_cast<unsigned char>(y * 11);
                p[2] = static_cast<unsigned char>((x ^ y) * 5);
                p[3] = (x + y) % 9 == 0 ? 0x40 : 0xFF;
            }
        auto dir = testing_support::make_temp_dir("png-file");
        std::string error;
        ASSERT_TRUE(engine::write_png((dir / "a.png").string(), w, h, rgba.data(), stride, error)) << error;
        ASSERT_TRUE(engine::write_png((dir / "b.png").string(), w, h, rgba.data(), stride, error)) << error;
        auto a = bytes_of(dir / "a.png");
        EXPECT_EQ(a, bytes_of(dir / "b.png"));
        // No temporary file may stay beside the finished one.
        EXPECT_FALSE(std::filesystem::exists(dir / "a.png.tmp"));

        engine::Pixels back;
        ASSERT_TRUE(engine::decode_image(a.data(), a.size(), back, error)) << error;
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        // Decoded rows are packed at w * 4 while the source steps by stride, so rows are compared
        // one at a time and the 0xEE padding stays out.
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(back.rgba.get() + static_cast<std::size_t>(y) * w * 4,
                                  &rgba[static_cast<std::size_t>(y) * stride], static_cast<std::size_t>(w) * 4),
                      0)
                << "row " << y;
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
