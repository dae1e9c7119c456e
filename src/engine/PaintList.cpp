/*
 * Records a frame as a flat list of entries, then replays on the renderer only the part of the
 * screen where that list differs from the previous one. begin() empties the list, set_clip() and
 * set_hidden() govern the calls that follow, and fill(), copy() and triangles() each build an
 * entry that add() stamps with the clip. paint() asks changed() for the area, sends the entries
 * that reach it through issue() in listed order, then swaps the lists so this one is compared next
 * time. A frame therefore starts with begin() and ends with paint().
 */
#include "engine/PaintList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Without an overlap the answer is a plain zero rectangle, whatever SDL left in out.
SDL_Rect meet(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// An empty side is dropped, so an area can start as {0, 0, 0, 0} without stretching the union to
// the screen's corner.
SDL_Rect join(const SDL_Rect& a, const SDL_Rect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Whole pixels around a float span, with one to spare on each side: the renderer truncates
// where it snaps, and a bound too large only paints a little more.
int lower(float v) { return static_cast<int>(std::floor(std::clamp(v, -1e8f, 1e8f))) - 1; }
// Clamped before the cast, since converting a float beyond int's range is undefined; the limits
// also keep a width, at most 200,000,002, within an int.
int upper(float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e8f, 1e8f))) + 1; }

// A span from 10.2 to 20.5 becomes x = 9 with a right edge of 22, so a width of 13.
SDL_Rect around(float left, float top, float right, float bottom) {
    const int x = lower(left), y = lower(top);
    return {x, y, upper(right) - x, upper(bottom) - y};
}

bool same_colour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool same_rect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
// Compares bits, not values: 0.0 and -0.0 count as different, which costs a repaint and no more.
bool same_rect(const SDL_FRect& a, const SDL_FRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_vertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 && same_colour(a.color, b.color) &&
           std::memcmp(&a.tex_coord, &b.tex_coord, sizeof a.tex_coord) == 0;
}

}  // namespace

// Counts from 1, so the 0 that a fill's entry holds never equals a texture's number; atomic, so
// threads cannot draw the same one.
std::uint64_t new_texture_serial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Leaves last_ alone, as paint() still has to compare with it. What now_ holds here is the list of
// two frames ago, swapped in by paint().
void PaintList::begin(int width, int height) {
    width_ = width;
    height_ = height;
    clip_ = {0, 0, width, height};
    clipped_ = false;
    hidden_ = false;
    now_.clear();
    now_vertices_.clear();
}

// Uses the same widened bounds and clip as add(), so nothing is refused here that add() would have
// kept.
bool PaintList::may_touch(float left, float top, float right, float bottom) const {
    if (hidden_) return false;
    const SDL_Rect r = around(left, top, right, bottom);
    return SDL_HasIntersection(&r, &clip_) == SDL_TRUE;
}

// Replaces the clip rather than narrowing the one before: a caller that nests clips must intersect
// them itself.
void PaintList::set_clip(const SDL_Rect* clip) {
    clipped_ = clip != nullptr;
    clip_ = clip ? meet(*clip, {0, 0, width_, height_}) : SDL_Rect{0, 0, width_, height_};
}

void PaintList::add(Paint p) {
    p.clip = clip_;
    p.bounds = meet(p.bounds, clip_);
    if (empty(p.bounds)) {
        now_vertices_.resize(p.first);
        return;
    }
    now_.push_back(p);
}

