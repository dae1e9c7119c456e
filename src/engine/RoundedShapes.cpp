#include "engine/RoundedShapes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/PaintList.h"

namespace engine {

namespace {

// Vertices beyond this many pixels from the origin are left to the geometry path.
constexpr float kFarthest = 1 << 20;
// The surface a shape is rasterised on once, at most (pixels).
constexpr long kLargestMask = 4096L * 4096L;

// The longest run of true in `full`: [from, to).
void longest_run(const std::vector<bool>& full, int& from, int& to) {
    from = to = 0;
    for (int i = 0, n = static_cast<int>(full.size()); i < n;) {
        if (!full[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && full[j]) ++j;
        if (j - i > to - from) from = i, to = j;
        i = j;
    }
}

}  // namespace

std::size_t RoundedShapes::KeyHash::operator()(const std::vector<int>& k) const {
    std::size_t h = 1469598103934665603ull;
    for (int v : k) h = (h ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
    return h;
}

RoundedShapes::RoundedShapes(std::size_t max_shapes, std::size_t max_bytes)
    : max_shapes_(max_shapes), max_bytes_(max_bytes) {}

RoundedShapes::~RoundedShapes() { clear(); }

void RoundedShapes::set_bounds(std::size_t max_shapes, std::size_t max_bytes) {
    max_shapes_ = max_shapes;
    max_bytes_ = max_bytes;
    while (!lru_.empty() && (lru_.size() > max_shapes_ || bytes_ > max_bytes_)) drop(std::prev(lru_.end()));
}

void RoundedShapes::clear() {
    for (Shape& s : lru_)
        if (s.edges) SDL_DestroyTexture(s.edges);
    end_frame();
    lru_.clear();
    index_.clear();
    bytes_ = 0;
}

void RoundedShapes::end_frame() {
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
}

void RoundedShapes::drop(std::list<Shape>::iterator it) {
    // The frame being listed may still paint it.
    if (it->edges) retired_.push_back(it->edges);
    bytes_ -= it->bytes;
    index_.erase(it->key);
    lru_.erase(it);
}

// Rasterises a shape once; false when it cannot be kept. `p`: the snapped vertices relative to
// the top-left of the w x h box around them.
struct ShapeMaker {
    static bool make(SDL_Renderer* sdl, std::uint32_t blend_format, const std::vector<SDL_Point>& p, SDL_Color c, int w,
                     int h, RoundedShapes::Shape& out) {
        if (c.a == 255 && star_fan(p)) return make_corners(sdl, blend_format, p, c, w, h, out);
        return make_whole(sdl, blend_format, p, c, w, h, out);
    }

    // Triangles that all start at one point and go once round it, each turning the same way:
    // a rounded rectangle's fan, which covers the polygon of its ring once.
    static bool star_fan(const std::vector<SDL_Point>& p) {
        const std::size_t n = p.size() / 3;
        if (n < 3) return false;
        int turn = 0;
        double angle = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const SDL_Point &o = p[3 * i], &a = p[3 * i + 1], &b = p[3 * i + 2];
            if (o.x != p[0].x || o.y != p[0].y) return false;
            const SDL_Point& next = p[3 * ((i + 1) % n) + 1];
            if (b.x != next.x || b.y != next.y) return false;
            const long ax = a.x - o.x, ay = a.y - o.y, bx = b.x - o.x, by = b.y - o.y;
            const long cross = ax * by - ay * bx;
            if (cross == 0) {
                // A flat triangle covers nothing; one that doubles back is no fan.
                if (ax * bx + ay * by < 0) return false;
                continue;
            }
            const int t = cross > 0 ? 1 : -1;
            if (turn && t != turn) return false;
            turn = t;
            angle += std::atan2(static_cast<double>(cross), static_cast<double>(ax * bx + ay * by));
        }
        return turn != 0 && std::fabs(std::fabs(angle) - 2 * 3.14159265358979) < 1e-6;
    }

    // Such an opaque shape is fully covered between the ends of its straight sides: its ring
    // meets the box's edges only there, so a pixel between them has its centre inside, and the
    // fan covers each inside pixel once. Only the four
    // corners outside that cross are rasterised, by the same rasteriser, straight into their
    // packed places.
    static bool make_corners(SDL_Renderer* sdl, std::uint32_t blend_format, const std::vector<SDL_Point>& p,
                             SDL_Color c, int w, int h, RoundedShapes::Shape& out) {
        // The span of each side along the box's edge: [from, to] of the vertices lying on it.
        struct Span {
            int from = 1 << 30, to = -(1 << 30);
            void add(int v) { from = std::min(from, v), to = std::max(to, v); }
            bool real() const { return to > from; }
        } top, bottom, left, right;
        for (const SDL_Point& q : p) {
            if (q.y == 0) top.add(q.x);
            if (q.y == h) bottom.add(q.x);
            if (q.x == 0) left.add(q.y);
            if (q.x == w) right.add(q.y);
        }
        if (!top.real() || !bottom.real() || !left.real() || !right.real())
            return make_whole(sdl, blend_format, p, c, w, h, out);
        out.width = w;
        out.height = h;
        out.left = std::max(top.from, bottom.from);
        out.right = std::min(top.to, bottom.to);
        out.top = std::max(left.from, right.from);
        out.bottom = std::min(left.to, right.to);
        if (out.left >= out.right || out.top >= out.bottom) return make_whole(sdl, blend_format, p, c, w, h, out);
        const int cl = out.left, cr = w - out.right, ct = out.top, cb = h - out.bottom;
        const int tw = cl + cr, th = ct + cb;
        out.bytes = static_cast<std::size_t>(tw) * th * 4;
        if (tw <= 0 || th <= 0) return true;
        SDL_Surface* packed = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, blend_format);
        if (!packed) return false;
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(packed);
        bool drawn = r != nullptr;
        if (r) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            std::vector<SDL_Vertex> moved(p.size());
            // Each corner's place in the packed texture, and how far the shape moves to land there.
            const struct {
                SDL_Rect place;
                int dx, dy;
            } corners[4] = {{{0, 0, cl, ct}, 0, 0},
                            {{cl, 0, cr, ct}, cl - out.right, 0},
                            {{0, ct, cl, cb}, 0, ct - out.bottom},
                            {{cl, ct, cr, cb}, cl - out.right, ct - out.bottom}};
            for (const auto& k : corners) {
                if (k.place.w <= 0 || k.place.h <= 0) continue;
                for (std::size_t i = 0; i < p.size(); ++i)
                    moved[i] = SDL_Vertex{{static_cast<float>(p[i].x + k.dx), static_cast<float>(p[i].y + k.dy)}, c, {0, 0}};
                drawn = drawn && SDL_RenderSetClipRect(r, &k.place) == 0 &&
                        SDL_RenderGeometry(r, nullptr, moved.data(), static_cast<int>(moved.size()), nullptr, 0) == 0;
            }
            drawn = drawn && SDL_RenderFlush(r) == 0;
            SDL_DestroyRenderer(r);
        }
        if (drawn) drawn = upload(sdl, blend_format, packed->pixels, packed->pitch, tw, th, out);
        SDL_FreeSurface(packed);
        return drawn;
    }

