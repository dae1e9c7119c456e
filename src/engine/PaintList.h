#pragma once
// A frame's painting, listed before any of it reaches the screen: fills, texture copies and
// triangles, each with the clip it is painted under. The list is kept until the next frame, and
// on a screen that keeps its pixels the next frame paints only where its list differs from this
// one (nothing at all when they are the same): a still screen costs its walk, not its area.
//
// What is painted again lands on exactly the pixels a whole frame would give it. Fills and
// copies of a texture at its own size cut cleanly at any clip; a scaled copy or triangles are
// stepped from their own edges, so where a change touches one, the whole of it is painted again.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// A number no other texture of this process has had: what a list compares instead of the
// texture's address, which a new texture may reuse.
std::uint64_t new_texture_serial();

class PaintList {
public:
    // Starts the list of a frame on a screen of that size; the clip is the whole screen.
    void begin(int width, int height);
    // While hidden, nothing is listed: it is covered later in the frame.
    void set_hidden(bool hidden) { hidden_ = hidden; }
    bool hidden() const { return hidden_; }
    // The clip of what follows; null is the whole screen.
    void set_clip(const SDL_Rect* clip);
    const SDL_Rect& clip() const { return clip_; }
    // Whether anything inside the quad through these screen points could be painted: false when
    // hidden or wholly outside the clip.
    template <class Point>
    bool may_touch(Point a, Point b, Point c, Point d) const {
        return may_touch(std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}),
                                     std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y}));
    }
    bool may_touch(float left, float top, float right, float bottom) const;
    bool clipped() const { return clipped_; }

    void fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode mode);
    // `src` within the texture; the texture's colour and alpha are modulated by `mod`.
    void copy(SDL_Texture* texture, std::uint64_t serial, const SDL_Rect& src, const SDL_FRect& dst,
              SDL_Color mod, SDL_BlendMode mode);
    // Whole triangles, untextured (blended as `mode`) or from a texture (blended as `mode`,
    // unmodulated).
    void triangles(SDL_Texture* texture, std::uint64_t serial, const SDL_Vertex* v, int count, SDL_BlendMode mode);

    // Paints this frame's list on `sdl` where it differs from the last one painted, or all of it
    // when `whole` (or on the first frame, or when the screen's size changed). Returns the area
    // painted: empty when nothing changed. `screen`, when given, is the software surface `sdl`
    // draws on: blended fills are then blended here, with the renderer's own arithmetic (its
    // general path for this pixel format is several times slower).
    SDL_Rect paint(SDL_Renderer* sdl, SDL_Surface* screen, bool whole);

private:
    enum class Kind : std::uint8_t { Fill, Copy, Triangles };
    struct Paint {
        Kind kind;
        SDL_BlendMode mode;
        SDL_Color colour;  // a fill's colour, a copy's modulation
        std::uint64_t serial = 0;
        SDL_Texture* texture = nullptr;  // not compared: the serial stands for it
        SDL_Rect src{};
        SDL_FRect dst{};
        SDL_Rect clip{};
        std::uint32_t first = 0, count = 0;  // triangles' vertices
        SDL_Rect bounds{};  // what it may touch, within its clip
        bool exact = false;  // cuts cleanly at any clip
    };

    void add(Paint p);
    static bool same(const Paint& a, const std::vector<SDL_Vertex>& av, const Paint& b,
                     const std::vector<SDL_Vertex>& bv);
    SDL_Rect changed() const;
    void issue(SDL_Renderer* sdl, SDL_Surface* screen, const Paint& p, const SDL_Rect& clip) const;

    int width_ = 0, height_ = 0;
    int last_width_ = -1, last_height_ = -1;
    SDL_Rect clip_{};
    bool clipped_ = false;
    bool hidden_ = false;
    std::vector<Paint> now_, last_;
    std::vector<SDL_Vertex> now_vertices_, last_vertices_;
};

}  // namespace engine
