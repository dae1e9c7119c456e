/*
 * Owns an SDL renderer and what it draws on: a memory surface when headless, a window otherwise.
 * The two factories build one or the other, and the later methods tell them apart by whether
 * surface_ or window_ is set. Reading pixels back gives R, G, B, A bytes in both cases.
 */
#include "engine/DrawingSurface.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/PngFile.h"
#include "engine/SdlMemory.h"

namespace engine {

// The renderer goes first because it draws on the surface or window. Each pointer is tested since
// a factory that fails half way drops a partly built object.
DrawingSurface::~DrawingSurface() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

bool DrawingSurface::make_software(int width, int height) {
    width_ = width;
    height_ = height;
    // RGBA32 means the bytes lie as R, G, B, A on any machine, which save_png and pixel count on
    // when they read the surface directly.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // This covers both failures: without a surface no renderer is tried, and renderer_ stays null.
    if (!renderer_) return false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

std::unique_ptr<DrawingSurface> DrawingSurface::headless(int width, int height, std::string& error) {
    use_large_pages_for_sdl();
    std::unique_ptr<DrawingSurface> s(new DrawingSurface());
    if (!s->make_software(width, height)) {
        error = std::string("cannot make a drawing surface: ") + SDL_GetError();
        return nullptr;
    }
    return s;
}

std::unique_ptr<DrawingSurface> DrawingSurface::windowed(const std::string& title, int width, int height,
                                                         std::string& error) {
    use_large_pages_for_sdl();
    std::unique_ptr<DrawingSurface> s(new DrawingSurface());
    s->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    if (!s->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without an accelerated renderer the window falls back to software drawing, with no wait for
    // vertical sync asked for.
    if (!s->renderer_) s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!s->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(s->renderer_, SDL_BLENDMODE_BLEND);
    // The size kept is the renderer's real output in pixels, which may differ from the size asked
    // for.
    s->update_size();
    return s;
}

// Does nothing for a memory surface, whose size changes only through resize.
void DrawingSurface::update_size() {
    if (window_) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
}

void DrawingSurface::resize(int width, int height) {
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        update_size();
        return;
    }
    // A software renderer draws on one surface for good: a new size needs both anew.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    // make_software judges success by renderer_ alone, so an old pointer left here would pass for
    // a new renderer and be destroyed twice.
    renderer_ = nullptr;
    surface_ = nullptr;
    make_software(width, height);
}

std::uint32_t DrawingSurface::pixel_format() const {
    if (surface_) return surface_->format->format;
    return window_ ? SDL_GetWindowPixelFormat(window_) : static_cast<std::uint32_t>(SDL_PIXELFORMAT_UNKNOWN);
}

void DrawingSurface::present() { SDL_RenderPresent(renderer_); }


bool DrawingSurface::save_png(const std::string& path, std::string& error) {
    if (surface_) {
        SDL_LockSurface(surface_);
        // Rows are stepped by the surface's pitch, which may be more than width times 4.
        bool ok = write_png(path, surface_->w, surface_->h, static_cast<const unsigned char*>(surface_->pixels),
                            surface_->pitch, error);
        SDL_UnlockSurface(surface_);
        return ok;
    }
    std::vector<unsigned char> buf(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // SDL wants this read after drawing and before present, as the back buffer's content is not
    // kept after it. The rows are packed, so the pitch is width_ * 4.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, buf.data(), width_ * 4) != 0) {
        error = std::string("cannot read the window: ") + SDL_GetError();
        return false;
    }
    return write_png(path, width_, height_, buf.data(), width_ * 4, error);
}

std::uint32_t DrawingSurface::pixel(int x, int y) {
    // Outside the surface the answer is 0, the same as for a fully transparent black pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    unsigned char p[4] = {0, 0, 0, 0};
    if (surface_) {
        const auto* row =
            static_cast<const unsigned char*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        std::copy(row + x * 4, row + x * 4 + 4, p);
    } else {
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4);
    }
    // Red lands in the top byte and alpha in the lowest: opaque red, bytes 255, 0, 0, 255, gives
    // 0xFF0000FF.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace engine
