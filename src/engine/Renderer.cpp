#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/PngFile.h"
#include "engine/TextLayout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace engine {

using platform::Colour;
using platform::LayoutRect;
using platform::SceneObject;
using platform::Vec2;

namespace {

constexpr Colour kBackground = platform::rgb(0xF5F7FA);
constexpr Colour kPlaceholder = platform::rgb(0xE5E7EB);
// Image textures not drawn for this many frames are let go.
constexpr std::int64_t kKeepFrames = 30;

SDL_Color to_sdl(Colour c, float alpha_scale = 1) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha_scale)};
}

}  // namespace

Renderer::~Renderer() {
    for (auto& [k, t] : images_) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : words_) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_open_) TTF_CloseFont(f);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Renderer::init_common(const RendererFonts& fonts, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font engine: ") + TTF_GetError();
        return false;
    }
    fonts_ = fonts;
    if (!font(32, false) || !font(32, true)) {
        error = "cannot open the fonts " + fonts.regular + " and " + fonts.bold + ": " + TTF_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

std::unique_ptr<Renderer> Renderer::headless(int width, int height, const RendererFonts& fonts, platform::Log& log,
                                             std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->log_ = &log;
    r->width_ = width;
    r->height_ = height;
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (r->surface_) r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        error = std::string("cannot make a drawing surface: ") + SDL_GetError();
        return nullptr;
    }
    if (!r->init_common(fonts, error)) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::windowed(const std::string& title, int width, int height,
                                             const RendererFonts& fonts, platform::Log& log, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->log_ = &log;
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    if (!r->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GetRendererOutputSize(r->renderer_, &r->width_, &r->height_);
    if (!r->init_common(fonts, error)) return nullptr;
    return r;
}

void Renderer::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
        return;
    }
    // A new surface needs a new software renderer, and textures belong to the renderer.
    for (auto& [k, t] : images_) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : words_) SDL_DestroyTexture(t.texture);
    images_.clear();
    words_.clear();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    width_ = width;
    height_ = height;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::compute_mapping(Vec2 root) const {
    if (window_) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    float sx = width_ / std::max(root.x, 1.0f), sy = height_ / std::max(root.y, 1.0f);
    scale_ = std::min(sx, sy);
    offset_x_ = (width_ - root.x * scale_) / 2;
    offset_y_ = (height_ - root.y * scale_) / 2;
}

Vec2 Renderer::to_screen(Vec2 w) const {
    return {offset_x_ + w.x * scale_, static_cast<float>(height_) - (offset_y_ + w.y * scale_)};
}

Vec2 Renderer::to_world(Vec2 s) const {
    return {(s.x - offset_x_) / scale_, (static_cast<float>(height_) - s.y - offset_y_) / scale_};
}

void Renderer::draw(platform::Scene& scene) {
    ++frame_;
    waiting_ = false;
    compute_mapping(scene.root_size());
    SDL_Color bg = to_sdl(kBackground);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SceneObject& root = scene.root();
    layout(root);
    for (int i = 0; i < root.child_count(); ++i) draw_object(*root.child(i), 1);
    SDL_RenderPresent(renderer_);
    end_frame();
}

void Renderer::layout(SceneObject& o) {
    // Groups place their children before the children place theirs; bounds come last.
    if (!o.active_self()) return;
    if (auto* g = o.get<platform::VerticalLayoutGroup>()) g->arrange();
    for (int i = 0; i < o.child_count(); ++i) layout(*o.child(i));
    if (auto* sv = o.get<platform::ScrollView>()) sv->clamp();
}

void Renderer::draw_object(SceneObject& o, float alpha_scale) {
    if (!o.active_self()) return;
    bool clipped = false;
    SDL_Rect old_clip{};
    if (o.rect()) {
        draw_image_view(o);
        draw_slider(o);
        draw_text(o);
        if (held_ && &held_->object() == &o) fill_quad(o, Colour{0, 0, 0, 0.12f}, 
            o.get<platform::ImageView>() ? o.get<platform::ImageView>()->corner_radius : 0, 1);
        if (auto* sv = o.get<platform::ScrollView>(); sv && sv->viewport) {
            LayoutRect::Frame f = LayoutRect::frame_of(sv->viewport->object());
            Vec2 a = to_screen(f.to_world.apply(f.min));
            Vec2 b = to_screen(f.to_world.apply(f.min + f.size));
            SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
                       static_cast<int>(std::ceil(std::fabs(b.x - a.x))), static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
            clipped = true;
            SDL_RenderGetClipRect(renderer_, &old_clip);
            if (SDL_RenderIsClipEnabled(renderer_)) {
                SDL_Rect both;
                if (!SDL_IntersectRect(&old_clip, &r, &both)) both = {0, 0, 0, 0};
                r = both;
            }
            SDL_RenderSetClipRect(renderer_, &r);
        }
    }
    for (int i = 0; i < o.child_count(); ++i) draw_object(*o.child(i), alpha_scale);
    if (clipped) SDL_RenderSetClipRect(renderer_, old_clip.w > 0 ? &old_clip : nullptr);
}

