#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/HitTest.h"
#include "engine/PaintList.h"
#include "engine/SdlColour.h"
#include "platform/Appearance.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace engine {

using platform::Colour;
using platform::LayoutRect;
using platform::SceneObject;
using platform::Vec2;

namespace {

constexpr Colour kBackground = platform::rgb(0xF5F7FA);
constexpr Colour kPlaceholder = platform::rgb(0xE5E7EB);
// A page that cannot be shown: the placeholder with this line on it, in the secondary text colour.
constexpr Colour kSecondaryText = platform::rgb(0x6B7280);
constexpr const char* kPageNotShown = "Faqja nuk mund të shfaqet";
constexpr float kPageNotShownSize = 34;

// Whether the screen corners bottom-left, bottom-right and top-right of a quad make an upright,
// unmirrored rectangle. The software renderer fills and copies those several times faster than
// it draws triangles, so they take the plain path.
bool upright(SDL_FPoint bl, SDL_FPoint br, SDL_FPoint tr) {
    constexpr float eps = 0.01f;
    return std::fabs(bl.y - br.y) < eps && std::fabs(br.x - tr.x) < eps && br.x > bl.x && tr.y < br.y;
}

SDL_FPoint point(Vec2 v) { return {v.x, v.y}; }

}  // namespace

Renderer::Renderer(std::unique_ptr<DrawingSurface> surface, platform::Log& log)
    : surface_(std::move(surface)), textures_(&log), list_(std::make_unique<PaintList>()) {
    mapping_.height = surface_->height();
    find_shape_format();
}

Renderer::~Renderer() = default;

const void* Renderer::frame_pixels(int& pitch) const {
    const SDL_Surface* s = surface_->software_surface();
    pitch = s ? s->pitch : 0;
    return s ? s->pixels : nullptr;
}

void Renderer::find_shape_format() {
    shape_format_ = 0;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(surface_->sdl_renderer(), &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return;
    // The software renderer blends a triangle from a surface of the screen's format, or of
    // ARGB8888 when that has no alpha.
    const std::uint32_t screen = surface_->pixel_format();
    shape_format_ = screen != SDL_PIXELFORMAT_UNKNOWN && SDL_ISPIXELFORMAT_ALPHA(screen)
                        ? screen
                        : static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888);
}

std::unique_ptr<Renderer> Renderer::finish(std::unique_ptr<DrawingSurface> surface, const RendererFonts& fonts,
                                           platform::Log& log, std::string& error) {
    if (!surface) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer(std::move(surface), log));
    if (!r->text_.open(fonts, error)) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::headless(int width, int height, const RendererFonts& fonts, platform::Log& log,
                                             std::string& error) {
    return finish(DrawingSurface::headless(width, height, error), fonts, log, error);
}

std::unique_ptr<Renderer> Renderer::windowed(const std::string& title, int width, int height,
                                             const RendererFonts& fonts, platform::Log& log, std::string& error) {
    return finish(DrawingSurface::windowed(title, width, height, error), fonts, log, error);
}

void Renderer::resize(int width, int height) {
    if (width == surface_->width() && height == surface_->height()) return;
    if (surface_->remade_on_resize()) {
        textures_.clear();
        text_.clear();
        shapes_.clear();
        repaint_all_ = true;
    }
    surface_->resize(width, height);
    find_shape_format();
    // The flip follows the new height at once; the scale waits for the next frame or hit test.
    mapping_.height = surface_->height();
}

void Renderer::map(const platform::Scene& scene) {
    surface_->update_size();
    mapping_ = ScreenMapping::fit(scene.root_size(), surface_->width(), surface_->height());
}

platform::Control* Renderer::control_at(platform::Scene& scene, Vec2 screen) {
    map(scene);
    return control_under(scene, to_world(screen));
}

