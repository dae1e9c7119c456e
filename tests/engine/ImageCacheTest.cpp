// Decoded pixels of pack images: the cache's budget and order of dropping, images that cannot be
// decoded, the renderer drawing pages through the cache on a software surface (the textures'
// own budget is in TextureCacheTest.cpp), and the page buffers kept for the next decode.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "engine/ImagePixels.h"
#include "engine/Renderer.h"
#include "platform/ui/ImageView.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;
using State = engine::ImageCache::State;

namespace {

// A JPEG whose frame header declares this size (the scan data stays that of a small image).
std::vector<unsigned char> jpeg_declaring(std::uint16_t width, std::uint16_t height) {
    auto b = jpeg_image(16, 16, {9, 9, 9, 255});
    for (std::size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = static_cast<unsigned char>(height >> 8), b[i + 6] = static_cast<unsigned char>(height);
            b[i + 7] = static_cast<unsigned char>(width >> 8), b[i + 8] = static_cast<unsigned char>(width);
            return b;
        }
    throw std::runtime_error("no frame header");
}

// A progressive JPEG with stray bytes and a second frame header before its second scan: a
// warning, then an error that stops the decode before any row is written.
std::vector<unsigned char> jpeg_stopping_after_a_warning() {
    std::vector<unsigned char> px(16 * 16 * 3, 128);
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj, px.data(), 16, 0, 16, TJPF_RGB, &buf, &size, TJSAMP_420, 90, TJFLAG_PROGRESSIVE) != 0)
        throw std::runtime_error("jpeg");
    std::vector<unsigned char> b(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    auto marker = [&](unsigned char m, std::size_t from) {
        for (std::size_t i = from; i + 1 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == m) return i;
        throw std::runtime_error("no marker");
    };
    std::size_t sof = marker(0xC2, 2);
    std::vector<unsigned char> frame(b.begin() + static_cast<long>(sof),
                                     b.begin() + static_cast<long>(sof + 2 + (b[sof + 2] << 8 | b[sof + 3])));
    frame.insert(frame.begin(), {0x00, 0x00});
    std::size_t second_scan = marker(0xDA, marker(0xDA, sof) + 2);
    b.insert(b.begin() + static_cast<long>(second_scan), frame.begin(), frame.end());
    return b;
}

std::size_t lines_with(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

}  // namespace

