// Content packs read from real zip files made by the test, through the runtime's packs service.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/ZipPack.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

void put_le32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Rewrites the uncompressed size that the local header and/or the central directory record
// declares for the entry `name`.
void lie_about_size(const fs::path& file, const std::string& name, std::uint32_t size, bool local, bool central) {
    std::string s = read_file(file);
    std::vector<unsigned char> b(s.begin(), s.end());
    auto find = [&](const char* sig, std::size_t name_at) {
        for (std::size_t i = 0; i + name_at + name.size() <= b.size(); ++i)
            if (std::memcmp(&b[i], sig, 4) == 0 && std::memcmp(&b[i + name_at], name.data(), name.size()) == 0) return i;
        throw std::runtime_error("no header for " + name);
    };
    if (local) put_le32(b, find("PK\x03\x04", 30) + 22, size);
    if (central) put_le32(b, find("PK\x01\x02", 46) + 24, size);
    write_file(file, b);
}

std::vector<std::string> listing(const platform::Pack& pack) {
    std::vector<std::string> out;
    for (const auto& img : pack.images())
        out.push_back(img.name() + " " + std::to_string(img.width()) + "x" + std::to_string(img.height()));
    return out;
}

}  // namespace

TEST(ZipPack, LoadsWhatIsAPackAndRefusesWhatIsNot) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // nothing made: the file is missing
        std::vector<std::string> images;            // empty with `loads` false: no pack
        bool loads;
        const char* warning;  // part of the one warning line, or null for no line
    };
    const auto page = png_image(7, 5, {255, 255, 255, 255});
    const std::vector<engine::PackEntry> good = {
        {"003.jpg", jpeg_image(40, 30, {10, 20, 30, 255}), true},
        {"sub/dir/12.png", page, true},
        {"001.PNG", page, false},  // compressed images open too
        {"pikat.txt", bytes_of("5#3,7\n"), false},
        {"late.JPEG", jpeg_after_metadata(64, 48, 70000), true},
        {"folder/", {}, false},
        {"shënime.txt", bytes_of("tekst"), false},
    };
    const std::vector<Case> cases = {
        {"order, names and sizes", [&](const fs::path& p) { write_pack_or_fail(p, good); },
         {"003 40x30", "12 7x5", "001 7x5", "late 64x48"}, true, nullptr},
        {"names that climb out of folders are only names",
         [&](const fs::path& p) { write_pack_or_fail(p, {{"../../etc/x.png", page, true}, {"/abs/y.PNG", page, true}}); },
         {"x 7x5", "y 7x5"}, true, nullptr},
        {"missing file", nullptr, {}, false, nullptr},
        {"text file named .zip", [](const fs::path& p) { write_file(p, std::string("not a pack at all\n")); }, {},
         false, "not a readable zip archive"},
        {"empty file", [](const fs::path& p) { write_file(p, std::string()); }, {}, false, "empty"},
        {"truncated archive",
         [&](const fs::path& p) {
             write_pack_or_fail(p, good);
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         {}, false, "not a readable zip archive"},
        {"central directory and local header disagree on a size",
         [&](const fs::path& p) {
             write_pack_or_fail(p, good);
             lie_about_size(p, "pikat.txt", 600, false, true);
         },
         {}, false, "not a readable zip archive"},
        {"both headers declare a size the data does not have",
         [&](const fs::path& p) {
             write_pack_or_fail(p, good);
             lie_about_size(p, "pikat.txt", 600, true, true);
         },
         {}, false, "pikat.txt"},
        {"an image entry that is no image still loads",
         [&](const fs::path& p) {
             write_pack_or_fail(p, {{"001.png", bytes_of("this is text, not a picture"), true}, {"002.png", page, true}});
         },
         {"001 0x0", "002 7x5"}, true, nullptr},
        {"a huge declared size is read, not decoded",
         [](const fs::path& p) { write_pack_or_fail(p, {{"huge.png", png_header_only(20000, 20000), true}}); },
         {"huge 20000x20000"}, true, nullptr},
    };
    for (const auto& c : cases) {
        TestRuntime t;
        auto dir = make_temp_dir("pack");
        fs::path file = dir / "pack.vexa3d";
        if (c.make) c.make(file);
        auto pack = load_pack(t, file);
        auto lines = t.log_lines();
        if (c.loads) {
            ASSERT_TRUE(pack) << c.what << (lines.empty() ? "" : ": " + lines[0]);
            EXPECT_EQ(listing(*pack), c.images) << c.what;
            EXPECT_EQ(pack->path(), file.string()) << c.what;
            // Opening reads headers only: nothing has been decoded.
            EXPECT_EQ(t.runtime.image_cache().decodes_started(), 0u) << c.what;
        } else {
            EXPECT_FALSE(pack) << c.what;
        }
        if (c.warning) {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_EQ(lines[0].rfind("W: Pack " + file.string() + " not loaded: ", 0), 0u) << c.what << ": " << lines[0];
            EXPECT_NE(lines[0].find(c.warning), std::string::npos) << c.what << ": " << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.what << ": " << lines[0];
        }
        fs::remove_all(dir);
    }
}

TEST(ZipPack, TextAssetsByFileName) {
    auto dir = make_temp_dir("pack");
    write_pack_or_fail(dir / "p", {{"a/pikat.txt", bytes_of("5#3,7"), false},
                                   {"b/pikat.txt", bytes_of("shadowed"), false},
                                   {"shënime.txt", bytes_of("ë"), true},
                                   {"01.png", png_image(2, 2, {0, 0, 0, 255}), true}});
    auto opened = engine::ZipPack::open((dir / "p").string());
    ASSERT_TRUE(opened.pack) << opened.error;
    EXPECT_EQ(opened.pack->text("pikat.txt"), "5#3,7");  // the first of one name counts
    EXPECT_EQ(opened.pack->text("shënime.txt"), "ë");
    EXPECT_EQ(opened.pack->text("a/pikat.txt"), std::nullopt);
    EXPECT_EQ(opened.pack->text("01.png"), std::nullopt);
    EXPECT_EQ(opened.pack->text("pikat"), std::nullopt);
    fs::remove_all(dir);
}

TEST(ZipPack, HeldPackKeepsReadingTheFileItOpenedWhenANewOneReplacesIt) {
    TestRuntime t;
    auto dir = make_temp_dir("pack");
    fs::path file = dir / "p";
    write_pack_or_fail(file, {{"001.png", png_image(3, 2, {255, 0, 0, 255}), true}});
    auto pack = load_pack(t, file);
    ASSERT_TRUE(pack);
    // A download replaces the cached file (a rename over it) while the pack is held.
    write_pack_or_fail(file, {{"x.txt", bytes_of("new"), false}, {"001.png", png_image(3, 2, {0, 0, 255, 255}), true}});
    auto a = settle(t, pack->images()[0]);
    ASSERT_EQ(a.state, engine::ImageCache::State::Ready) << a.reason;
    EXPECT_EQ(a.pixels->rgba[0], 255);
    EXPECT_EQ(a.pixels->rgba[2], 0);
    fs::remove_all(dir);
}
