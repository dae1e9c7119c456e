#pragma once
// Draws the scene: lays it out, walks it in drawing order and paints each scene object's image
// view, progress slider and text label on a drawing surface (a window, or a software surface
// when headless). Image textures come from a texture cache, words from a text painter.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/DrawingSurface.h"
#include "engine/InterfacePalette.h"
#include "engine/RoundedShapes.h"
#include "engine/ScreenMapping.h"
#include "engine/TextPainter.h"
#include "engine/TextureCache.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

struct SDL_Rect;

namespace engine {
// An upright rectangle of screen pixels.
struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};
}  // namespace engine

namespace platform {
class Appearance;
class Scene;
class SceneObject;
class Control;
class Log;
}  // namespace platform

namespace engine {

class PaintList;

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

    void set_pixel_source(PixelSource source) { textures_.set_pixel_source(std::move(source)); }
    // The screen size in pixels; a window is resized, a surface made anew.
    void resize(int width, int height);
    int width() const { return surface_->width(); }
    int height() const { return surface_->height(); }

    // Draws one frame of the scene and shows it. On a software surface only what changed since
    // the last frame is painted again (see PaintList.h); a window is painted whole.
    void draw(platform::Scene& scene);
    // Off, every frame is painted whole (to compare the two).
    void set_repaint_changes(bool on) { repaint_changes_ = on; }
    // The area the last frame painted, in screen pixels: empty when nothing changed.
    ScreenArea last_painted() const { return last_painted_; }
    // Writes what the screen shows (the last frame drawn) as a PNG file.
    bool save_png(const std::string& path, std::string& error) { return surface_->save_png(path, error); }
    // Reads one pixel of the last frame (for tests): RGBA.
    std::uint32_t pixel(int x, int y) { return surface_->pixel(x, y); }

    // Screen pixels (origin top-left, y down) to interface world units and back, as the last
    // frame drawn (or hit test) mapped them.
    platform::Vec2 to_world(platform::Vec2 screen) const { return mapping_.to_world(screen); }
    platform::Vec2 to_screen(platform::Vec2 world) const { return mapping_.to_screen(world); }
    // The control a press at this screen point reaches (see HitTest.h); null when none. The
    // screen may have changed since the last frame, so this maps the scene anew first.
    platform::Control* control_at(platform::Scene& scene, platform::Vec2 screen);
    // Press feedback: the control held down now, or null.
    void set_held(const platform::Control* c) { held_ = c; }

    // The window and its SDL renderer (null on a software surface), for the window's event loop.
    SDL_Window* window() const { return surface_->window(); }
    SDL_Renderer* sdl_renderer() const { return surface_->sdl_renderer(); }
    // Pixels per interface unit.
    float scale() const { return mapping_.scale; }

    // Image textures (see TextureCache.h).
    std::size_t image_textures() const { return textures_.size(); }
    void make_ahead(const platform::Image& image) { textures_.make_ahead(image); }
    // Whether the last frame drew an image view whose pixels were not ready yet.
    bool waiting() const { return textures_.waiting(); }
    bool has_texture(const platform::Image& image) const { return textures_.has(image); }
    void set_texture_budget(std::size_t bytes) { textures_.set_budget(bytes); }
    std::size_t texture_budget() const { return textures_.budget(); }

    // Upright rounded shapes come from pieces made once (see RoundedShapes.h) on a software
    // renderer; off, every one goes through the geometry path (to compare the two).
    void set_shape_pieces(bool on) { shape_pieces_ = on; }
    std::size_t shapes_kept() const { return shapes_.size(); }
    std::size_t shape_bytes() const { return shapes_.bytes(); }
    void set_shape_bounds(std::size_t shapes, std::size_t bytes) { shapes_.set_bounds(shapes, bytes); }
    // What an opaque fill of the whole screen covers later in the frame is walked as ever (its
    // textures and words are asked for) but not painted; off, everything is painted.
    void set_skip_covered(bool on) { skip_covered_ = on; }
    // Night reading and the larger text size, read at the start of every frame drawn; with none
    // set (or both off) the scene is painted in its own colours and sizes.
    void set_appearance(const platform::Appearance* appearance) { appearance_ = appearance; }
    // The last frame's pixels (a software surface's; null on a window), rows `pitch` bytes apart.
    const void* frame_pixels(int& pitch) const;

private:
    Renderer(std::unique_ptr<DrawingSurface> surface, platform::Log& log);
    void find_shape_format();
    static std::unique_ptr<Renderer> finish(std::unique_ptr<DrawingSurface> surface, const RendererFonts& fonts,
                                            platform::Log& log, std::string& error);
    // Fits the scene's root to the screen as it is now.
    void map(const platform::Scene& scene);
    void layout(platform::SceneObject& o);
    void draw_object(platform::SceneObject& o);
    // Whether the object's image view fills the whole screen opaquely, unclipped by its own.
    bool covers_screen(const platform::SceneObject& o) const;
    // The drawing-order number of the last object in o's subtree that covers the screen.
    void find_cover(const platform::SceneObject& o, bool clipped, int& seq, int& cover) const;
    void draw_image_view(const platform::SceneObject& o);
    // The line on the placeholder of an image that failed to decode.
    void draw_not_shown(const platform::SceneObject& o, float alpha);
    void draw_slider(const platform::SceneObject& o);
    void fill_quad(const platform::SceneObject& o, platform::Colour c, float radius_units, float fill);
    // Narrows the clip to a scroll view's viewport; true when it did (the old clip is in `old`).
    bool clip_to_viewport(const platform::SceneObject& o, SDL_Rect& old);

    // Declared first: the textures below go before the SDL renderer they were made on.
    std::unique_ptr<DrawingSurface> surface_;
    ScreenMapping mapping_;
    TextureCache textures_;
    TextPainter text_;
    RoundedShapes shapes_;
    std::unique_ptr<PaintList> list_;
    bool repaint_changes_ = true;
    // The next frame is painted whole: the surface was made anew.
    bool repaint_all_ = true;
    ScreenArea last_painted_;
    // The format a software renderer blends triangles through; 0 on any other renderer.
    std::uint32_t shape_format_ = 0;
    bool shape_pieces_ = true;
    bool skip_covered_ = true;
    // This frame: the drawing-order number of the next object, and of the last one that covers
    // the screen (-1: none); until the cover, nothing listed would be seen.
    int seq_ = 0, cover_ = -1;
    const platform::Control* held_ = nullptr;
    const platform::Appearance* appearance_ = nullptr;
    // This frame: the night palette (null: the scene's own colours) and the text labels' scale.
    const InterfacePalette* palette_ = nullptr;
    float text_scale_ = 1;
};

}  // namespace engine
