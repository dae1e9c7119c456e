#include "engine/TextureCache.h"

#include <SDL.h>

#include <algorithm>

#include "engine/PaintList.h"
#include "platform/Log.h"

namespace engine {

namespace {

// Textures not drawn for this many frames are let go (half a second at 60 frames a second).
constexpr std::int64_t kKeepFrames = 30;
// The most neighbours of one page on view: next, previous and a help page, and room for a frame
// that turned two pages.
constexpr std::size_t kNeighbours = 6;

}  // namespace

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
    for (auto& [k, h] : held_) SDL_DestroyTexture(h.made.texture);
    held_.clear();
    ahead_.clear();
    before_.clear();
    anchor_ = {};
    find_anchor_ = false;
}

std::size_t TextureCache::bytes_of(const Held& h) {
    return static_cast<std::size_t>(h.made.width) * static_cast<std::size_t>(h.made.height) * 4;
}

std::size_t TextureCache::bytes_held() const {
    std::size_t bytes = 0;
    for (const auto& [k, h] : held_) bytes += bytes_of(h);
    return bytes;
}

void TextureCache::begin_frame() {
    ++frame_;
    waiting_ = false;
    newly_shown_ = false;
}

const TextureCache::Texture* TextureCache::texture_for(SDL_Renderer* renderer, const platform::Image& image) {
    if (auto it = held_.find(image.data()); it != held_.end()) {
        Held& h = it->second;
        if (!h.on_view || h.last_used < frame_ - 1) newly_shown_ = true;
        h.on_view = true;
        h.last_used = frame_;
        return &h.made;
    }
    const Texture* t = make(renderer, image);
    if (!t && !failed(image)) waiting_ = true;
    if (t) {
        held_[image.data()].on_view = true;
        newly_shown_ = true;
    }
    return t;
}

const TextureCache::Texture* TextureCache::make(SDL_Renderer* renderer, const platform::Image& image) {
    if (!pixels_.get) return nullptr;
    std::shared_ptr<const Pixels> px = pixels_.get(image);
    if (!px || px->width <= 0 || px->height <= 0) return nullptr;
    // Room first, so that a new page does not briefly sit beside the ones it pushes out. Those
    // drawn in the last frame may still be drawn in this one: the end of the frame decides.
    trim(bytes_held(), px->bytes(), frame_ - 1);
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, px->width, px->height);
    if (!t) {
        if (log_) log_->warning("Cannot make a texture for image " + image.name() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, px->rgba.get(), px->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    Held& h = held_[image.data()];
    h = Held{{t, px->width, px->height, px->opaque, new_texture_serial()}, frame_, image};
    if (pixels_.uploaded) pixels_.uploaded(image);
    return &h.made;
}

void TextureCache::make_ahead(const platform::Image& image) {
    if (!image) return;
    if (ahead_frame_ != frame_) {
        // A new page on view: the next frame that has its pixels shows which. The neighbours of
        // the page before stay neighbours while it is one step away, so that a student who turns
        // back and on again finds both sides made.
        before_ = std::move(ahead_);
        ahead_.clear();
        ahead_frame_ = frame_;
        anchor_ = {};
        find_anchor_ = true;
    }
    if (std::find(ahead_.begin(), ahead_.end(), image) != ahead_.end()) return;
    ahead_.push_back(image);
    if (ahead_.size() > kNeighbours) ahead_.erase(ahead_.begin());
}

bool TextureCache::is_neighbour(const platform::Image& image) const {
    auto in = [&image](const std::vector<platform::Image>& v) { return std::find(v.begin(), v.end(), image) != v.end(); };
    return (in(ahead_) || in(before_)) && neighbours_kept();
}

bool TextureCache::neighbours_kept() const {
    // Until their page is drawn, and when no image is drawn, they stay; once their page is no
    // longer drawn (the screen was left), they are let go as any other texture.
    if (!anchor_) return true;
    auto it = held_.find(anchor_.data());
    return it != held_.end() && frame_ - it->second.last_used <= kKeepFrames;
}

void TextureCache::make_one_ahead(SDL_Renderer* renderer) {
    if (!neighbours_kept()) return;
    for (const platform::Image& image : ahead_) {
        if (held_.count(image.data())) continue;
        std::shared_ptr<const Pixels> px = pixels_.get ? pixels_.get(image) : nullptr;
        if (!px) continue;  // still decoding: a later frame
        // Made ahead only into room that what is on view and the other neighbours leave.
        std::size_t kept = px->bytes();
        for (const auto& [k, h] : held_)
            if (h.last_used >= frame_ - 1 || is_neighbour(h.image)) kept += bytes_of(h);
        if (kept > budget_) return;
        make(renderer, image);
        return;
    }
}

void TextureCache::trim(std::size_t bytes, std::size_t extra, std::int64_t drawn_before) {
    // Over the budget, the textures drawn longest ago go first, neighbours of the page on view
    // last.
    while (bytes + extra > budget_) {
        auto oldest = held_.end();
        bool oldest_neighbour = false;
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (it->second.last_used >= drawn_before) continue;
            const bool n = is_neighbour(it->second.image);
            if (oldest == held_.end() || (!n && oldest_neighbour) ||
                (n == oldest_neighbour && it->second.last_used < oldest->second.last_used))
                oldest = it, oldest_neighbour = n;
        }
        if (oldest == held_.end()) break;
        bytes -= bytes_of(oldest->second);
        SDL_DestroyTexture(oldest->second.made.texture);
        held_.erase(oldest);
    }
}

void TextureCache::end_frame(SDL_Renderer* renderer) {
    // What is on view comes first: nothing is made ahead while it still waits for pixels, nor
    // in a frame that shows a page the one before did not (the next frame, which paints
    // little, does it).
    if (!waiting_ && find_anchor_) {
        // The page whose neighbours they are: the largest image this frame drew.
        find_anchor_ = false;
        std::size_t largest = 0;
        for (const auto& [k, h] : held_)
            if (h.last_used == frame_ && bytes_of(h) > largest) largest = bytes_of(h), anchor_ = h.image;
        // A page reached otherwise than by one step leaves the last page's neighbours far away.
        if (std::find(before_.begin(), before_.end(), anchor_) == before_.end()) before_.clear();
    }
    if (!waiting_ && !newly_shown_) make_one_ahead(renderer);
    for (auto it = held_.begin(); it != held_.end();) {
        if (frame_ - it->second.last_used > kKeepFrames && !is_neighbour(it->second.image)) {
            SDL_DestroyTexture(it->second.made.texture);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    trim(bytes_held(), 0, frame_);
}

}  // namespace engine