    static bool upload(SDL_Renderer* sdl, std::uint32_t blend_format, const void* pixels, int pitch, int tw, int th,
                       RoundedShapes::Shape& out) {
        out.edges = SDL_CreateTexture(sdl, blend_format, SDL_TEXTUREACCESS_STATIC, tw, th);
        if (!out.edges || SDL_UpdateTexture(out.edges, nullptr, pixels, pitch) != 0 ||
            SDL_SetTextureBlendMode(out.edges, SDL_BLENDMODE_BLEND) != 0) {
            if (out.edges) SDL_DestroyTexture(out.edges);
            out.edges = nullptr;
            return false;
        }
        return true;
    }

    // Any shape: rasterised whole, its cross found by looking.
    static bool make_whole(SDL_Renderer* sdl, std::uint32_t blend_format, const std::vector<SDL_Point>& p, SDL_Color c,
                           int w, int h, RoundedShapes::Shape& out) {
        out.top = out.bottom = out.left = out.right = 0;
        // What the geometry path's blended triangles hold before they are blended: the colour where
        // covered, nothing elsewhere. Written unblended, by the same rasteriser.
        SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, blend_format);
        if (!mask) return false;
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(mask);
        if (!r) {
            SDL_FreeSurface(mask);
            return false;
        }
        std::vector<SDL_Vertex> local(p.size());
        for (std::size_t i = 0; i < p.size(); ++i)
            local[i] = SDL_Vertex{{static_cast<float>(p[i].x), static_cast<float>(p[i].y)}, c, {0, 0}};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        const bool drawn =
            SDL_RenderGeometry(r, nullptr, local.data(), static_cast<int>(local.size()), nullptr, 0) == 0 &&
            SDL_RenderFlush(r) == 0;
        SDL_DestroyRenderer(r);
        if (!drawn) {
            SDL_FreeSurface(mask);
            return false;
        }

