#pragma once
// Image textures, made from decoded pixels and kept within a byte budget. Over the budget the
// textures drawn longest ago go first, never those of the frame being drawn, so a frame that
// shows more than the budget holds still shows all of it. A texture not drawn for a while goes
// anyway, unless it is a neighbour of the page on view (one the screen may show next): those stay
// while that page is on view, and go last when the budget is short. Textures belong to one SDL
// renderer: clear() before that renderer goes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/ImageDecoder.h"
#include "platform/Image.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {
class Log;
}

namespace engine {

// Gives the pixels of an image when they are ready (null while they are decoded or when they
// cannot be), is told when the renderer has taken them into a texture, and says whether an image
// failed for good.
struct PixelSource {
    std::function<std::shared_ptr<const Pixels>(const platform::Image&)> get;
    std::function<void(const platform::Image&)> uploaded;
    std::function<bool(const platform::Image&)> failed = nullptr;
};

class TextureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // every pixel of the image is opaque
        std::uint64_t serial = 0;  // see PaintList.h
    };

    // Warnings go to `log` when it is not null.
    explicit TextureCache(platform::Log* log) : log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void set_pixel_source(PixelSource source) { pixels_ = std::move(source); }
    void set_budget(std::size_t bytes) { budget_ = bytes; }
    std::size_t budget() const { return budget_; }

    // A frame draws between these two. The end of a frame makes one texture asked for ahead and
    // lets textures go to keep to the budget.
    void begin_frame();
    void end_frame(SDL_Renderer* renderer);

    // The image's texture for this frame, made on `renderer` when its pixels are ready; null
    // while they are not (the frame then waits for them) or when no texture can be made.
    const Texture* texture_for(SDL_Renderer* renderer, const platform::Image& image);
    // Whether the last frame asked for a texture whose pixels were not ready yet (an image that
    // failed is not waited for).
    bool waiting() const { return waiting_; }
    // Whether the image's pixels will never come: its decode failed.
    bool failed(const platform::Image& image) const { return pixels_.failed && pixels_.failed(image); }

    // Makes the image's texture in the spare time after a frame, once its pixels are ready, so
    // that the frame that first shows it only draws it. The images asked for between two frames
    // are the neighbours of the page the next frame shows; with those of the page before, their
    // textures stay while that page is drawn.
    void make_ahead(const platform::Image& image);
    // Whether the image is among the neighbours of the page on view.
    bool is_neighbour(const platform::Image& image) const;

    bool has(const platform::Image& image) const { return held_.count(image.data()) != 0; }
    std::size_t size() const { return held_.size(); }
    std::size_t bytes_held() const;
    // Lets every texture go.
    void clear();

private:
    struct Held {
        Texture made;
        std::int64_t last_used = 0;
        platform::Image image;  // keeps the handle alive while its texture lives
        bool on_view = false;  // drawn by a frame, not only made ahead
    };
    static std::size_t bytes_of(const Held& h);
    const Texture* make(SDL_Renderer* renderer, const platform::Image& image);
    void make_one_ahead(SDL_Renderer* renderer);
    // Whether the neighbours still belong to a page on view.
    bool neighbours_kept() const;
    // Lets textures last drawn before frame `drawn_before` go until `bytes` held plus `extra`
    // wanted fit the budget: other textures before neighbours, each the longest ago drawn first.
    void trim(std::size_t bytes, std::size_t extra, std::int64_t drawn_before);

    platform::Log* log_;
    PixelSource pixels_;
    // Seven scanned pages of 1240 x 1754: the one on view and those just left.
    std::size_t budget_ = std::size_t{64} << 20;
    std::int64_t frame_ = 0;
    bool waiting_ = false;
    // This frame drew an image the frame before did not.
    bool newly_shown_ = false;
    std::map<const platform::ImageData*, Held> held_;
    // The neighbours, those of the page before, the frame they were asked for after, and the page
    // they are the neighbours of (none while it is still to be found, or when the frame that
    // showed it drew no image).
    std::vector<platform::Image> ahead_, before_;
    std::int64_t ahead_frame_ = -1;
    platform::Image anchor_;
    bool find_anchor_ = false;
};

}  // namespace engine
