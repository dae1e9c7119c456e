// Image textures on a software surface: the byte budget and what it lets go first, a texture
// larger than the whole budget, re-use of a held texture, textures made ahead, and the renderer
// drawing pages through the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/DrawingSurface.h"
#include "engine/ImagePixels.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"
#include "platform/Log.h"
#include "platform/ui/ImageView.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Lines : platform::Log {
    std::vector<std::string> lines;
    void write(platform::LogLevel, std::string_view text) override { lines.emplace_back(text); }
};

// A texture cache on a real software renderer, its pixels served from memory: an image's pixels
// are ready once `ready` holds them.
struct Textures {
    std::unique_ptr<engine::DrawingSurface> surface;
    Lines log;
    engine::TextureCache cache{&log};
    std::map<const platform::ImageData*, std::shared_ptr<const engine::Pixels>> ready;
    int asked = 0;  // times the cache asked for pixels
    std::vector<std::string> uploaded;

    Textures() {
        std::string error;
        surface = engine::DrawingSurface::headless(32, 32, error);
        if (!surface) throw std::runtime_error(error);
        cache.set_pixel_source({[this](const platform::Image& image) -> std::shared_ptr<const engine::Pixels> {
                                    ++asked;
                                    auto it = ready.find(image.data());
                                    return it != ready.end() ? it->second : nullptr;
                                },
                                [this](const platform::Image& image) { uploaded.push_back(image.name()); }});
    }

    // An image of side x side pixels, its pixels ready unless told otherwise.
    platform::Image image(const std::string& name, int side, bool is_ready = true) {
        platform::Image image(std::make_shared<platform::ImageData>(platform::ImageData{name, side, side, nullptr, {}}));
        if (is_ready) make_ready(image);
        return image;
    }
    void make_ready(const platform::Image& image) {
        auto px = std::make_shared<engine::Pixels>();
        px->width = image.width();
        px->height = image.height();
        px->rgba.reset(new unsigned char[px->bytes()]);
        std::fill_n(px->rgba.get(), px->bytes(), 200);
        ready[image.data()] = px;
    }

    // One frame drawing these images; the textures it got, null where there was none.
    std::vector<SDL_Texture*> frame(const std::vector<platform::Image>& drawn = {}) {
        std::vector<SDL_Texture*> got;
        cache.begin_frame();
        for (const auto& image : drawn) {
            const auto* t = cache.texture_for(surface->sdl_renderer(), image);
            got.push_back(t ? t->texture : nullptr);
        }
        cache.end_frame(surface->sdl_renderer());
        return got;
    }

    std::string held(const std::vector<platform::Image>& images) const {
        std::string s;
        for (const auto& image : images)
            if (cache.has(image)) s += image.name();
        return s;
    }
};

constexpr std::size_t kPage = 8 * 8 * 4;  // bytes of an 8 x 8 texture

}  // namespace

TEST(TextureCache, LetsTheTexturesDrawnLongestAgoGoFirstAndKeepsToItsBudget) {
    Textures t;
    t.cache.set_budget(3 * kPage);
    const std::vector<platform::Image> img = {t.image("a", 8), t.image("b", 8), t.image("c", 8), t.image("d", 8),
                                              t.image("e", 8)};
    for (int i = 0; i < 3; ++i) ASSERT_NE(t.frame({img[i]})[0], nullptr) << i;
    // Exactly at the budget is within it.
    EXPECT_EQ(t.held(img), "abc");
    EXPECT_EQ(t.cache.bytes_held(), 3 * kPage);

    t.frame({img[0]});  // a is now the most recently drawn
    struct Step {
        int draw;
        const char* held;  // after the frame
    };
    const Step steps[] = {{3, "acd"}, {4, "ade"}, {1, "bde"}, {0, "abe"}, {3, "abd"}};
    for (const auto& s : steps) {
        ASSERT_NE(t.frame({img[static_cast<std::size_t>(s.draw)]})[0], nullptr) << s.draw;
        EXPECT_EQ(t.held(img), s.held) << "after drawing " << img[static_cast<std::size_t>(s.draw)].name();
        EXPECT_LE(t.cache.bytes_held(), t.cache.budget());
        EXPECT_EQ(t.cache.size(), 3u);
    }
    // Room is made before a new texture, not at the end of the frame: memory never peaks above.
    t.cache.begin_frame();
    ASSERT_NE(t.cache.texture_for(t.surface->sdl_renderer(), img[4]), nullptr);
    EXPECT_EQ(t.held(img), "ade");
    EXPECT_LE(t.cache.bytes_held(), t.cache.budget());
    t.cache.end_frame(t.surface->sdl_renderer());
    EXPECT_TRUE(t.log.lines.empty());
}