        auto at = [&](int x, int y) {
            return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(mask->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * mask->pitch)[x];
        };
        out.width = w;
        out.height = h;
        if (c.a == 255) {
            // Only an opaque cross can be a plain fill: a blended fill rounds otherwise than a copy.
            std::vector<bool> full_row(static_cast<std::size_t>(h), true), full_col(static_cast<std::size_t>(w), true);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (at(x, y) == 0) full_row[y] = false, full_col[x] = false;
            longest_run(full_row, out.top, out.bottom);
            longest_run(full_col, out.left, out.right);
        }

        // The corners, packed: every row outside [top, bottom), every column outside [left, right).
        const int tw = w - (out.right - out.left), th = h - (out.bottom - out.top);
        out.bytes = static_cast<std::size_t>(tw) * th * 4;
        if (tw > 0 && th > 0) {
            std::vector<std::uint32_t> edges(static_cast<std::size_t>(tw) * th);
            for (int y = 0, ty = 0; y < h; ++y) {
                if (y >= out.top && y < out.bottom) continue;
                for (int x = 0, tx = 0; x < w; ++x)
                    if (x < out.left || x >= out.right) edges[static_cast<std::size_t>(ty) * tw + tx++] = at(x, y);
                ++ty;
            }
            if (!upload(sdl, blend_format, edges.data(), tw * 4, tw, th, out)) {
                SDL_FreeSurface(mask);
                return false;
            }
        }
        SDL_FreeSurface(mask);
        return true;
    }
};

