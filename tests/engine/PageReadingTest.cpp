// A student reading a lesson of 100 pages on the real lesson screen, drawn on a software surface:
// each page is decoded about once while it stays next to the one on view, a page just left is
// shown again without a decode, the byte budgets of textures and pixels still hold, and the
// decodes take their buffers from those freed before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ImageDecoder.h"
#include "engine/ImagePixels.h"
#include "engine/Renderer.h"
#include "platform/Scene.h"
#include "platform/ui/ImageView.h"
#include "screens/PhotoManager.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr int kPages = 100;
constexpr int kPageW = 512, kPageH = 640;  // 1.3 MB of pixels: a page-sized buffer
constexpr std::size_t kPageBytes = std::size_t{kPageW} * kPageH * 4;

std::string lesson_scene() {
    const std::string full = R"({"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]})";
    return R"({"objects": [
  {"name": "Lesson", "rect": )" + full + R"(, "components": [
     {"type": "PhotoManager", "Image": "/Lesson/Scroll/Content/Page", "ScrollView": "/Lesson/Scroll",
      "Content": "/Lesson/Scroll/Content", "HelpButton": "/Lesson/HelpBox/Help", "HelpSprite": [null, null],
      "FillBar": "/Lesson/Bar", "BarText": "/Lesson/Counter", "GroupText": "/Lesson/Group",
      "TitleText": "/Lesson/Title", "TitleImage": "/Lesson/TitleImage"}],
   "children": [
    {"name": "Scroll", "rect": )" + full + R"(, "components": [{"type": "ScrollView",
       "content": "/Lesson/Scroll/Content", "viewport": "/Lesson/Scroll"}], "children": [
      {"name": "Content", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0],
         "size_delta": [0.0, 384.0]},
       "children": [{"name": "Page", "rect": {"anchor_min": [0.5, 1.0], "anchor_max": [0.5, 1.0], "pivot": [0.5, 1.0]},
         "components": [{"type": "ImageView"}]}]}]},
    {"name": "HelpBox", "rect": {}, "children": [{"name": "Help", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider"}]},
    {"name": "Counter", "components": [{"type": "TextLabel"}]},
    {"name": "Group", "components": [{"type": "TextLabel"}]},
    {"name": "Title", "components": [{"type": "TextLabel"}]},
    {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView"}]}]}
]})";
}

// The lesson screen of a pack of 100 pages, drawn by a renderer whose pixels come from the
// runtime's image cache (6 MB: four pages), its texture budget six pages.
struct Reading {
    fs::path dir = make_temp_dir("reading");
    TestRuntime t{[](engine::RuntimeOptions& o) { o.image_cache_mb = 6; }};
    platform::PackHandle pack;
    std::unique_ptr<engine::Renderer> renderer;
    PhotoManager* viewer = nullptr;

    Reading() {
        std::vector<engine::PackEntry> entries;
        for (int i = 0; i < kPages; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.jpg", i);
            const auto shade = static_cast<unsigned char>(i * 2);
            entries.push_back({name, jpeg_image(kPageW, kPageH, {shade, 40, 90, 255}), true});
        }
        write_pack_or_fail(dir / "lesson", entries);
        pack = load_pack(t, dir / "lesson");
        if (!pack) throw std::runtime_error("no pack");
        t.load(lesson_scene());
        std::string error;
        renderer = engine::Renderer::headless(216, 384, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
        if (!renderer) throw std::runtime_error(error);
        renderer->set_pixel_source(engine::pixel_source(t.runtime.image_cache()));
        renderer->set_texture_budget(6 * kPageBytes);
        t.runtime.prefetcher().set_screen(renderer.get());
        viewer = t.at("/Lesson").get<PhotoManager>();
        viewer->Images = pack->images();
        viewer->i = 0;
        viewer->SetImage();
    }
    ~Reading() {
        t.runtime.prefetcher().set_screen(nullptr);
        renderer.reset();
        fs::remove_all(dir);
    }

    std::size_t decodes() { return t.runtime.image_cache().decodes_started(); }
    // Frames of the screen, each checking the budgets.
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            t.runtime.frame();
            renderer->draw(t.runtime.scene());

            ASSERT_LE(renderer->image_textures() * kPageBytes, renderer->texture_budget());
            ASSERT_LE(t.runtime.image_cache().bytes_held(), t.runtime.image_cache().budget());
        }
    }
    bool made(int page) const { return renderer->has_texture(pack->images()[static_cast<std::size_t>(page)]); }
    bool on_view(int page) const { return viewer->i == page && renderer->has_texture(pack->images()[static_cast<std::size_t>(page)]); }
};

}  // namespace