TEST(TextureCache, AHeldTextureIsDrawnAgainWithoutAskingForItsPixels) {
    Textures t;
    auto a = t.image("a", 8);
    SDL_Texture* first = t.frame({a})[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(t.asked, 1);
    EXPECT_EQ(t.uploaded, std::vector<std::string>{"a"});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.frame({a, a})[1], first);
    EXPECT_EQ(t.asked, 1);
    EXPECT_EQ(t.uploaded.size(), 1u);

    // Once let go, the next frame that draws it asks for the pixels and uploads them again.
    t.cache.clear();
    EXPECT_FALSE(t.cache.has(a));
    EXPECT_NE(t.frame({a})[0], nullptr);
    EXPECT_EQ(t.asked, 2);
    EXPECT_EQ(t.uploaded.size(), 2u);
}

TEST(TextureCache, WhatAFrameDrawsStaysEvenBeyondTheBudgetAndGoesFirstOnceNotDrawn) {
    Textures t;
    t.cache.set_budget(2 * kPage);
    auto a = t.image("a", 8), b = t.image("b", 8), big = t.image("big", 16);  // big is twice the budget
    t.frame({a});
    t.frame({b});
    SDL_Texture* shown = t.frame({big})[0];
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(t.held({a, b, big}), "big");  // alone, and drawn
    EXPECT_EQ(t.cache.bytes_held(), 16u * 16 * 4);
    EXPECT_EQ(t.frame({big})[0], shown);

    t.frame({a});
    EXPECT_EQ(t.held({a, b, big}), "a");

    // A frame that draws more than the budget holds keeps all it drew.
    t.cache.set_budget(1);
    auto got = t.frame({a, b});
    EXPECT_NE(got[0], nullptr);
    EXPECT_NE(got[1], nullptr);
    EXPECT_EQ(t.held({a, b, big}), "ab");
    t.frame({b});
    EXPECT_EQ(t.held({a, b, big}), "b");
}

TEST(TextureCache, ATextureNotDrawnForHalfASecondGoesEvenWithinTheBudget) {
    Textures t;
    auto a = t.image("a", 8);
    t.frame({a});
    for (int i = 0; i < 30; ++i) t.frame();
    EXPECT_TRUE(t.cache.has(a));
    t.frame();
    EXPECT_FALSE(t.cache.has(a));
}

TEST(TextureCache, PixelsNotReadyMakeTheFrameWaitAndNothingIsMadeAheadUntilTheyAre) {
    Textures t;
    auto shown = t.image("shown", 8, false), next = t.image("next", 8);
    t.cache.make_ahead(next);
    EXPECT_EQ(t.frame({shown})[0], nullptr);
    EXPECT_TRUE(t.cache.waiting());
    EXPECT_FALSE(t.cache.has(next));  // what is on view comes first

    t.make_ready(shown);
    EXPECT_NE(t.frame({shown})[0], nullptr);
    EXPECT_FALSE(t.cache.waiting());
    EXPECT_FALSE(t.cache.has(next));  // the frame that first shows the page does only that
    t.frame({shown});
    EXPECT_TRUE(t.cache.has(next));  // made after the next one
    EXPECT_EQ(t.uploaded, (std::vector<std::string>{"shown", "next"}));

    // Made ahead, it is kept undrawn past the idle limit, until another page's neighbours replace it.
    for (int i = 0; i < 40; ++i) t.frame({shown});
    EXPECT_TRUE(t.cache.has(next));
    for (int i = 0; i < 4; ++i) t.cache.make_ahead(t.image("later" + std::to_string(i), 8, false));
    t.frame({shown});
    EXPECT_FALSE(t.cache.has(next));
}