TEST(ImageCache, KeepsTheMostRecentlyRequestedWithinItsBudget) {
    TestRuntime t([](engine::RuntimeOptions& o) { o.image_cache_mb = 1; });
    auto dir = make_temp_dir("cache");
    // 256 x 256 RGBA is a quarter of a megabyte: four fit in the budget.
    std::vector<engine::PackEntry> entries;
    for (int i = 0; i < 5; ++i) {
        auto v = static_cast<unsigned char>(40 * i);
        entries.push_back({"00" + std::to_string(i) + ".png", png_image(256, 256, {v, 0, 0, 255}), true});
    }
    entries.push_back({"big.png", png_image(600, 600, {0, 0, 255, 255}), true});
    write_pack_or_fail(dir / "p", entries);
    auto pack = load_pack(t, dir / "p");
    ASSERT_TRUE(pack);
    const auto& img = pack->images();
    auto& cache = t.runtime.image_cache();
    const std::size_t page = 256 * 256 * 4;

    for (int i = 0; i < 4; ++i) {
        auto a = settle(t, img[i]);
        ASSERT_EQ(a.state, State::Ready) << a.reason;
        EXPECT_EQ(a.pixels->rgba[0], 40 * i);
        EXPECT_EQ(a.pixels->width, 256);
        EXPECT_FALSE(a.pixels->opaque);  // an RGBA PNG may be translucent
    }
    EXPECT_EQ(cache.bytes_held(), 4 * page);
    EXPECT_EQ(settle(t, img[0]).state, State::Ready);  // 0 is now the most recently requested
    EXPECT_EQ(cache.decodes_started(), 4u);

    ASSERT_EQ(settle(t, img[4]).state, State::Ready);
    EXPECT_EQ(cache.images_held(), 4u);
    EXPECT_LE(cache.bytes_held(), cache.budget());
    // 1 was the least recently requested, so it went; 0 stayed.
    EXPECT_EQ(cache.request(img[0]).state, State::Ready);
    EXPECT_EQ(cache.request(img[1]).state, State::Pending);
    EXPECT_EQ(cache.decodes_started(), 6u);
    ASSERT_EQ(settle(t, img[1]).state, State::Ready);
    EXPECT_EQ(cache.request(img[3]).state, State::Ready);
    EXPECT_EQ(cache.request(img[2]).state, State::Pending);  // the oldest once 1 came back
    ASSERT_EQ(settle(t, img[2]).state, State::Ready);
    EXPECT_LE(cache.bytes_held(), cache.budget());

    // An image larger than the whole budget is kept, alone, so that it can be drawn.
    auto big = settle(t, img[5]);
    ASSERT_EQ(big.state, State::Ready);
    EXPECT_EQ(cache.images_held(), 1u);
    EXPECT_EQ(cache.bytes_held(), 600u * 600 * 4);

    // Released pixels are decoded again on the next request.
    cache.release(img[5]);
    EXPECT_EQ(cache.bytes_held(), 0u);
    EXPECT_EQ(cache.request(img[5]).state, State::Pending);
    EXPECT_TRUE(t.log_lines().empty());
    fs::remove_all(dir);
}

TEST(ImageCache, ADecodeDoneOnAWorkerIsReadyToTheNextRequestBeforeAFrameRunsItsCompletion) {
    TestRuntime t;
    auto dir = make_temp_dir("cache");
    write_pack_or_fail(dir / "p", {{"001.png", png_image(64, 32, {7, 8, 9, 255}), true}});
    auto pack = load_pack(t, dir / "p");
    ASSERT_TRUE(pack);
    const auto& page = pack->images()[0];
    auto& cache = t.runtime.image_cache();
    ASSERT_EQ(cache.request(page).state, State::Pending);
    // No frame runs here, so no posted completion either: only the worker's finished decode.
    engine::ImageCache::Answer a;
    for (int n = 0; n < 20000 && (a = cache.request(page)).state == State::Pending; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(a.state, State::Ready);
    EXPECT_EQ(a.pixels->width, 64);
    EXPECT_EQ(a.pixels->rgba[0], 7);
    EXPECT_EQ(cache.bytes_held(), 64u * 32 * 4);
    // The completion, run later, finds the pixels taken and counts nothing twice.
    t.runtime.scheduler().drain(true);
    EXPECT_FALSE(t.runtime.scheduler().pending());
    EXPECT_EQ(cache.request(page).pixels, a.pixels);
    EXPECT_EQ(cache.images_held(), 1u);
    EXPECT_EQ(cache.bytes_held(), 64u * 32 * 4);
    EXPECT_EQ(cache.decodes_started(), 1u);
    cache.release(page);
    EXPECT_EQ(cache.bytes_held(), 0u);
    EXPECT_TRUE(t.log_lines().empty());
    fs::remove_all(dir);
}

TEST(ImageCache, AnImageThatCannotBeDecodedFailsOnceAndIsLoggedOnce) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
        std::size_t decodes;  // 0: refused from the declared size, before reading a byte
    };
    auto png = png_image(64, 64, {1, 2, 3, 255});
    const std::vector<Case> cases = {
        {"text named .png", bytes_of("these are words, not pixels"), "not a PNG or JPEG image", 1},
        {"PNG cut in half", std::vector<unsigned char>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
         "PNG", 1},
        {"PNG header declaring 20000 x 20000", png_header_only(20000, 20000), "20000 x 20000 is larger than the limit", 0},
        {"JPEG declaring 20000 x 20000", jpeg_declaring(20000, 20000), "20000 x 20000 is larger than the limit", 0},
        {"PNG of a single side too long", png_header_only(9000, 10), "9000 x 10 is larger than the limit", 0},
        // Reported as a mere warning by the decoder, with no pixel written.
        {"JPEG stopping after a warning", jpeg_stopping_after_a_warning(), "JPEG data: stopped short (Invalid JPEG file structure", 1},
    };
    for (const auto& c : cases) {
        TestRuntime t;
        auto dir = make_temp_dir("cache");
        write_pack_or_fail(dir / "p", {{"001.png", c.bytes, true}, {"002.png", png, true}});
        auto pack = load_pack(t, dir / "p");
        ASSERT_TRUE(pack) << c.what;
        const auto& bad = pack->images()[0];
        auto a = settle(t, bad);
        ASSERT_EQ(a.state, State::Failed) << c.what;
        EXPECT_NE(a.reason.find(c.reason), std::string::npos) << c.what << ": " << a.reason;
        for (int i = 0; i < 3; ++i) {
            t.runtime.frame();
            EXPECT_EQ(t.runtime.image_cache().request(bad).state, State::Failed) << c.what;
        }
        EXPECT_EQ(t.runtime.image_cache().decodes_started(), c.decodes) << c.what;
        auto lines = t.log_lines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0].rfind("W: Image 001 not decoded: ", 0), 0u) << lines[0];
        // The rest of the pack is untouched.
        EXPECT_EQ(settle(t, pack->images()[1]).state, State::Ready) << c.what;
        fs::remove_all(dir);
    }
}