TEST(PageReading, EachPageIsDecodedAboutOnceAndAPageJustLeftIsShownAgainWithoutADecode) {
    engine::release_kept_pixels();
    const auto pool = engine::pixel_pool_counts();
    Reading r;
    r.frames(60);
    ASSERT_TRUE(r.on_view(0));
    int backs = 0;
    for (int page = 1; page < kPages; ++page) {
        EXPECT_TRUE(r.made(page)) << page;
        r.viewer->Change(true);
        r.frames(60);
        ASSERT_TRUE(r.on_view(page)) << page;
        if (page % 10 == 5) {
            // Back a page or two to look again, then on: each page turned to is already made.
            const int back = page % 20 == 5 ? 1 : 2;
            auto turn = [&](bool next, int to) {
                EXPECT_TRUE(r.made(to)) << "from " << r.viewer->i << " to " << to;
                r.viewer->Change(next);
                r.frames(60);
                ASSERT_TRUE(r.on_view(to));
            };
            for (int k = 1; k <= back; ++k) turn(false, page - k);
            for (int k = back - 1; k >= 0; --k) turn(true, page - k);
            ++backs;
        }
    }
    EXPECT_EQ(backs, 10);
    EXPECT_LE(static_cast<double>(r.decodes()), 1.1 * kPages);
    // Pages of one size: a few buffers were mapped at the start, every later decode reused one.
    const auto used = engine::pixel_pool_counts();
    EXPECT_LE(used.mapped - pool.mapped, 4u);
    EXPECT_EQ(used.mapped - pool.mapped + used.reused - pool.reused, r.decodes());
    // Far pages went: only the budget's worth of textures is held.
    EXPECT_LE(r.renderer->image_textures(), 6u);
    EXPECT_FALSE(r.renderer->has_texture(r.pack->images()[50]));
}

TEST(PageReading, ALongReadOfOnePageKeepsItsNeighboursAndAFarJumpDecodesAgain) {
    Reading r;
    r.viewer->i = 40;
    r.viewer->SetImage();
    r.frames(60);
    r.viewer->Change(true);
    r.frames(600);  // ten seconds on page 41
    const std::size_t before = r.decodes();
    for (bool next : {false, true, true}) {  // 40, 41, 42: behind and ahead stayed
        r.viewer->Change(next);
        r.frames(2);
    }
    EXPECT_TRUE(r.on_view(42));
    EXPECT_EQ(r.decodes(), before + 1);  // only the page after 42, made ahead once it is a neighbour
    // A page far from all of them is decoded, and the ones it left stop being neighbours.
    r.viewer->i = 90;
    r.viewer->SetImage();
    r.frames(120);
    EXPECT_TRUE(r.on_view(90));
    EXPECT_FALSE(r.renderer->has_texture(r.pack->images()[41]));
}

TEST(PageReading, AStartedLessonDecodesItsFirstPageAndTitleBeforeAFrameAsksAndNotAgainOnceMade) {
    Reading r;
    // The page views start from a fresh pack: the constructor's SetImage only queued neighbours.
    EXPECT_EQ(r.decodes(), 0u);
    // The title image as an import sets it: the menu header's image (here the last page's).
    r.viewer->TitleImage->image = r.pack->images()[kPages - 1];
    r.viewer->titleSprite = r.viewer->TitleImage->image;
    r.viewer->i = 7;
    r.viewer->myStart();
    EXPECT_EQ(r.viewer->i, 0);
    EXPECT_EQ(r.decodes(), 2u);  // page 0 and the title, before any frame
    r.frames(60);
    ASSERT_TRUE(r.on_view(0));
    const std::size_t shown = r.decodes();
    // Started again on the lesson it shows: its texture is held, nothing is decoded again.
    r.viewer->myStart();
    r.frames(2);
    EXPECT_TRUE(r.on_view(0));
    EXPECT_EQ(r.decodes(), shown);
}
