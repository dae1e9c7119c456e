#pragma once
// Draws the scene with SDL2's renderer: on a window, or on a software surface when headless
// (screenshots come from the same code either way).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace platform {
class Scene;
class SceneObject;
class Control;
class Log;
}  // namespace platform

namespace engine {

// Decoded pixels of an image: RGBA, 8 bits a channel, rows packed.
// Gives the pixels of an image when they are ready (null while they are decoded or when they
// cannot be), and is told when the renderer has taken them into a texture.
struct PixelSource {
    std::function<std::shared_ptr<const Pixels>(const platform::Image&)> get;
    std::function<void(const platform::Image&)> uploaded;
};

struct RendererFonts {
    std::string regular;
    std::string bold;
};

class Renderer {
public:
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A software surface of that many pixels.
    static std::unique_ptr<Renderer> headless(int width, int height, const RendererFonts& fonts, platform::Log& log,
                                              std::string& error);
    // A window; SDL's video must be initialised.
    static std::unique_ptr<Renderer> windowed(const std::string& title, int width, int height,
                                              const RendererFonts& fonts, platform::Log& log, std::string& error);

    void set_pixel_source(PixelSource source) { pixels_ = std::move(source); }
    // The screen size in pixels; a window is resized, a surface made anew.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws one frame of the scene and shows it.
    void draw(platform::Scene& scene);
    // Writes what the screen shows (the last frame drawn) as a PNG file.
    bool save_png(const std::string& path, std::string& error);
    // Reads one pixel of the last frame (for tests): RGBA.
    std::uint32_t pixel(int x, int y);

    // Screen pixels (origin top-left, y down) to interface world units and back, as the last
    // frame drawn (or hit test) mapped them.
    platform::Vec2 to_world(platform::Vec2 screen) const;
    platform::Vec2 to_screen(platform::Vec2 world) const;
    // The control a press at this screen point reaches: the topmost drawn thing under the
    // point, then the nearest control on it or above it; null when none.
    platform::Control* control_at(platform::Scene& scene, platform::Vec2 screen) const;
    // Press feedback: the control held down now, or null.
    void set_held(const platform::Control* c) { held_ = c; }

    // The window and its SDL renderer (null on a software surface), for the window's event loop.
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl_renderer() const { return renderer_; }
    // Pixels per interface unit.
    float scale() const { return scale_; }
    // Textures alive, for tests and benchmarks.
    std::size_t image_textures() const { return images_.size(); }
    // Makes the image's texture in the spare time after a frame, once its pixels are ready, so
    // that the frame that first shows it only draws it (the pages next to the one on view).
    // The last few asked for are kept until drawn.
    void make_ahead(const platform::Image& image);
    // Whether the last frame drew an image view whose pixels were not ready yet.
    bool waiting() const { return waiting_; }
    // Whether the image is held as a texture now (drawn recently).
    bool has_texture(const platform::Image& image) const { return images_.count(image.data()) != 0; }
    // Memory for image textures. Beyond it, the textures drawn longest ago are let go at the end
    // of a frame (never those the frame drew); a texture not drawn for a while goes anyway.
    void set_texture_budget(std::size_t bytes) { texture_budget_ = bytes; }
    std::size_t texture_budget() const { return texture_budget_; }

private:
    Renderer() = default;
    bool init_common(const RendererFonts& fonts, std::string& error);
    void compute_mapping(platform::Vec2 root) const;
    void layout(platform::SceneObject& o);
    void draw_object(platform::SceneObject& o, float alpha_scale);
    void draw_image_view(platform::SceneObject& o);
    void draw_text(platform::SceneObject& o);
    void draw_slider(platform::SceneObject& o);
    void fill_quad(const platform::SceneObject& o, platform::Colour c, float radius_units, float fill);
    SDL_Texture* texture_for(const platform::Image& image);
    // Makes at most one texture asked for ahead, once its pixels are decoded.
    void make_one_ahead();
    TTF_Font* font(int px, bool bold);
    SDL_Texture* word_texture(const std::string& text, int px, bool bold, int& w, int& h);
    void end_frame();
    // Lets textures last drawn before frame `drawn_before` go until `bytes` held plus `extra`
    // wanted fit the texture budget.
    void trim_textures(std::size_t bytes, std::size_t extra, std::int64_t drawn_before);

    platform::Log* log_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    mutable int width_ = 0, height_ = 0;
    mutable float scale_ = 1, offset_x_ = 0, offset_y_ = 0;
    RendererFonts fonts_;
    PixelSource pixels_;
    const platform::Control* held_ = nullptr;
    std::int64_t frame_ = 0;

    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::int64_t last_used = 0;
        platform::Image image;  // keeps the handle alive while its texture lives
        bool opaque = false;
        bool ahead = false;  // made before it was drawn: kept until drawn or replaced
    };
    static std::size_t texture_bytes(const CachedTexture& t) {
        return static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4;
    }
    // Seven scanned pages of 1240 x 1754: the one on view and those just left.
    std::size_t texture_budget_ = std::size_t{64} << 20;
    std::map<const platform::ImageData*, CachedTexture> images_;
    std::deque<platform::Image> ahead_;
    bool waiting_ = false;
    std::map<std::string, CachedTexture> words_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_open_;
};

}  // namespace engine