bool RoundedShapes::draw(SDL_Renderer* sdl, PaintList& out, std::uint32_t blend_format, const SDL_Vertex* v,
                         int count) {
    if (count < 3 || count % 3 != 0) return false;
    const SDL_Color c = v[0].color;
    // Snapped as the software renderer snaps them: towards zero, to whole pixels.
    std::vector<SDL_Point> p(static_cast<std::size_t>(count));
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < count; ++i) {
        const SDL_Color& ci = v[i].color;
        if (ci.r != c.r || ci.g != c.g || ci.b != c.b || ci.a != c.a) return false;
        const float x = v[i].position.x, y = v[i].position.y;
        if (!(std::abs(x) < kFarthest && std::abs(y) < kFarthest)) return false;
        p[i] = {static_cast<int>(x), static_cast<int>(y)};
        if (i == 0 || p[i].x < left) left = p[i].x;
        if (i == 0 || p[i].y < top) top = p[i].y;
        if (i == 0 || p[i].x > right) right = p[i].x;
        if (i == 0 || p[i].y > bottom) bottom = p[i].y;
    }
    const int w = right - left, h = bottom - top;
    // Every triangle is flat: the geometry path draws nothing either.
    if (w == 0 || h == 0) return true;
    if (static_cast<long>(w) * h > kLargestMask) return false;
    if (c.a != 255) {
        // Triangles of both windings may overlap, and a translucent pixel covered twice is
        // blended twice: only the geometry path draws that.
        bool cw = false, ccw = false;
        for (int i = 0; i < count; i += 3) {
            const long area = static_cast<long>(p[i + 1].x - p[i].x) * (p[i + 2].y - p[i].y) -
                              static_cast<long>(p[i + 1].y - p[i].y) * (p[i + 2].x - p[i].x);
            cw = cw || area > 0;
            ccw = ccw || area < 0;
        }
        if (cw && ccw) return false;
    }

    std::vector<int> key;
    key.reserve(2 + 2 * static_cast<std::size_t>(count));
    key.push_back(static_cast<int>(blend_format));
    key.push_back(static_cast<int>((std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) |
                                   (std::uint32_t{c.b} << 8) | c.a));
    for (SDL_Point& q : p) {
        q.x -= left;
        q.y -= top;
        key.push_back(q.x);
        key.push_back(q.y);
    }

    std::list<Shape>::iterator it;
    if (auto found = index_.find(key); found != index_.end()) {
        it = found->second;
        lru_.splice(lru_.begin(), lru_, it);
    } else {
        Shape s;
        if (!ShapeMaker::make(sdl, blend_format, p, c, w, h, s)) return false;
        if (s.bytes > max_bytes_ / 4) {
            if (s.edges) SDL_DestroyTexture(s.edges);
            return false;
        }
        while (!lru_.empty() && (lru_.size() >= max_shapes_ || bytes_ + s.bytes > max_bytes_))
            drop(std::prev(lru_.end()));
        s.key = std::move(key);
        s.serial = new_texture_serial();
        bytes_ += s.bytes;
        lru_.push_front(std::move(s));
        it = lru_.begin();
        index_.emplace(it->key, it);
    }

    const Shape& s = *it;
    // The corners, blended from their texture.
    const int cl = s.left, cr = s.width - s.right, ct = s.top, cb = s.height - s.bottom;
    auto copy = [&](int sx, int sy, int dx, int dy, int cw, int ch) {
        if (!s.edges || cw <= 0 || ch <= 0) return;
        const SDL_Rect src{sx, sy, cw, ch};
        const SDL_FRect dst{static_cast<float>(left + dx), static_cast<float>(top + dy), static_cast<float>(cw),
                            static_cast<float>(ch)};
        out.copy(s.edges, s.serial, src, dst, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    };
    copy(0, 0, 0, 0, cl, ct);
    copy(cl, 0, s.right, 0, cr, ct);
    copy(0, ct, 0, s.bottom, cl, cb);
    copy(cl, ct, s.right, s.bottom, cr, cb);
    // The cross: a blend of full alpha stores the colour, as a plain fill does.
    SDL_Rect cross[3];
    int n = 0;
    if (s.bottom > s.top) cross[n++] = {left, top + s.top, s.width, s.bottom - s.top};
    if (s.right > s.left) {
        if (s.top > 0) cross[n++] = {left + s.left, top, s.right - s.left, s.top};
        if (s.height > s.bottom) cross[n++] = {left + s.left, top + s.bottom, s.right - s.left, s.height - s.bottom};
    }
    for (int i = 0; i < n; ++i)
        out.fill({static_cast<float>(cross[i].x), static_cast<float>(cross[i].y), static_cast<float>(cross[i].w),
                  static_cast<float>(cross[i].h)},
                 c, SDL_BLENDMODE_NONE);
    return true;
}

}  // namespace engine
