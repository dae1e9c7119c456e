#pragma once
// What frames are drawn on: a window with SDL's renderer, or a software surface when headless
// (screenshots come from the same drawing either way).
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class DrawingSurface {
public:
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // A software surface of that many pixels.
    static std::unique_ptr<DrawingSurface> headless(int width, int height, std::string& error);
    // A window; SDL's video must be initialised.
    static std::unique_ptr<DrawingSurface> windowed(const std::string& title, int width, int height,
                                                    std::string& error);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl_renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel format frames are drawn in (SDL_PIXELFORMAT_UNKNOWN when not known).
    std::uint32_t pixel_format() const;

    // A window's drawable size follows the window: reads it again (a surface keeps its own).
    void update_size();
    // Whether resize() makes a new SDL renderer, which takes every texture made on the old one
    // with it: true for a software surface.
    bool remade_on_resize() const { return window_ == nullptr; }
    // A window is resized; a software surface is made anew.
    void resize(int width, int height);

    // Whether what a frame paints is still there for the next one: a software surface's pixels
    // are; a window's back buffer is not.
    bool keeps_pixels() const { return window_ == nullptr; }
    void present();
    // Writes what the screen shows (the last frame drawn) as a PNG file.
    bool save_png(const std::string& path, std::string& error);
    // One pixel of the last frame: RGBA.
    std::uint32_t pixel(int x, int y);
    // The software surface frames are drawn on; null on a window.
    SDL_Surface* software_surface() const { return surface_; }

private:
    DrawingSurface() = default;
    bool make_software(int width, int height);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