void PaintList::fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode mode) {
    // Phrased as a negated test so that a NaN size is refused along with zero and negative ones.
    if (hidden_ || !(rect.w > 0 && rect.h > 0)) return;
    Paint p{Kind::Fill, mode, colour};
    p.dst = rect;
    p.bounds = around(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
    p.exact = true;
    add(p);
}

// The texture is not owned and is used when paint() runs, so it must live until then. Afterwards
// only its serial is compared: new pixels under an old serial do not count as a change.
void PaintList::copy(SDL_Texture* texture, std::uint64_t serial, const SDL_Rect& src, const SDL_FRect& dst,
                     SDL_Color mod, SDL_BlendMode mode) {
    if (hidden_ || !texture || !(dst.w > 0 && dst.h > 0)) return;
    Paint p{Kind::Copy, mode, mod, serial, texture, src, dst};
    p.bounds = around(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
    // At its own size a copy is a blit, pixel for pixel from wherever the clip starts it.
    p.exact = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
    add(p);
}

// The vertices are copied, so the caller's array may go once this returns. The entry holds an
// index, not a pointer, because the shared vector may move as it grows.
void PaintList::triangles(SDL_Texture* texture, std::uint64_t serial, const SDL_Vertex* v, int count,
                          SDL_BlendMode mode) {
    if (hidden_ || count < 3) return;
    Paint p{Kind::Triangles, mode, SDL_Color{255, 255, 255, 255}, serial, texture};
    p.first = static_cast<std::uint32_t>(now_vertices_.size());
    p.count = static_cast<std::uint32_t>(count);
    float left = v[0].position.x, right = left, top = v[0].position.y, bottom = top;
    for (int i = 0; i < count; ++i) {
        left = std::min(left, v[i].position.x), right = std::max(right, v[i].position.x);
        top = std::min(top, v[i].position.y), bottom = std::max(bottom, v[i].position.y);
        now_vertices_.push_back(v[i]);
    }
    p.bounds = around(left, top, right, bottom);
    add(p);
}

// Vertices are matched relative to each entry's own first, so triangles still match when something
// listed earlier shifted them along the array. Bounds and exact follow from the compared fields.
bool PaintList::same(const Paint& a, const std::vector<SDL_Vertex>& av, const Paint& b,
                     const std::vector<SDL_Vertex>& bv) {
    if (a.kind != b.kind || a.mode != b.mode || !same_colour(a.colour, b.colour) || a.serial != b.serial ||
        !same_rect(a.src, b.src) || !same_rect(a.dst, b.dst) || !same_rect(a.clip, b.clip) || a.count != b.count)
        return false;
    for (std::uint32_t i = 0; i < a.count; ++i)
        if (!same_vertex(av[a.first + i], bv[b.first + i])) return false;
    return true;
}

SDL_Rect PaintList::changed() const {
    SDL_Rect area{0, 0, 0, 0};
    if (now_.size() == last_.size()) {
        // With equal counts, entries are paired by position. Old and new bounds both join the
        // area: the place a thing left needs painting as much as the place it went.
        for (std::size_t i = 0; i < now_.size(); ++i)
            if (!same(now_[i], now_vertices_, last_[i], last_vertices_))
                area = join(join(area, now_[i].bounds), last_[i].bounds);
    } else {
        // Something came or went: what lies between the common start and the common end changed.
        std::size_t head = 0, tail = 0;
        const std::size_t shorter = std::min(now_.size(), last_.size());
        while (head < shorter && same(now_[head], now_vertices_, last_[head], last_vertices_)) ++head;
        // The tail may not reach into the head. From A A to A A A the head takes 2, so the tail
        // stays 0 and the third A is found; a tail of 2 would leave no range to look at.
        while (tail < shorter - head && same(now_[now_.size() - 1 - tail], now_vertices_,
                                             last_[last_.size() - 1 - tail], last_vertices_))
            ++tail;
        for (std::size_t i = head; i < now_.size() - tail; ++i) area = join(area, now_[i].bounds);
        for (std::size_t i = head; i < last_.size() - tail; ++i) area = join(area, last_[i].bounds);
    }
    if (empty(area)) return area;
    // A scaled copy or triangles the area only touches are painted whole.
    for (bool grew = true; grew;) {
        // Goes round again because a larger area may touch another such entry. It ends, since an
        // entry once contained stays contained and cannot grow the area twice.
        grew = false;
        for (const Paint& p : now_)
            if (!p.exact && SDL_HasIntersection(&p.bounds, &area) && !contains(area, p.bounds)) {
                area = join(area, p.bounds);
                grew = true;
            }
    }
    return meet(area, {0, 0, width_, height_});
}

namespace {

// A fill blended over a surface of bytes R, G, B, A, as SDL's software renderer blends it: the
// rectangle snapped as it snaps one, the colour premultiplied, each channel kept by 255 - alpha.
void blend_fill(SDL_Surface* s, const SDL_FRect& dst, SDL_Color c, const SDL_Rect& clip) {
    // Truncated towards zero and at least one pixel: x = 10.7 with a width of 0.4 fills column 10.
    const SDL_Rect snapped{static_cast<int>(dst.x), static_cast<int>(dst.y), std::max(static_cast<int>(dst.w), 1),
                           std::max(static_cast<int>(dst.h), 1)};
    const SDL_Rect r = meet(meet(snapped, clip), {0, 0, s->w, s->h});
    if (empty(r)) return;
    const unsigned a = c.a, keep = 255 - a;
    // With red 200 at alpha 128 this adds 100; over a red of 50 the kept part is 127 * 50 / 255 =
    // 24, giving 124. The two parts never pass 255 together, so narrowing to a byte loses nothing.
    const unsigned add[4] = {c.r * a / 255, c.g * a / 255, c.b * a / 255, a};
    // Four pixels at a time: keep * v / 255 is exactly (x + 1 + (x >> 8)) >> 8 for x = keep * v,
    // which never passes 65,025, so sixteen lanes of 16 bits hold it.
    using Bytes = unsigned char __attribute__((vector_size(16)));
    using Wide = unsigned short __attribute__((vector_size(32)));
    Wide plus;
    for (int i = 0; i < 16; ++i) plus[i] = static_cast<unsigned short>(add[i % 4]);
    const auto times = static_cast<unsigned short>(keep);
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* px = static_cast<unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
                   static_cast<std::ptrdiff_t>(r.x) * 4;
        const int bytes = r.w * 4;
        int i = 0;
        for (; i + 16 <= bytes; i += 16) {
            Bytes in;
            std::memcpy(&in, px + i, sizeof in);
            const Wide x = __builtin_convertvector(in, Wide) * times;
            const Wide out = ((x + 1 + (x >> 8)) >> 8) + plus;
            const Bytes narrow = __builtin_convertvector(out, Bytes);
            std::memcpy(px + i, &narrow, sizeof narrow);
        }
        // The last one to three pixels of a row. Here i is a multiple of 16, so i % 4 still names
        // the channel.
        for (; i < bytes; ++i) px[i] = static_cast<unsigned char>(keep * px[i] / 255 + add[i % 4]);
    }
}

}  // namespace

void PaintList::issue(SDL_Renderer* sdl, SDL_Surface* screen, const Paint& p, const SDL_Rect& clip) const {
    switch (p.kind) {
        case Kind::Fill:
            if (screen && p.mode == SDL_BLENDMODE_BLEND && p.colour.a < 255) {
                // What is queued lands first.
                SDL_RenderFlush(sdl);
                // Writes straight to the surface, where the renderer's clip has no effect, so the
                // clip is passed along.
                blend_fill(screen, p.dst, p.colour, clip);
                break;
            }
            SDL_SetRenderDrawColor(sdl, p.colour.r, p.colour.g, p.colour.b, p.colour.a);
            SDL_SetRenderDrawBlendMode(sdl, p.mode);
            SDL_RenderFillRectF(sdl, &p.dst);
            break;
        case Kind::Copy:
            SDL_SetTextureColorMod(p.texture, p.colour.r, p.colour.g, p.colour.b);
            SDL_SetTextureAlphaMod(p.texture, p.colour.a);
            SDL_SetTextureBlendMode(p.texture, p.mode);
            SDL_RenderCopyF(sdl, p.texture, &p.src, &p.dst);
            break;
        case Kind::Triangles:
            if (p.texture) {
                // A texture keeps its modulation between calls, so without this an earlier tinted
                // copy would colour the triangles.
                SDL_SetTextureColorMod(p.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(p.texture, 255);
                SDL_SetTextureBlendMode(p.texture, p.mode);
            } else {
                SDL_SetRenderDrawBlendMode(sdl, p.mode);
            }
            // Reads now_vertices_, so paint() must not swap the lists before the last entry is
            // issued.
            SDL_RenderGeometry(sdl, p.texture, now_vertices_.data() + p.first, static_cast<int>(p.count), nullptr, 0);
            break;
    }
}

SDL_Rect PaintList::paint(SDL_Renderer* sdl, SDL_Surface* screen, bool whole) {
    // Direct blending needs bytes in R, G, B, A order and pixels reachable without a lock;
    // otherwise all fills go through the renderer.
    if (screen && (screen->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(screen))) screen = nullptr;
    const bool resized = width_ != last_width_ || height_ != last_height_;
    const SDL_Rect area = whole || resized ? SDL_Rect{0, 0, width_, height_} : changed();
    if (!empty(area)) {
        // A negative size equals no real clip, so the first entry painted always sets its own.
        SDL_Rect set{0, 0, -1, -1};
        // Unchanged entries within the area are painted too, as they may lie under or over the
        // change. Nothing clears the area first, so a frame has to list its own background.
        for (const Paint& p : now_) {
            const SDL_Rect clip = meet(p.clip, area);
            if (empty(clip) || !SDL_HasIntersection(&p.bounds, &clip)) continue;
            if (!same_rect(clip, set)) {
                SDL_RenderSetClipRect(sdl, &clip);
                set = clip;
            }
            issue(sdl, screen, p, clip);
        }
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }
    // Done even when nothing was painted. The older buffers come back as now_ and keep their
    // memory for the next frame.
    std::swap(now_, last_);
    std::swap(now_vertices_, last_vertices_);
    last_width_ = width_;
    last_height_ = height_;
    return area;
}

}  // namespace engine