void Renderer::draw(platform::Scene& scene) {
    SDL_Renderer* sdl = surface_->sdl_renderer();
    textures_.begin_frame();
    text_.begin_frame();
    palette_ = appearance_ && appearance_->night_reading() ? &night_palette() : nullptr;
    text_scale_ = appearance_ && appearance_->large_text() ? kLargeTextScale : 1.0f;
    map(scene);
    SceneObject& root = scene.root();
    layout(root);
    // Under an opaque fill of the whole screen nothing shows: neither the background nor what
    // is drawn before it. That is walked (its textures and words are asked for) but not listed.
    int seq = 0;
    cover_ = -1;
    if (skip_covered_)
        for (int i = 0; i < root.child_count(); ++i) find_cover(*root.child(i), false, seq, cover_);
    seq_ = 0;
    list_->begin(width(), height());
    list_->set_hidden(cover_ >= 0);
    if (!list_->hidden()) {
        SDL_Color bg = to_sdl(palette_ ? palette_->surface(kBackground) : kBackground);
        bg.a = 255;
        list_->fill({0, 0, static_cast<float>(width()), static_cast<float>(height())}, bg, SDL_BLENDMODE_NONE);
    }
    for (int i = 0; i < root.child_count(); ++i) draw_object(*root.child(i));
    // A window's back buffer is not kept from one frame to the next: it is painted whole.
    const bool whole = !repaint_changes_ || repaint_all_ || !surface_->keeps_pixels();
    const SDL_Rect painted = list_->paint(sdl, surface_->software_surface(), whole);
    last_painted_ = {painted.x, painted.y, painted.w, painted.h};
    repaint_all_ = false;
    surface_->present();
    shapes_.end_frame();
    textures_.end_frame(sdl);
    text_.end_frame();
}

void Renderer::layout(SceneObject& o) {
    // Groups place their children before the children place theirs; bounds come last.
    if (!o.active_self()) return;
    if (auto* g = o.get<platform::VerticalLayoutGroup>()) g->arrange();
    for (int i = 0; i < o.child_count(); ++i) layout(*o.child(i));
    if (auto* sv = o.get<platform::ScrollView>()) sv->clamp();
}

bool Renderer::covers_screen(const SceneObject& o) const {
    auto* iv = o.get<platform::ImageView>();
    if (!o.rect() || !iv || iv->image || iv->fill < 1 || to_sdl(iv->colour).a != 255) return false;
    // As fill_quad's plain path fills it, snapped as the software renderer snaps a rectangle.
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    const float w = f.size.x, h = f.size.y;
    if (!(w > 0 && h > 0) || std::min({iv->corner_radius, w / 2, h / 2}) > 0.5f) return false;
    auto corner = [&](float lx, float ly) { return point(to_screen(f.to_world.apply({f.min.x + lx, f.min.y + ly}))); };
    const SDL_FPoint bl = corner(0, 0), br = corner(w, 0), tr = corner(w, h);
    if (!upright(bl, br, tr)) return false;
    const float x = bl.x, y = tr.y, rw = br.x - bl.x, rh = br.y - tr.y;
    if (!(x <= 0 && y <= 0 && x > -1e7f && y > -1e7f && rw < 1e7f && rh < 1e7f)) return false;
    return static_cast<int>(x) + std::max(static_cast<int>(rw), 1) >= width() &&
           static_cast<int>(y) + std::max(static_cast<int>(rh), 1) >= height();
}

void Renderer::find_cover(const SceneObject& o, bool clipped, int& seq, int& cover) const {
    // The same walk as draw_object's.
    if (!o.active_self()) return;
    const int mine = seq++;
    if (o.rect()) {
        if (!clipped && covers_screen(o)) cover = mine;
        if (auto* sv = o.get<platform::ScrollView>(); sv && sv->viewport) clipped = true;
    }
    for (int i = 0; i < o.child_count(); ++i) find_cover(*o.child(i), clipped, seq, cover);
}

