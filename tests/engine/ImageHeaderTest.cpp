/*
 * Checks that an image's size can be read from its leading bytes alone, with no pixel decoded. A
 * builder assembles JPEG headers with a chosen amount of metadata before the frame header. The
 * first test passes byte strings straight to the size reader; the second writes such a JPEG to a
 * temporary folder and asks for it by name, so the same parsing is reached through a file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/BuiltinResources.h"
#include "engine/ImageHeader.h"
#include "support/TestRuntime.h"

using engine::HeaderResult;

namespace {

std::vector<unsigned char> jpeg_with_sof(unsigned w, unsigned h, std::size_t app_bytes) {
    std::vector<unsigned char> b = {0xFF, 0xD8};
    // APP1 segments of metadata before the frame header, each under the 64 KiB limit.
    while (app_bytes > 0) {
        // A segment's length counts its own two bytes but not the marker: 100 bytes of metadata
        // give 102, stored high byte first as 00 66.
        std::size_t part = std::min<std::size_t>(app_bytes, 60000), len = part + 2;
        b.insert(b.end(), {0xFF, 0xE1, static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len)});
        b.insert(b.end(), part, 0x00);
        app_bytes -= part;
    }
    b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00});  // a DHT, not a frame header
    // Height comes before width. The segment declares 17 bytes but stops after the component
    // count, so the size must be readable without the rest of it.
    b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, static_cast<unsigned char>(h >> 8), static_cast<unsigned char>(h),
                       static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w), 0x03});
    return b;
}

}  // namespace

TEST(ImageHeader, ReadsSizesAndRefusesWhatIsNotAnImage) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        HeaderResult result;
        int w, h;
    };
    auto png = testing_support::png_header(1240, 1754);
    auto jpg = jpeg_with_sof(800, 600, 100);
    // The cuts fall inside a needed field: 20 bytes of PNG end just before the height, and 50
    // bytes of this JPEG end within its metadata.
    const std::vector<Case> cases = {
        {"png", png, HeaderResult::Ok, 1240, 1754},
        {"png cut short", {png.begin(), png.begin() + 20}, HeaderResult::NeedMore, 0, 0},
        {"png zero width", testing_support::png_header(0, 10), HeaderResult::Bad, 0, 0},
        {"jpeg after metadata", jpg, HeaderResult::Ok, 800, 600},
        {"jpeg cut short", {jpg.begin(), jpg.begin() + 50}, HeaderResult::NeedMore, 0, 0},
        {"jpeg without frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, HeaderResult::Bad, 0, 0},
        {"jpeg zero length", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0, 0}, HeaderResult::Bad, 0, 0},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, HeaderResult::Bad, 0, 0},
        {"text shorter than a signature", {'w', 'o', 'r', 'd', 's'}, HeaderResult::Bad, 0, 0},
        {"the first bytes of a png signature", {0x89, 'P', 'N'}, HeaderResult::NeedMore, 0, 0},
        // An empty vector's data() is null: nothing may be read or compared through it.
        {"no bytes yet", {}, HeaderResult::NeedMore, 0, 0},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so the zeros expected below also show that a refused header leaves
        // no partial size, such as the 10 of the zero-width PNG.
        engine::ImageSize size;
        std::string error;
        EXPECT_EQ(engine::read_image_size(c.bytes.data(), c.bytes.size(), size, error), c.result) << c.what;
        EXPECT_EQ(size.width, c.w) << c.what;
        EXPECT_EQ(size.height, c.h) << c.what;
    }
}

TEST(ImageHeader, BuiltinResourcesReadTheSizeOfAJpegPastTheFirstBlockAndNameItByItsFileName) {
    auto dir = testing_support::make_temp_dir("res");
    // 67000 bytes of metadata become segments of 60000 and 7000, which puts the frame header at
    // offset 67016, beyond 64 KiB.
    testing_support::write_file(dir / "big" / "page.jpg", jpeg_with_sof(1240, 1754, 65000 + 2000));
    engine::BuiltinResources res(dir.string());
    std::string error;
    auto img = res.image("big/page", error);
    ASSERT_TRUE(img) << error;
    // Named by its file name, as a pack image is; addressed by its path inside the folder.
    EXPECT_EQ(img.name(), "page");
    EXPECT_EQ(img.resource(), "big/page");
    EXPECT_EQ(img.width(), 1240);
    EXPECT_EQ(img.height(), 1754);
    EXPECT_EQ(res.image("big/page", error), img);  // one shared handle per name
    // A name with no file, an absolute path and a name ending in a slash each give an empty
    // handle.
    EXPECT_FALSE(res.image("big/missing", error));
    EXPECT_FALSE(res.image("/etc/passwd", error));
    EXPECT_FALSE(res.image("big/", error));
    std::filesystem::remove_all(dir);
}