TEST(ImagePixels, RendererDrawsPagesThroughTheCacheWithoutHoldingTheirPixelsTwice) {
    TestRuntime t;
    auto dir = make_temp_dir("pixels");
    write_pack_or_fail(dir / "p", {{"001.png", png_image(40, 40, {255, 0, 0, 255}), true},
                                   {"002.jpg", jpeg_image(40, 40, {0, 0, 255, 255}, 95), true},
                                   {"003.png", bytes_of("not an image"), true}});
    auto pack = load_pack(t, dir / "p");
    ASSERT_TRUE(pack);
    const auto& img = pack->images();
    // The root of 1080 x 1920 on 216 x 384 pixels: the page covers pixels 20..60 from the bottom-left.
    auto& scene = t.load(R"({"objects": [
      {"name": "Page", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                                "position": [100.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
       "components": [{"type": "ImageView", "colour": "#FFFFFF"}]}]})");
    auto* view = t.at("/Page").get<platform::ImageView>();
    ASSERT_NE(view, nullptr);
    std::string error;
    auto r = engine::Renderer::headless(216, 384, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
    ASSERT_NE(r, nullptr) << error;
    auto& cache = t.runtime.image_cache();
    r->set_pixel_source(engine::pixel_source(cache));

    const std::uint32_t placeholder = 0xE5E7EBFF, red = 0xFF0000FF;
    auto centre = [&] { return r->pixel(40, 384 - 40); };
    auto bluish = [&] { return (centre() >> 8 & 0xFF) > 0xE0 && (centre() >> 24) < 0x20; };
    auto show = [&](const platform::Image& image) {
        view->image = image;
        r->draw(scene);  // asks for the pixels
        t.runtime.idle(60);
        r->draw(scene);  // makes the texture
    };

    view->image = img[0];
    r->draw(scene);
    EXPECT_EQ(centre(), placeholder);  // still decoding
    t.runtime.idle(60);
    EXPECT_EQ(cache.bytes_held(), 40u * 40 * 4);
    r->draw(scene);
    EXPECT_EQ(centre(), red);
    EXPECT_EQ(r->image_textures(), 1u);
    EXPECT_EQ(cache.bytes_held(), 0u);  // the texture holds the page now
    for (int i = 0; i < 5; ++i) r->draw(scene);
    EXPECT_EQ(cache.decodes_started(), 1u);

    // A second page, shown long enough for the first one's texture to go.
    show(img[1]);
    EXPECT_TRUE(bluish()) << std::hex << centre();
    for (int i = 0; i < 40; ++i) r->draw(scene);
    EXPECT_EQ(r->image_textures(), 1u);
    EXPECT_EQ(cache.decodes_started(), 2u);

    // Back to the first: its texture and pixels are gone, so it is decoded again.
    view->image = img[0];
    r->draw(scene);
    EXPECT_EQ(centre(), placeholder);
    EXPECT_EQ(cache.decodes_started(), 3u);
    t.runtime.idle(60);
    r->draw(scene);
    EXPECT_EQ(centre(), red);
    EXPECT_EQ(cache.bytes_held(), 0u);

    // A page that does not decode keeps its placeholder, frame after frame, logged once.
    show(img[2]);
    for (int i = 0; i < 5; ++i) r->draw(scene);
    EXPECT_EQ(centre(), placeholder);
    EXPECT_EQ(cache.decodes_started(), 4u);
    auto lines = t.log_lines();
    EXPECT_EQ(lines_with(lines, "W: Image 003 not decoded: not a PNG or JPEG image"), 1u);
    EXPECT_EQ(lines.size(), 1u);
    fs::remove_all(dir);
}

