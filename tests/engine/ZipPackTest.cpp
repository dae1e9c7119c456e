// Content packs read from real zip files made by the test, through the runtime's packs service.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "engine/ImageDecoder.h"
#include "engine/ZipArchive.h"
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

std::uint32_t le32_at(const std::vector<unsigned char>& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
    return v;
}

std::uint32_t crc32_of(const std::vector<unsigned char>& data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        c ^= byte;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// One entry as it lies in an archive: its name, method, checksum and sizes, and its bytes as
// stored (compressed for method 8).
struct RawEntry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::vector<unsigned char> data;
};

RawEntry stored(const std::string& name, const std::vector<unsigned char>& bytes) {
    return {name, 0, crc32_of(bytes), bytes.size(), bytes};
}

// The first entry of a pack libzip wrote, as it lies there: so the test can repeat one deflated
// entry under many names without deflating it again.
RawEntry first_entry_of(const fs::path& pack) {
    std::string s = read_file(pack);
    std::vector<unsigned char> b(s.begin(), s.end());
    if (le32_at(b, 0) != 0x04034b50u || (b[6] & 0x08)) throw std::runtime_error("no plain local header");
    RawEntry e;
    e.method = static_cast<std::uint16_t>(b[8] | b[9] << 8);
    e.crc = le32_at(b, 14);
    e.size = le32_at(b, 22);
    const std::size_t name_len = b[26] | b[27] << 8, extra_len = b[28] | b[29] << 8;
    e.name.assign(s, 30, name_len);
    const std::size_t at = 30 + name_len + extra_len;
    e.data.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + le32_at(b, 18)));
    return e;
}

// Writes a zip archive byte by byte, so that it may hold what libzip refuses to write: two entries
// of one name, or more entries than a pack may list.
void write_raw_zip(const fs::path& out, const std::vector<RawEntry>& entries) {
    std::vector<unsigned char> b, cd;
    auto put16 = [](std::vector<unsigned char>& v, unsigned x) {
        v.push_back(static_cast<unsigned char>(x)), v.push_back(static_cast<unsigned char>(x >> 8));
    };
    auto put32 = [&](std::vector<unsigned char>& v, std::uint32_t x) { put16(v, x & 0xFFFF), put16(v, x >> 16); };
    for (const RawEntry& e : entries) {
        const auto offset = static_cast<std::uint32_t>(b.size());
        auto common = [&](std::vector<unsigned char>& v) {
            put16(v, 20), put16(v, 0), put16(v, e.method), put16(v, 0), put16(v, 0x21);
            put32(v, e.crc), put32(v, static_cast<std::uint32_t>(e.data.size())), put32(v, static_cast<std::uint32_t>(e.size));
            put16(v, static_cast<unsigned>(e.name.size())), put16(v, 0);
        };
        put32(b, 0x04034b50u);
        common(b);
        b.insert(b.end(), e.name.begin(), e.name.end());
        b.insert(b.end(), e.data.begin(), e.data.end());
        put32(cd, 0x02014b50u), put16(cd, 20);
        common(cd);
        put16(cd, 0), put16(cd, 0), put16(cd, 0), put32(cd, 0), put32(cd, offset);
        cd.insert(cd.end(), e.name.begin(), e.name.end());
    }
    const auto cd_offset = static_cast<std::uint32_t>(b.size());
    b.insert(b.end(), cd.begin(), cd.end());
    put32(b, 0x06054b50u), put16(b, 0), put16(b, 0);
    put16(b, static_cast<unsigned>(entries.size())), put16(b, static_cast<unsigned>(entries.size()));
    put32(b, static_cast<std::uint32_t>(cd.size())), put32(b, cd_offset), put16(b, 0);
    write_file(out, b);
}

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::size_t n = std::strlen(field);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n));
    return -1;
}

// The peak resident memory that `work` adds, measured in a child process of its own whose peak
// is reset first, so that nothing else this process did counts. -1 when it cannot be measured, or
// when `work` takes more than 512 MB of address space and fails.
long peak_growth_kb(const std::function<void()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        long grown = -1;
        // "5" resets the peak to what is resident now.
        const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
        // A fault that reads what a hostile pack declares ends the child, not the machine's memory.
        const rlimit cap{static_cast<rlim_t>(status_kb("VmSize:") + (512 << 10)) << 10, RLIM_INFINITY};
        if (fd >= 0 && ::write(fd, "5", 1) == 1 && setrlimit(RLIMIT_AS, &cap) == 0) {
            const long before = status_kb("VmHWM:");
            work();
            grown = status_kb("VmHWM:") - before;
        }
        if (fd >= 0) ::close(fd);
        [[maybe_unused]] auto w = ::write(fds[1], &grown, sizeof grown);
        _exit(0);
    }
    close(fds[1]);
    long grown = -1;
    if (pid < 0 || ::read(fds[0], &grown, sizeof grown) != static_cast<ssize_t>(sizeof grown)) grown = -1;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? grown : -1;
}

