// A blended fill painted by the paint list lands on the pixels SDL's software renderer gives it,
// over every background, at fractional and clipped places.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/PaintList.h"

namespace {

struct Screen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    Screen(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!sdl) return;
        // Every value of every channel somewhere: the background the fills blend over.
        auto* px = static_cast<unsigned char*>(surface->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 4; ++x)
                px[y * surface->pitch + x] = static_cast<unsigned char>((x * 7 + y * 13 + (x / 4) * (y + 3)) & 255);
    }
    ~Screen() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    bool same(const Screen& o) const {
        return std::memcmp(surface->pixels, o.surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h) == 0;
    }
};

}  // namespace

TEST(PaintList, BlendedFillsLandOnTheRenderersOwnPixels) {
    struct Case {
        SDL_FRect rect;
        SDL_Color colour;
        bool clipped;
    };
    const Case cases[] = {
        {{0, 0, 96, 80}, {0, 0, 0, 153}, false},                // a dimmed screen
        {{10.6f, 5.3f, 40.2f, 30.9f}, {255, 255, 255, 31}, false},  // a press mark at a fractional place
        {{-20, -4, 50, 40}, {37, 99, 235, 200}, true},          // off the screen's edge, clipped
        {{30, 20, 0.4f, 0.2f}, {250, 10, 120, 1}, false},       // thinner than a pixel: one pixel
        {{5, 5, 60, 60}, {12, 200, 77, 254}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " alpha " + std::to_string(c.colour.a));
        Screen theirs(96, 80), ours(96, 80);
        ASSERT_TRUE(theirs.sdl && ours.sdl) << SDL_GetError();
        const SDL_Rect clip{7, 3, 50, 41};
        if (c.clipped) SDL_RenderSetClipRect(theirs.sdl, &clip);
        SDL_SetRenderDrawBlendMode(theirs.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(theirs.sdl, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRectF(theirs.sdl, &c.rect);
        SDL_RenderFlush(theirs.sdl);

        engine::PaintList list;
        list.begin(96, 80);
        if (c.clipped) list.set_clip(&clip);
        list.fill(c.rect, c.colour, SDL_BLENDMODE_BLEND);
        list.paint(ours.sdl, ours.surface, true);
        SDL_RenderFlush(ours.sdl);
        EXPECT_TRUE(ours.same(theirs));
    }
    // Every alpha, over backgrounds holding every channel value.
    for (int alpha = 1; alpha < 255; ++alpha) {
        Screen theirs(96, 80), ours(96, 80);
        ASSERT_TRUE(theirs.sdl && ours.sdl) << SDL_GetError();
        const SDL_Color colour{static_cast<Uint8>(alpha * 7), static_cast<Uint8>(255 - alpha), 99, static_cast<Uint8>(alpha)};
        const SDL_FRect all{0, 0, 96, 80};
        SDL_SetRenderDrawBlendMode(theirs.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(theirs.sdl, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(theirs.sdl, &all);
        SDL_RenderFlush(theirs.sdl);
        engine::PaintList list;
        list.begin(96, 80);
        list.fill(all, colour, SDL_BLENDMODE_BLEND);
        list.paint(ours.sdl, ours.surface, true);
        SDL_RenderFlush(ours.sdl);
        EXPECT_TRUE(ours.same(theirs)) << "alpha " << alpha;
    }
}