// A page whose decode failed is told apart from one still decoding: the same calm placeholder,
// with a line in the secondary text colour. It is decoded once, logged once, and not waited for.
TEST(ImagePixels, APageThatCannotBeShownSaysSoOnItsPlaceholder) {
    TestRuntime t;
    auto dir = make_temp_dir("pixels");
    // A JPEG cut off after its scan header: its frame header gives a size, its scan nothing.
    auto jpeg = jpeg_image(64, 48, {200, 30, 30, 255});
    for (std::size_t i = 2; i + 4 <= jpeg.size();) {
        const std::size_t end = i + 2 + (std::size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
        if (jpeg[i + 1] == 0xDA) {
            jpeg.resize(end);
            break;
        }
        i = end;
    }
    write_pack_or_fail(dir / "p", {{"001.jpg", jpeg, true}});
    auto pack = load_pack(t, dir / "p");
    ASSERT_TRUE(pack);
    // The root of 1080 x 1920 on 540 x 960 pixels: the page covers x 50..450 and y 710..910.
    auto& scene = t.load(R"({"objects": [
      {"name": "Page", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                                "position": [100.0, 100.0, 0.0], "size_delta": [800.0, 400.0]},
       "components": [{"type": "ImageView", "colour": "#FFFFFF"}]}]})");
    t.at("/Page").get<platform::ImageView>()->image = pack->images()[0];
    std::string error;
    auto r = engine::Renderer::headless(540, 960, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
    ASSERT_NE(r, nullptr) << error;
    auto& cache = t.runtime.image_cache();
    r->set_pixel_source(engine::pixel_source(cache));

    // Pixels of the page darker than the placeholder, and the rows they lie on.
    auto ink = [&] {
        int n = 0, top = 960, bottom = 0;
        for (int y = 710; y < 910; ++y)
            for (int x = 50; x < 450; ++x) {
                const std::uint32_t p = r->pixel(x, y);
                EXPECT_EQ(p & 0xFF, 0xFFu);
                if ((p >> 24) < 0xC0) ++n, top = std::min(top, y), bottom = std::max(bottom, y);
            }
        return std::make_tuple(n, top, bottom);
    };
    r->draw(scene);
    EXPECT_EQ(r->pixel(60, 720), 0xE5E7EBFF) << "the calm placeholder while it decodes";
    EXPECT_EQ(std::get<0>(ink()), 0);
    EXPECT_TRUE(r->waiting());

    t.runtime.idle(60);
    for (int i = 0; i < 5; ++i) r->draw(scene);
    EXPECT_EQ(r->pixel(60, 720), 0xE5E7EBFF) << "the same placeholder colour";
    auto [n, top, bottom] = ink();
    EXPECT_GT(n, 50) << "a line of text";
    EXPECT_GE(top, 790);
    EXPECT_LE(bottom, 830) << "centred, one line";
    EXPECT_FALSE(r->waiting()) << "a failed page is not waited for";
    EXPECT_EQ(cache.decodes_started(), 1u);
    auto lines = t.log_lines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("W: Image 001 not decoded: JPEG data: no scan data", 0), 0u) << lines[0];
    fs::remove_all(dir);
}