void Renderer::fill_quad(const SceneObject& o, Colour c, float radius_units, float fill) {
    if (c.a <= 0 || fill <= 0) return;
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    float w = f.size.x * std::min(fill, 1.0f), h = f.size.y;
    if (w <= 0 || h <= 0) return;
    SDL_Color col = to_sdl(c);
    std::vector<SDL_Vertex> v;
    auto vert = [&](float lx, float ly) {
        Vec2 s = to_screen(f.to_world.apply({f.min.x + lx, f.min.y + ly}));
        v.push_back(SDL_Vertex{{s.x, s.y}, col, {0, 0}});
    };
    float r = std::min({radius_units, w / 2, h / 2});
    if (r <= 0.5f) {
        // An upright rectangle (a page's placeholder) is a plain fill: the software renderer
        // fills rectangles several times faster than it fills triangles.
        const Vec2 bl = to_screen(f.to_world.apply(f.min)), br = to_screen(f.to_world.apply({f.min.x + w, f.min.y}));
        const Vec2 tr = to_screen(f.to_world.apply({f.min.x + w, f.min.y + h}));
        constexpr float eps = 0.01f;
        if (std::fabs(bl.y - br.y) < eps && std::fabs(br.x - tr.x) < eps && br.x > bl.x && tr.y < br.y) {
            const SDL_FRect rect{bl.x, tr.y, br.x - bl.x, br.y - tr.y};
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            // Opaque: no blending, so the fill is a plain store.
            if (col.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRectF(renderer_, &rect);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        }
        vert(0, 0), vert(w, 0), vert(w, h), vert(0, 0), vert(w, h), vert(0, h);
    } else {
        // A fan around the centre through the four rounded corners.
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
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Renderer::draw_image_view(SceneObject& o) {
    auto* iv = o.get<platform::ImageView>();
    if (!iv || iv->colour.a <= 0 || iv->fill <= 0) return;
    if (!iv->image) {
        fill_quad(o, iv->colour, iv->corner_radius, iv->fill);
        return;
    }
    SDL_Texture* tex = texture_for(iv->image);
    if (!tex) waiting_ = true;
    if (!tex) {
        // Not decoded yet (or not decodable): a calm placeholder where the page will be.
        Colour c = kPlaceholder;
        c.a = iv->colour.a;
        fill_quad(o, c, iv->corner_radius, iv->fill);
        return;
    }
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    float fill = std::min(iv->fill, 1.0f);
    float w = f.size.x * fill, h = f.size.y;
    if (w <= 0 || h <= 0) return;
    SDL_Color col = to_sdl(iv->colour);
    auto vert = [&](float lx, float ly, float u, float t) {
        Vec2 s = to_screen(f.to_world.apply({f.min.x + lx, f.min.y + ly}));
        return SDL_Vertex{{s.x, s.y}, col, {u, t}};
    };
    // Texture rows run top to bottom; local y runs upwards.
    SDL_Vertex v[6] = {vert(0, 0, 0, 1), vert(w, 0, fill, 1), vert(w, h, fill, 0),
                       vert(0, 0, 0, 1), vert(w, h, fill, 0), vert(0, h, 0, 0)};
    // An upright, unmirrored rectangle (every page view) is a plain copy: the software renderer
    // copies rectangles several times faster than it fills textured triangles.
    const SDL_FPoint bl = v[0].position, br = v[1].position, tr = v[2].position;
    constexpr float eps = 0.01f;
    if (std::fabs(bl.y - br.y) < eps && std::fabs(br.x - tr.x) < eps && br.x > bl.x && tr.y < br.y) {
        auto it = images_.find(iv->image.data());
        const int tw = it != images_.end() ? it->second.w : 0, th = it != images_.end() ? it->second.h : 0;
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * fill))), th};
        const SDL_FRect dst{bl.x, tr.y, br.x - bl.x, br.y - tr.y};
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        // An opaque page drawn fully opaque needs no blending: the software renderer then
        // scales straight into the screen.
        const bool opaque = it != images_.end() && it->second.opaque && col.a == 255;
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
        return;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, v, 6, nullptr, 0);
}