void Renderer::draw_object(SceneObject& o) {
    if (!o.active_self()) return;
    if (seq_++ == cover_) {
        // The cover is under no viewport: from here on the clip is the screen's, as before.
        list_->set_hidden(false);
        list_->set_clip(nullptr);
    }
    bool clipped = false, was_clipped = false;
    SDL_Rect old_clip{};
    if (o.rect()) {
        draw_image_view(o);
        draw_slider(o);
        text_.draw(surface_->sdl_renderer(), *list_, o, mapping_, palette_, text_scale_);
        if (held_ && &held_->object() == &o) {
            auto* iv = o.get<platform::ImageView>();
            fill_quad(o, Colour{0, 0, 0, 0.12f}, iv ? iv->corner_radius : 0, 1);
        }
        was_clipped = list_->clipped();
        clipped = clip_to_viewport(o, old_clip);
    }
    for (int i = 0; i < o.child_count(); ++i) draw_object(*o.child(i));
    if (clipped) list_->set_clip(was_clipped ? &old_clip : nullptr);
}

bool Renderer::clip_to_viewport(const SceneObject& o, SDL_Rect& old) {
    auto* sv = o.get<platform::ScrollView>();
    if (!sv || !sv->viewport) return false;
    LayoutRect::Frame f = LayoutRect::frame_of(sv->viewport->object());
    Vec2 a = to_screen(f.to_world.apply(f.min));
    Vec2 b = to_screen(f.to_world.apply(f.min + f.size));
    SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
               static_cast<int>(std::ceil(std::fabs(b.x - a.x))), static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
    old = list_->clip();
    if (list_->clipped()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&old, &r, &both)) both = {0, 0, 0, 0};
        r = both;
    }
    list_->set_clip(&r);
    return true;
}

void Renderer::fill_quad(const SceneObject& o, Colour c, float radius_units, float fill) {
    if (list_->hidden() || c.a <= 0 || fill <= 0) return;
    if (palette_) c = palette_->surface(c);
    SDL_Renderer* sdl = surface_->sdl_renderer();
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    float w = f.size.x * std::min(fill, 1.0f), h = f.size.y;
    if (w <= 0 || h <= 0) return;
    SDL_Color col = to_sdl(c);
    auto corner = [&](float lx, float ly) { return to_screen(f.to_world.apply({f.min.x + lx, f.min.y + ly})); };
    // Wholly outside the clip (a row scrolled out of its list's view) it paints nothing: its
    // shape is not even made.
    if (!list_->may_touch(corner(0, 0), corner(w, 0), corner(w, h), corner(0, h))) return;
    std::vector<SDL_Vertex> v;
    auto vert = [&](float lx, float ly) { v.push_back(SDL_Vertex{point(corner(lx, ly)), col, {0, 0}}); };
    float r = std::min({radius_units, w / 2, h / 2});
    if (r <= 0.5f) {
        // An upright rectangle (a page's placeholder) is a plain fill.
        const SDL_FPoint bl = point(corner(0, 0)), br = point(corner(w, 0)), tr = point(corner(w, h));
        if (upright(bl, br, tr)) {
            const SDL_FRect rect{bl.x, tr.y, br.x - bl.x, br.y - tr.y};
            // Opaque: no blending, so the fill is a plain store.
            list_->fill(rect, col, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            return;
        }
        vert(0, 0), vert(w, 0), vert(w, h), vert(0, 0), vert(w, h), vert(0, h);
    } else {
        // A fan around the centre through the four rounded corners. An upright one is drawn
        // from its pieces when it can be, with the same pixels.
        std::vector<Vec2> ring;
        const int steps = 8;
        const Vec2 centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= steps; ++i) {
                float a = (static_cast<float>(k) * 90.0f - 90.0f + 90.0f * static_cast<float>(i) / steps) * 3.14159265f / 180.0f;
                ring.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
            }
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Vec2& p = ring[i];
            const Vec2& q = ring[(i + 1) % ring.size()];
            vert(w / 2, h / 2), vert(p.x, p.y), vert(q.x, q.y);
        }
        if (shape_pieces_ && shape_format_ && upright(point(corner(0, 0)), point(corner(w, 0)), point(corner(w, h))) &&
            shapes_.draw(sdl, *list_, shape_format_, v.data(), static_cast<int>(v.size())))
            return;
    }
    list_->triangles(nullptr, 0, v.data(), static_cast<int>(v.size()), SDL_BLENDMODE_BLEND);
}