TEST(PixelMemory, AFreedPageBufferServesTheNextDecodeOfItsSizeAndNoBufferIsHeldTwice) {
    engine::release_kept_pixels();
    constexpr std::size_t kPage = 2 << 20;
    const auto start = engine::pixel_pool_counts();
    auto a = engine::allocate_pixels(kPage), b = engine::allocate_pixels(kPage), c = engine::allocate_pixels(kPage);
    ASSERT_TRUE(a && b && c);
    unsigned char* freed = b.get();
    b.reset();
    EXPECT_EQ(engine::pixel_pool_counts().kept, 1u);
    auto d = engine::allocate_pixels(kPage);
    EXPECT_EQ(d.get(), freed);
    EXPECT_NE(d.get(), a.get());
    EXPECT_NE(d.get(), c.get());
    auto counts = engine::pixel_pool_counts();
    EXPECT_EQ(counts.mapped - start.mapped, 3u);
    EXPECT_EQ(counts.reused - start.reused, 1u);
    EXPECT_EQ(counts.kept, 0u);

    // Bounded: a few buffers; a new mapping and those kept stay within 64 MB, the longest kept
    // going first; a buffer larger than that is never kept.
    std::vector<engine::PixelBuffer> many;
    for (int i = 0; i < 8; ++i) many.push_back(engine::allocate_pixels(kPage));
    many.clear();
    EXPECT_EQ(engine::pixel_pool_counts().kept, 4u);
    EXPECT_EQ(engine::pixel_pool_counts().kept_bytes, 4 * kPage);
    auto other = engine::allocate_pixels(std::size_t{59} << 20);
    EXPECT_EQ(engine::pixel_pool_counts().kept, 2u);
    other.reset();
    EXPECT_EQ(engine::pixel_pool_counts().kept_bytes, kPage * 2 + (std::size_t{59} << 20));
    EXPECT_NE(engine::allocate_pixels(kPage).get(), nullptr);  // one of the two kept
    EXPECT_EQ(engine::pixel_pool_counts().reused - start.reused, 2u);
    engine::allocate_pixels(std::size_t{80} << 20).reset();
    EXPECT_EQ(engine::pixel_pool_counts().kept, 0u);
    a.reset(), c.reset(), d.reset();
    engine::release_kept_pixels();
    EXPECT_EQ(engine::pixel_pool_counts().kept_bytes, 0u);
}