TEST(TextureCache, NeighboursOfThePageOnViewStayWhileItIsDrawnAndGoOnceTheScreenIsLeft) {
    Textures t;
    auto prev = t.image("prev", 8), page = t.image("page", 8), next = t.image("next", 8), far = t.image("far", 8),
         menu = t.image("menu", 4);
    const std::vector<platform::Image> all = {prev, page, next, far, menu};
    t.frame({far});
    t.frame({prev});
    t.frame({page});
    t.cache.make_ahead(next);
    t.cache.make_ahead(prev);
    for (int i = 0; i < 100; ++i) t.frame({page});
    EXPECT_EQ(t.held(all), "prevpagenext");  // far was not asked for: it went after half a second

    // Over the budget, what a frame draws pushes out the neighbour drawn longest ago, which is
    // not made again into the room of another neighbour.
    t.cache.set_budget(3 * kPage);
    t.frame({far});
    EXPECT_EQ(t.held(all), "pagenextfar");
    // Once there is room it is (after the frame that shows the page again, which does only
    // that); then a texture that is no neighbour goes first, though drawn more recently than
    // the neighbours.
    t.cache.set_budget(std::size_t{64} << 20);
    t.frame({page});
    EXPECT_EQ(t.held(all), "pagenextfar");
    t.frame({page});
    EXPECT_EQ(t.held(all), "prevpagenextfar");
    t.cache.set_budget(3 * kPage);
    t.frame({page});
    EXPECT_EQ(t.held(all), "prevpagenext");
    t.cache.set_budget(std::size_t{64} << 20);

    // The screen is left: half a second later the page goes, and its neighbours with it.
    for (int i = 0; i < 30; ++i) t.frame({menu});
    EXPECT_EQ(t.held(all), "prevpagenextmenu");
    for (int i = 0; i < 2; ++i) t.frame({menu});
    EXPECT_EQ(t.held(all), "menu");
}

TEST(TextureCache, RendererCopiesOpaquePagesBlendsTranslucentOnesAndKeepsToTheTextureBudget) {
    TestRuntime t;
    auto dir = make_temp_dir("pixels");
    std::vector<engine::PackEntry> entries;
    for (int i = 0; i < 4; ++i) entries.push_back({"00" + std::to_string(i) + ".jpg", jpeg_image(50, 50, {0, 0, 0, 255}), true});
    entries.push_back({"half.png", png_image(50, 50, {0, 0, 0, 128}), true});
    write_pack_or_fail(dir / "p", entries);
    auto pack = load_pack(t, dir / "p");
    ASSERT_TRUE(pack);
    const auto& img = pack->images();
    // Three views in a row, 200 units wide: solid, drawn at half opacity, and a page with alpha.
    auto& scene = t.load(R"({"objects": [
      {"name": "A", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                             "position": [100.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
       "components": [{"type": "ImageView", "colour": "#FFFFFF"}]},
      {"name": "B", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                             "position": [400.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
       "components": [{"type": "ImageView", "colour": "#FFFFFF80"}]},
      {"name": "C", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                             "position": [700.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
       "components": [{"type": "ImageView", "colour": "#FFFFFF"}]}]})");
    std::string error;
    auto r = engine::Renderer::headless(216, 384, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
    ASSERT_NE(r, nullptr) << error;
    r->set_pixel_source(engine::pixel_source(t.runtime.image_cache()));
    auto* a = t.at("/A").get<platform::ImageView>();
    auto* b = t.at("/B").get<platform::ImageView>();
    auto* c = t.at("/C").get<platform::ImageView>();
    a->image = b->image = img[0];
    c->image = img[4];
    r->draw(scene);
    t.runtime.idle(60);
    r->draw(scene);
    auto red = [&](int x) { return static_cast<int>(r->pixel(x, 384 - 40) >> 24); };
    EXPECT_LE(red(40), 2);                 // black, copied
    EXPECT_NEAR(red(100), 0xF5 / 2, 4);    // black at half opacity over the background
    EXPECT_NEAR(red(160), 0xF5 * 127 / 255, 4);  // the PNG's own alpha blends it

    // With room for two 50 x 50 textures, those drawn longest ago go; those of this frame stay.
    r->set_texture_budget(2 * 50 * 50 * 4);
    b->image = c->image = platform::Image();
    for (int i = 1; i < 4; ++i) {
        a->image = img[i];
        r->draw(scene);
        t.runtime.idle(60);
        r->draw(scene);
        EXPECT_LE(r->image_textures(), 2u) << i;
        EXPECT_LE(red(40), 2) << i;
    }
    // A frame that draws more than the budget holds still draws all it shows.
    r->set_texture_budget(1);
    a->image = img[1];
    b->image = img[2];
    r->draw(scene);
    t.runtime.idle(60);
    r->draw(scene);
    r->draw(scene);
    EXPECT_LE(red(40), 2);
    EXPECT_NEAR(red(100), 0xF5 / 2, 4);
    EXPECT_EQ(r->image_textures(), 2u);
    fs::remove_all(dir);
}