// All the app does with a pack: open it, decode every image as the image cache does and read every
// text asset.
void open_and_use(const fs::path& file) {
    auto opened = engine::ZipPack::open(file.string());
    if (!opened.pack) return;
    for (const auto& image : opened.pack->images()) {
        std::vector<unsigned char> bytes;
        std::string error;
        engine::Pixels pixels;
        if (image.data()->source->read(bytes, error)) engine::decode_image(bytes.data(), bytes.size(), pixels, error);
    }
    for (const auto& entry : opened.pack->entries())
        if (!entry.image) opened.pack->text(entry.name);
}

// A JPEG cut off right after its scan header: a valid frame header, no scan data.
std::vector<unsigned char> jpeg_header_only() {
    std::vector<unsigned char> b = jpeg_image(64, 48, {200, 30, 30, 255});
    for (std::size_t i = 2; i + 4 <= b.size();) {
        const std::size_t end = i + 2 + (std::size_t{b[i + 2]} << 8 | b[i + 3]);
        if (b[i + 1] == 0xDA) {
            b.resize(end);
            return b;
        }
        i = end;
    }
    throw std::runtime_error("no scan header");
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

// Packs made to cost memory or to mislead. Each one loads or not with the stated warning, its
// failing image fails once with the stated reason, and opening and using it (decoding every image,
// reading every text asset) adds at most 64 MB at its peak, measured in a process of its own.
TEST(ZipPack, HostilePacksAreRefusedOrContainedWithinAMemoryBound) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool loads;
        const char* warning;               // part of the one "not loaded" warning, when it does not load
        std::vector<std::string> images;   // when it loads
        const char* image_reason = nullptr;  // image 0 fails with this, logged once
    };
    const auto page = png_image(7, 5, {255, 255, 255, 255});
    const auto scratch = make_temp_dir("hostile");
    // One text asset of 8 MB of zeros, deflated once to about 8 KB, then repeated under many names.
    auto text_copies = [&](int n) {
        write_pack_or_fail(scratch / "one", {{"t.txt", std::vector<unsigned char>(engine::ZipPack::max_text_bytes, 0), false}});
        RawEntry text = first_entry_of(scratch / "one");
        std::vector<RawEntry> entries{stored("001.png", page)};
        for (int i = 0; i < n; ++i) {
            text.name = "t" + std::to_string(i) + ".txt";
            entries.push_back(text);
        }
        return entries;
    };
    const auto png = png_image(64, 64, {1, 2, 3, 255});
    const std::vector<Case> cases = {
        {"two hundred deflated text assets of 8 MB in a pack of under 2 MB",
         [&](const fs::path& p) { write_raw_zip(p, text_copies(200)); }, false,
         "its text assets declare more than 33554432 bytes together", {}},
        {"three text assets of 8 MB, within the bound, are read only when asked",
         [&](const fs::path& p) { write_raw_zip(p, text_copies(3)); }, true, nullptr, {"001 7x5"}},
        {"a 100 x 100 PNG entry of 250 KB declaring 250 MB",
         [&](const fs::path& p) {
             auto bytes = png_header_only(100, 100);
             bytes.resize(250u << 20, 0);
             write_pack_or_fail(p, {{"001.png", bytes, false}, {"002.png", page, true}});
         },
         true, nullptr, {"001 100x100", "002 7x5"}, "more than an image of 100 x 100 is encoded in"},
        {"an image entry whose headers declare more than its compressed bytes can hold",
         [&](const fs::path& p) {
             auto bytes = png_header_only(100, 100);
             bytes.resize(64u << 10, 0);
             write_pack_or_fail(p, {{"001.png", bytes, false}, {"002.png", page, true}});
             lie_about_size(p, "001.png", 200u << 20, true, true);
         },
         true, nullptr, {"001 100x100", "002 7x5"}, "more than any compression yields"},
        {"a JPEG of only its headers",
         [&](const fs::path& p) { write_pack_or_fail(p, {{"001.jpg", jpeg_header_only(), true}, {"002.png", page, true}}); },
         true, nullptr, {"001 64x48", "002 7x5"}, "no scan data"},
        {"a PNG cut in half",
         [&](const fs::path& p) {
             write_pack_or_fail(p, {{"001.png", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}, true},
                                    {"002.png", page, true}});
         },
         true, nullptr, {"001 64x64", "002 7x5"}, "PNG data"},
        {"no pages: the pack opens, and the rows refuse it (see the menu entry tests)",
         [&](const fs::path& p) { write_pack_or_fail(p, {{"pikat.txt", bytes_of("1#2"), false}}); }, true, nullptr, {}},
        {"two text assets of exactly one name",
         [&](const fs::path& p) {
             write_raw_zip(p, {stored("pikat.txt", bytes_of("1#2")), stored("pikat.txt", bytes_of("3#4")),
                               stored("001.png", page)});
         },
         false, "two entries are named \"pikat.txt\"", {}},
        {"two images of exactly one name",
         [&](const fs::path& p) { write_raw_zip(p, {stored("a/001.png", page), stored("a/001.png", page)}); }, false,
         "two entries are named \"a/001.png\"", {}},
        {"one entry more than a pack may list",
         [&](const fs::path& p) {
             std::vector<RawEntry> entries{stored("001.png", page)};
             for (std::size_t i = 1; i <= engine::ZipArchive::max_entries; ++i)
                 entries.push_back(stored("t" + std::to_string(i) + ".txt", bytes_of("x")));
             write_raw_zip(p, entries);
         },
         false, "the archive has 16385 entries, more than the limit of 16384", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = scratch / "pack.vexa3d";
        c.make(file);
        {
            TestRuntime t;
            auto pack = load_pack(t, file);
            if (!c.loads) {
                EXPECT_FALSE(pack);
                auto lines = t.log_lines();
                ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
                EXPECT_EQ(lines[0].rfind("W: Pack " + file.string() + " not loaded: ", 0), 0u) << lines[0];
                EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
            } else {
                ASSERT_TRUE(pack);
                EXPECT_EQ(listing(*pack), c.images);
                if (c.image_reason) {
                    const auto& bad = pack->images()[0];
                    auto a = settle(t, bad);
                    ASSERT_EQ(a.state, engine::ImageCache::State::Failed);
                    EXPECT_NE(a.reason.find(c.image_reason), std::string::npos) << a.reason;
                    for (int i = 0; i < 3; ++i) t.runtime.frame();
                    EXPECT_EQ(t.runtime.image_cache().request(bad).state, engine::ImageCache::State::Failed);
                    EXPECT_EQ(settle(t, pack->images()[1]).state, engine::ImageCache::State::Ready);
                    EXPECT_EQ(t.runtime.image_cache().decodes_started(), 2u) << "the failed image is not decoded again";
                }
                auto lines = t.log_lines();
                ASSERT_EQ(lines.size(), c.image_reason ? 1u : 0u) << ::testing::PrintToString(lines);
                if (c.image_reason) {
                    EXPECT_EQ(lines[0].rfind("W: Image 001 not decoded: ", 0), 0u) << lines[0];
                }
            }
        }
        const long grown = peak_growth_kb([&] { open_and_use(file); });
        ASSERT_GE(grown, 0) << "the peak could not be measured, or the work ran out of its 512 MB";
        EXPECT_LT(grown, 64 * 1024 * kMemoryBoundFactor) << "kB added at the peak";
        fs::remove(file);
    }
    fs::remove_all(scratch);
}

TEST(ZipPack, TextIsReadWhenAskedAndBrokenTextIsReportedThen) {
    TestRuntime t;
    auto dir = make_temp_dir("pack");
    const fs::path file = dir / "p";
    write_pack_or_fail(file, {{"pikat.txt", bytes_of("5#3,7"), false}, {"01.png", png_image(2, 2, {0, 0, 0, 255}), true}});
    // Both headers agree on a size the data does not have: only reading the data shows it.
    lie_about_size(file, "pikat.txt", 600, true, true);
    auto pack = load_pack(t, file);
    ASSERT_TRUE(pack);
    EXPECT_TRUE(t.log_lines().empty());
    EXPECT_EQ(pack->text("pikat.txt"), std::nullopt);
    EXPECT_EQ(pack->text("other.txt"), std::nullopt);
    auto lines = t.log_lines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "W: Pack " + file.string() + ": text asset not read: entry \"pikat.txt\" holds fewer bytes than "
                        "its header declares (600)");
    fs::remove_all(dir);
}