TEST(PixelMemory, DecodesOnManyThreadsNeverShareABufferAndAReusedOneHoldsOnlyTheNewPixels) {
    engine::release_kept_pixels();
    const auto start = engine::pixel_pool_counts();
    std::mutex lock;
    std::set<unsigned char*> live;
    bool shared = false, foreign = false;
    auto work = [&](unsigned char tag) {
        for (int i = 0; i < 200; ++i) {
            auto p = engine::allocate_pixels(1 << 20);
            {
                std::lock_guard<std::mutex> hold(lock);
                if (!live.insert(p.get()).second) shared = true;
            }
            std::memset(p.get(), tag, 1 << 20);
            std::this_thread::yield();
            if (std::count(p.get(), p.get() + (1 << 20), tag) != (1 << 20)) foreign = true;
            std::lock_guard<std::mutex> hold(lock);
            live.erase(p.get());
        }
    };
    std::vector<std::thread> threads;
    for (unsigned char tag = 1; tag <= 8; ++tag) threads.emplace_back(work, tag);
    for (auto& th : threads) th.join();
    EXPECT_FALSE(shared);
    EXPECT_FALSE(foreign);
    EXPECT_GT(engine::pixel_pool_counts().reused - start.reused, 1000u);

    // A page decoded into the buffer of a page of another colour shows none of the old one.
    const auto red = jpeg_image(640, 480, {255, 0, 0, 255}), blue = jpeg_image(640, 480, {0, 0, 255, 255});
    engine::Pixels first, second;
    std::string error;
    ASSERT_TRUE(engine::decode_image(red.data(), red.size(), first, error)) << error;
    unsigned char* buffer = first.rgba.get();
    first = {};
    ASSERT_TRUE(engine::decode_image(blue.data(), blue.size(), second, error)) << error;
    EXPECT_EQ(second.rgba.get(), buffer);
    bool only_blue = true;
    for (std::size_t i = 0; i < second.bytes(); i += 4)
        only_blue = only_blue && second.rgba[i] < 8 && second.rgba[i + 2] > 247 && second.rgba[i + 3] == 255;
    EXPECT_TRUE(only_blue);
}

TEST(ImageCache, AThumbnailIsDecodedSmallFromThePagesBytesAndHeldApartFromThePage) {
    TestRuntime t;
    auto dir = make_temp_dir("thumbnail");
    write_pack_or_fail(dir / "p", {{"001.png", png_image(600, 900, {200, 100, 50, 255}), true}});
    auto pack = load_pack(t, dir / "p");
    ASSERT_TRUE(pack);
    const platform::Image& page = pack->images()[0];
    EXPECT_EQ(page.thumbnail(900), page) << "a page that fits is its own thumbnail";
    const platform::Image thumb = page.thumbnail(256);
    // 900 / 256 rounds up to a factor of 4.
    EXPECT_EQ(thumb.width(), 150);
    EXPECT_EQ(thumb.height(), 225);
    EXPECT_EQ(thumb.name(), "001");
    auto small = settle(t, thumb);
    ASSERT_EQ(small.state, State::Ready) << small.reason;
    EXPECT_EQ(small.pixels->width, 150);
    EXPECT_EQ(small.pixels->height, 225);
    EXPECT_EQ(small.pixels->rgba[0], 200);
    EXPECT_EQ(small.pixels->rgba[4 * (150 * 225) - 2], 50);
    EXPECT_EQ(t.runtime.image_cache().bytes_held(), 150u * 225 * 4) << "the page itself is not held";
    auto whole = settle(t, page);
    ASSERT_EQ(whole.state, State::Ready);
    EXPECT_EQ(whole.pixels->width, 600);
    fs::remove_all(dir);
}

TEST(ImageCache, ShrinkingAveragesEachBlockAndDropsTheEdgesLeftOver) {
    engine::Pixels p;
    p.width = 5;  // the fifth column is left over at a factor of 2
    p.height = 2;
    p.rgba = engine::allocate_pixels(5 * 2 * 4);
    for (int k = 0; k < 5 * 2 * 4; ++k) p.rgba[k] = static_cast<unsigned char>(k * 5);
    ASSERT_TRUE(engine::shrink_pixels(p, 2));
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 1);
    // Channel 0 of the first block: pixels (0,0), (1,0), (0,1), (1,1) at bytes 0, 4, 20, 24.
    EXPECT_EQ(p.rgba[0], (0 + 20 + 100 + 120) / 4);
    EXPECT_EQ(p.rgba[4], (40 + 60 + 140 + 160) / 4);
    EXPECT_TRUE(engine::shrink_pixels(p, 1));
    EXPECT_EQ(p.width, 2);
}