void Renderer::draw_slider(SceneObject& o) {
    auto* s = o.get<platform::ProgressSlider>();
    if (!s) return;
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    float radius = f.size.y / 2;
    fill_quad(o, s->track_colour, radius, 1);
    float span = s->max - s->min;
    float t = span != 0 ? (s->value() - s->min) / span : 0;
    if (t > 0) fill_quad(o, s->fill_colour, radius, std::clamp(t, 0.0f, 1.0f));
}

TTF_Font* Renderer::font(int px, bool bold) {
    px = std::clamp(px, 4, 400);
    auto key = std::make_pair(px, bold);
    if (auto it = fonts_open_.find(key); it != fonts_open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? fonts_.bold : fonts_.regular).c_str(), px);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_open_[key] = f;
    return f;
}

SDL_Texture* Renderer::word_texture(const std::string& text, int px, bool bold, int& w, int& h) {
    std::string key = std::to_string(px) + (bold ? "b:" : "r:") + text;
    if (auto it = words_.find(key); it != words_.end()) {
        it->second.last_used = frame_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* f = font(px, bold);
    if (!f) return nullptr;
    // White glyphs, tinted when drawn, so one texture serves every colour.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    words_[key] = CachedTexture{t, w, h, frame_, {}};
    return t;
}

void Renderer::draw_text(SceneObject& o) {
    auto* tl = o.get<platform::TextLabel>();
    if (!tl || tl->text.empty() || tl->colour.a <= 0) return;
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    Vec2 a = to_screen(f.to_world.apply(f.min));
    Vec2 b = to_screen(f.to_world.apply(f.min + f.size));
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    Vec2 ws = o.rect()->world_scale();
    int px = static_cast<int>(std::lround(tl->font_size * scale_ * ws.y));
    if (px < 4) return;
    int sub_px = std::max(4, static_cast<int>(std::lround(px * 0.62)));
    TTF_Font* base = font(px, tl->bold);
    TTF_Font* sub = font(sub_px, tl->bold);
    if (!base || !sub) return;
    auto measure = [&](const std::string& t, bool is_sub) {
        int w = 0, h = 0;
        TTF_SizeUTF8(is_sub ? sub : base, t.c_str(), &w, &h);
        return static_cast<float>(w);
    };
    LaidText laid = layout_text(parse_markup(tl->text), right - left, tl->wrap, measure);
    int skip = TTF_FontLineSkip(base);
    float block = static_cast<float>(skip) * static_cast<float>(laid.line_widths.size());
    float y0 = top;
    if (tl->valign == platform::TextVAlign::Middle) y0 = top + (bottom - top - block) / 2;
    if (tl->valign == platform::TextVAlign::Bottom) y0 = bottom - block;
    int base_ascent = TTF_FontAscent(base), sub_ascent = TTF_FontAscent(sub);
    SDL_Color col = to_sdl(tl->colour);
    for (const auto& word : laid.words) {
        int w = 0, h = 0;
        SDL_Texture* t = word_texture(word.text, word.sub ? sub_px : px, tl->bold, w, h);
        if (!t) continue;
        float line_w = laid.line_widths[static_cast<std::size_t>(word.line)];
        float x = left;
        if (tl->align == platform::TextAlign::Center) x = left + (right - left - line_w) / 2;
        if (tl->align == platform::TextAlign::Right) x = right - line_w;
        float line_top = y0 + static_cast<float>(skip * word.line);
        float y = line_top;
        // A subscript sits below the base line, in a smaller size.
        if (word.sub) y = line_top + static_cast<float>(base_ascent - sub_ascent) + 0.22f * static_cast<float>(px);
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_FRect dst{x + word.x, y, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    }
}

SDL_Texture* Renderer::texture_for(const platform::Image& image) {
    const platform::ImageData* key = image.data();
    if (auto it = images_.find(key); it != images_.end()) {
        it->second.last_used = frame_;
        it->second.ahead = false;
        return it->second.texture;
    }
    if (!pixels_.get) return nullptr;
    std::shared_ptr<const Pixels> px = pixels_.get(image);
    if (!px || px->width <= 0 || px->height <= 0) return nullptr;
    // Room first, so that a new page does not briefly sit beside the ones it pushes out. Those
    // drawn in the last frame may still be drawn in this one: the end of the frame decides.
    std::size_t held = 0;
    for (const auto& [k, c] : images_) held += texture_bytes(c);
    trim_textures(held, px->bytes(), frame_ - 1);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, px->width, px->height);
    if (!t) {
        if (log_) log_->warning("Cannot make a texture for image " + image.name() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, px->rgba.get(), px->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    images_[key] = CachedTexture{t, px->width, px->height, frame_, image, px->opaque};
    if (pixels_.uploaded) pixels_.uploaded(image);
    return t;
}

void Renderer::make_ahead(const platform::Image& image) {
    if (!image || std::find(ahead_.begin(), ahead_.end(), image) != ahead_.end()) return;
    ahead_.push_back(image);
    // Pages asked for before the last few are no longer next to the one on view.
    constexpr std::size_t kAhead = 4;
    while (ahead_.size() > kAhead) {
        if (auto it = images_.find(ahead_.front().data()); it != images_.end()) it->second.ahead = false;
        ahead_.pop_front();
    }
}

void Renderer::make_one_ahead() {
    for (const platform::Image& image : ahead_) {
        if (images_.count(image.data())) continue;
        std::shared_ptr<const Pixels> px = pixels_.get ? pixels_.get(image) : nullptr;
        if (!px) continue;  // still decoding: a later frame
        if (texture_for(image)) images_[image.data()].ahead = true;
        return;
    }
}

void Renderer::trim_textures(std::size_t bytes, std::size_t extra, std::int64_t drawn_before) {
    // Over the budget, the textures drawn longest ago go first.
    while (bytes + extra > texture_budget_) {
        auto oldest = images_.end();
        for (auto it = images_.begin(); it != images_.end(); ++it)
            if (it->second.last_used < drawn_before &&
                (oldest == images_.end() || it->second.last_used < oldest->second.last_used))
                oldest = it;
        if (oldest == images_.end()) break;
        bytes -= texture_bytes(oldest->second);
        SDL_DestroyTexture(oldest->second.texture);
        images_.erase(oldest);
    }
}

void Renderer::end_frame() {
    // What is on view comes first: nothing is made ahead while it still waits for pixels.
    if (!waiting_) make_one_ahead();
    std::size_t bytes = 0;
    for (auto it = images_.begin(); it != images_.end();) {
        if (!it->second.ahead && frame_ - it->second.last_used > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = images_.erase(it);
        } else {
            bytes += texture_bytes(it->second);
            ++it;
        }
    }
    trim_textures(bytes, 0, frame_);
    if (words_.size() > 2000) {
        for (auto it = words_.begin(); it != words_.end();) {
            if (frame_ - it->second.last_used > 120) {
                SDL_DestroyTexture(it->second.texture);
                it = words_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool Renderer::save_png(const std::string& path, std::string& error) {
    if (surface_) {
        SDL_LockSurface(surface_);
        bool ok = write_png(path, surface_->w, surface_->h, static_cast<const unsigned char*>(surface_->pixels),
                            surface_->pitch, error);
        SDL_UnlockSurface(surface_);
        return ok;
    }
    std::vector<unsigned char> buf(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, buf.data(), width_ * 4) != 0) {
        error = std::string("cannot read the window: ") + SDL_GetError();
        return false;
    }
    return write_png(path, width_, height_, buf.data(), width_ * 4, error);
}

std::uint32_t Renderer::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    unsigned char p[4] = {0, 0, 0, 0};
    if (surface_) {
        const auto* row = static_cast<const unsigned char*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        std::copy(row + x * 4, row + x * 4 + 4, p);
    } else {
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4);
    }
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

platform::Control* Renderer::control_at(platform::Scene& scene, Vec2 screen) const {
    compute_mapping(scene.root_size());
    Vec2 p = to_world(screen);
    const SceneObject* top = nullptr;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (!o.active_self()) return;
        if (const LayoutRect* r = o.rect()) {
            bool inside = r->contains_world(p);
            auto* iv = o.get<platform::ImageView>();
            auto* tl = o.get<platform::TextLabel>();
            bool drawn = (iv && iv->colour.a > 0) || (tl && !tl->text.empty()) || o.get<platform::Control>() ||
                         o.get<platform::ProgressSlider>();
            if (inside && drawn) top = &o;
            // Content scrolled out of a viewport cannot be touched.
            if (auto* sv = o.get<platform::ScrollView>(); sv && sv->viewport && !sv->viewport->contains_world(p)) return;
        }
        for (int i = 0; i < o.child_count(); ++i) walk(*o.child(i));
    };
    const SceneObject& root = scene.root();
    for (int i = 0; i < root.child_count(); ++i) walk(*root.child(i));
    for (const SceneObject* o = top; o; o = o->parent())
        if (auto* c = o->get<platform::Control>()) return c->interactable ? c : nullptr;
    return nullptr;
}

}  // namespace engine