void Renderer::draw_image_view(const SceneObject& o) {
    auto* iv = o.get<platform::ImageView>();
    if (!iv || iv->colour.a <= 0 || iv->fill <= 0) return;
    if (!iv->image) {
        fill_quad(o, iv->colour, iv->corner_radius, iv->fill);
        return;
    }
    SDL_Renderer* sdl = surface_->sdl_renderer();
    const TextureCache::Texture* made = textures_.texture_for(sdl, iv->image);
    if (!made) {
        // Not decoded yet: a calm placeholder where the page will be. One that will never come
        // says so on the same placeholder.
        Colour c = kPlaceholder;
        c.a = iv->colour.a;
        fill_quad(o, c, iv->corner_radius, iv->fill);
        if (textures_.failed(iv->image)) draw_not_shown(o, iv->colour.a);
        return;
    }
    SDL_Texture* tex = made->texture;
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    float fill = std::min(iv->fill, 1.0f);
    float w = f.size.x * fill, h = f.size.y;
    if (w <= 0 || h <= 0) return;
    SDL_Color col = to_sdl(palette_ ? palette_->image_tint(iv->colour) : iv->colour);
    auto vert = [&](float lx, float ly, float u, float t) {
        return SDL_Vertex{point(to_screen(f.to_world.apply({f.min.x + lx, f.min.y + ly}))), col, {u, t}};
    };
    // Texture rows run top to bottom; local y runs upwards.
    SDL_Vertex v[6] = {vert(0, 0, 0, 1), vert(w, 0, fill, 1), vert(w, h, fill, 0),
                       vert(0, 0, 0, 1), vert(w, h, fill, 0), vert(0, h, 0, 0)};
    // Every page view is upright: a plain copy of the filled part.
    const SDL_FPoint bl = v[0].position, br = v[1].position, tr = v[2].position;
    if (upright(bl, br, tr)) {
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(made->width) * fill))),
                           made->height};
        const SDL_FRect dst{bl.x, tr.y, br.x - bl.x, br.y - tr.y};
        // An opaque page drawn fully opaque needs no blending: the software renderer then
        // scales straight into the screen.
        const bool opaque = made->opaque && col.a == 255;
        list_->copy(tex, made->serial, src, dst, col, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return;
    }
    list_->triangles(tex, made->serial, v, 6, SDL_BLENDMODE_BLEND);
}

void Renderer::draw_not_shown(const SceneObject& o, float alpha) {
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    Vec2 a = to_screen(f.to_world.apply(f.min));
    Vec2 b = to_screen(f.to_world.apply(f.min + f.size));
    const int px = static_cast<int>(std::lround(kPageNotShownSize * mapping_.scale * o.rect()->world_scale().y));
    Colour c = palette_ ? palette_->ink(kSecondaryText) : kSecondaryText;
    c.a = alpha;
    text_.draw_centred(surface_->sdl_renderer(), *list_, kPageNotShown, px, c, std::min(a.x, b.x), std::min(a.y, b.y),
                       std::max(a.x, b.x), std::max(a.y, b.y));
}

void Renderer::draw_slider(const SceneObject& o) {
    auto* s = o.get<platform::ProgressSlider>();
    if (!s) return;
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    float radius = f.size.y / 2;
    fill_quad(o, s->track_colour, radius, 1);
    float span = s->max - s->min;
    float t = span != 0 ? (s->value() - s->min) / span : 0;
    if (t > 0) fill_quad(o, s->fill_colour, radius, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine
