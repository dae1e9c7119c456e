/*
 * Draws shapes and text as ink into a greyscale buffer and renders that buffer as a page from a
 * scanner. Callers pass design units; the drawing methods scale them to pixels, and strokes, fills
 * and glyphs meet in `plot`, which clips and keeps the stronger ink, while `erase_circle` writes
 * the buffer directly. A dry canvas has an empty buffer, so whatever would touch pixels returns
 * early and the text methods only measure. `scan` comes last: it reads the finished ink without
 * changing it and takes its noise from the seed, so equal ink and arguments give equal bytes.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Mixes three numbers into 32 well-spread bits. Unsigned arithmetic wraps, so the result is the
// same on each run, which keeps a scanned sheet reproducible.
inline std::uint32_t hash3(std::uint32_t x, std::uint32_t y, std::uint32_t s) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ s * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    h *= 0xc2b2ae35u;
    h ^= h >> 15;
    return h;
}

}  // namespace

// The buffer's size is computed from `width_` and `height_`, so those must stay declared before
// `ink_` in the class. Scale 0.5 turns the default page into 620 x 877 pixels.
Canvas::Canvas(double scale, int design_height, bool dry)
    : scale_(scale),
      dry_(dry),
      width_(static_cast<int>(std::lround(kDesignWidth * scale))),
      height_(static_cast<int>(std::lround(design_height * scale))),
      ink_(dry ? 0 : static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

int Canvas::px(double v) const { return static_cast<int>(std::lround(v * scale_)); }

// Pixels outside the page are dropped here, so callers may pass shapes that hang over the edge.
// The stronger ink wins instead of adding up, so crossing strokes leave no dark spot and drawing
// order does not matter. Half coverage with ink 235 gives 118; ink 0 changes nothing.
void Canvas::plot(int x, int y, double coverage, std::uint8_t ink) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    auto v = static_cast<std::uint8_t>(std::lround(std::min(coverage, 1.0) * ink));
    auto& dst = ink_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    dst = std::max(dst, v);
}

void Canvas::line(Point a, Point b, double thickness, std::uint8_t ink) {
    if (dry_) return;
    // Coverage from the distance to the segment: anti-aliased, with round caps.
    double ax = a.x * scale_, ay = a.y * scale_, bx = b.x * scale_, by = b.y * scale_;
    // Half the stroke width in pixels, held at 0.5 or more so that thin lines survive small
    // scales: thickness 2 at scale 0.25 would give 0.25 and becomes 0.5.
    double half = std::max(0.5, thickness * scale_ / 2);
    // The box reaches one pixel past the stroke because coverage fades out half a pixel beyond
    // `half`. It is then cut to the page, so far-off strokes cost little.
    int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half - 1));
    int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half + 1));
    int y0 = static_cast<int>(std::floor(std::min(ay, by) - half - 1));
    int y1 = static_cast<int>(std::ceil(std::max(ay, by) + half + 1));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    double dx = bx - ax, dy = by - ay;
    double len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double px_ = x + 0.5 - ax, py_ = y + 0.5 - ay;
            // Position of the nearest point along the segment, 0 at `a` and 1 at `b`. The clamp is
            // what makes the caps round; a segment of no length takes 0 and leaves a dot.
            double t = len2 > 0 ? std::clamp((px_ * dx + py_ * dy) / len2, 0.0, 1.0) : 0.0;
            double ex = px_ - t * dx, ey = py_ - t * dy;
            double d = std::sqrt(ex * ex + ey * ey);
            // The edge fades over one pixel: with `half` at 1, a pixel centre 0.5 away gets full
            // coverage, one at 1.0 gets half, and one at 1.5 gets none.
            plot(x, y, half + 0.5 - d, ink);
        }
    }
}

// Dash and gap are equally long, and the last dash is cut at the end point: length 50 with dash 20
// draws 0 to 20 and 40 to 50. `dash` must be above zero, or the loop does not advance.
void Canvas::dashed_line(Point a, Point b, double thickness, double dash, std::uint8_t ink) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    for (double s = 0; s < len; s += 2 * dash) {
        double e = std::min(len, s + dash);
        line({a.x + dx * s / len, a.y + dy * s / len}, {a.x + dx * e / len, a.y + dy * e / len}, thickness, ink);
    }
}

void Canvas::polyline(const std::vector<Point>& pts, double thickness, bool closed, std::uint8_t ink) {
    for (std::size_t i = 1; i < pts.size(); ++i) line(pts[i - 1], pts[i], thickness, ink);
    // Two points are left open, since closing them would only draw the same segment again.
    if (closed && pts.size() > 2) line(pts.back(), pts.front(), thickness, ink);
}

void Canvas::arrow(Point a, Point b, double thickness, std::uint8_t ink) {
    line(a, b, thickness, ink);
    double ang = std::atan2(b.y - a.y, b.x - a.x);
    // The head's strokes are 14 design units long whatever the arrow's length, and lean 0.45
    // radians, about 26 degrees, to either side of the shaft.
    double head = 14;
    for (double side : {0.45, -0.45}) {
        Point p{b.x - head * std::cos(ang + side), b.y - head * std::sin(ang + side)};
        line(b, p, thickness, ink);
    }
}

void Canvas::rect(double x, double y, double w, double h, double thickness, std::uint8_t ink) {
    polyline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, thickness, true, ink);
}

void Canvas::fill_rect(double x, double y, double w, double h, std::uint8_t ink) {
    if (dry_) return;
    // The edges are rounded first and the far one is left out, so rectangles that share an edge
    // coordinate neither overlap nor leave a gap.
    int x0 = std::max(0, px(x)), y0 = std::max(0, px(y));
    int x1 = std::min(width_, px(x + w)), y1 = std::min(height_, px(y + h));
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) plot(xx, yy, 1.0, ink);
}

void Canvas::circle(Point c, double r, double thickness, std::uint8_t ink) {
    std::vector<Point> pts;
    // Above a radius of 72 pixels the number of sides grows with the circle, which keeps each side
    // near 19 pixels long; smaller circles get 24 sides.
    int n = std::max(24, static_cast<int>(r * scale_ / 3));
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    polyline(pts, thickness, true, ink);
}

void Canvas::fill_circle(Point c, double r, std::uint8_t ink) {
    if (dry_) return;
    double cx = c.x * scale_, cy = c.y * scale_, rr = r * scale_;
    // The casts cut towards zero, which shortens the box only at negative coordinates, and `plot`
    // drops those anyway.
    for (int y = static_cast<int>(cy - rr - 1); y <= static_cast<int>(cy + rr + 1); ++y)
        for (int x = static_cast<int>(cx - rr - 1); x <= static_cast<int>(cx + rr + 1); ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            plot(x, y, rr + 0.5 - d, ink);
        }
}

// Writes zeros itself because `plot` can only raise a pixel's ink. Order counts: draw the line,
// erase the disc, then draw the mark's outline, since later strokes put ink back.
void Canvas::erase_circle(Point c, double r) {
    if (dry_) return;
    double cx = c.x * scale_, cy = c.y * scale_, rr = r * scale_;
    for (int y = static_cast<int>(cy - rr - 1); y <= static_cast<int>(cy + rr + 1); ++y)
        for (int x = static_cast<int>(cx - rr - 1); x <= static_cast<int>(cx + rr + 1); ++x) {
            // This method bypasses `plot` and so needs its own bounds test before indexing.
            if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= rr)
                ink_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = 0;
        }
}

double Canvas::text(TextRenderer& tr, double x, double y, std::string_view s, FontStyle style, double size,
                    std::uint8_t ink) {
    if (dry_) return text_width(tr, s, style, size);
    // Glyphs are rendered at a whole pixel size of at least 6. Size 10 at scale 0.25 would round
    // to 3 and is raised to 6, so at small scales text takes more design units than its nominal
    // size suggests.
    int size_px = std::max(6, static_cast<int>(std::lround(size * scale_)));
    TextMask m = tr.render(s, style, size_px);
    int ox = px(x), oy = px(y);
    for (int yy = 0; yy < m.height; ++yy)
        for (int xx = 0; xx < m.width; ++xx) {
            std::uint8_t a = m.alpha[static_cast<std::size_t>(yy) * static_cast<std::size_t>(m.width) + static_cast<std::size_t>(xx)];
            if (a) plot(ox + xx, oy + yy, a / 255.0, ink);
        }
    return m.width / scale_;
}

double Canvas::text_centered(TextRenderer& tr, double cx, double y, std::string_view s, FontStyle style,
                             double size, std::uint8_t ink) {
    double w = text_width(tr, s, style, size);
    return text(tr, cx - w / 2, y, s, style, size, ink);
}

double Canvas::text_right(TextRenderer& tr, double right, double y, std::string_view s, FontStyle style,
                          double size, std::uint8_t ink) {
    double w = text_width(tr, s, style, size);
    return text(tr, right - w, y, s, style, size, ink);
}

// Rounds the size exactly as `text` does before measuring, then converts back to design units. The
// two must stay in step, or centred and right-aligned text would be placed by a width it does not
// have.
double Canvas::text_width(TextRenderer& tr, std::string_view s, FontStyle style, double size) const {
    int size_px = std::max(6, static_cast<int>(std::lround(size * scale_)));
    return tr.width(s, style, size_px) / scale_;
}

double Canvas::line_height(TextRenderer& tr, FontStyle style, double size) const {
    int size_px = std::max(6, static_cast<int>(std::lround(size * scale_)));
    return tr.line_height(style, size_px) / scale_;
}

double Canvas::ascent(TextRenderer& tr, FontStyle style, double size) const {
    int size_px = std::max(6, static_cast<int>(std::lround(size * scale_)));
    return tr.ascent(style, size_px) / scale_;
}

std::vector<std::string> Canvas::wrap(TextRenderer& tr, std::string_view s, FontStyle style, double size,
                                      double max_width) const {
    int size_px = std::max(6, static_cast<int>(std::lround(size * scale_)));
    // The limit is cut down to whole pixels, so the renderer is not given more room than
    // `max_width` allows.
    return tr.wrap(s, style, size_px, static_cast<int>(max_width * scale_));
}

// Can only shorten the page, and leaves at least one pixel row. Rows are stored top to bottom and
// the width is unchanged, so dropping the buffer's tail removes just the lower rows.
void Canvas::crop(double design_height) {
    int h = std::clamp(px(design_height), 1, height_);
    height_ = h;
    if (!dry_) ink_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

// Call this on a canvas that has pixels: the loops run over the full width and height, which a dry
// canvas reports without holding any ink.
std::vector<std::uint8_t> Canvas::scan(std::uint64_t seed, double tilt_degrees, Point shift) const {
    // Folds both halves of the seed together, so that seeds differing only in the upper half still
    // give different sheets.
    const auto s32 = static_cast<std::uint32_t>(seed ^ (seed >> 32));
    const std::size_t w = static_cast<std::size_t>(width_);
    std::vector<std::uint8_t> out(w * static_cast<std::size_t>(height_));

    // Paper tone of this sheet, and a coarse grid of slow brightness changes across it.
    const float tone = 242.0f + static_cast<float>(hash3(1, 2, s32) % 8);
    const int cell = std::max(8, static_cast<int>(96 * scale_));
    // Two extra columns and rows leave a right and a lower neighbour for the last cell: width 1240
    // with cells of 96 gives 14 columns, and the last cell used, number 12, reads column 13.
    const int gw = width_ / cell + 2, gh = height_ / cell + 2;
    std::vector<float> grid(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh));
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx)
            grid[static_cast<std::size_t>(gy) * gw + gx] = static_cast<float>(
                (hash3(static_cast<std::uint32_t>(gx), static_cast<std::uint32_t>(gy), s32 + 7) % 1000) / 1000.0 * 6.0 - 3.0);
    // The scanner lid leaves one edge a little darker.
    const bool shade_left = hash3(5, 6, s32) & 1;
    const float shade_width = static_cast<float>(44 * scale_);

    const double th = tilt_degrees * kPi / 180.0;
    const double c = std::cos(th), sn = std::sin(th);
    const double cx = width_ / 2.0 + shift.x * scale_, cy = height_ / 2.0 + shift.y * scale_;
    const std::uint8_t* ink = ink_.data();
    std::vector<float> row_base(w);

    for (int y = 0; y < height_; ++y) {
        // What the bare paper looks like along this row: tone, slow changes, the shaded edge.
        const int gy = y / cell;
        const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
        for (int gx = 0, x = 0; x < width_; ++gx) {
            // Along one cell of the grid the tone changes linearly.
            const std::size_t g0 = static_cast<std::size_t>(gy) * gw + gx;
            // Blends the grid's corner values down to this row first; the inner loop then only
            // adds `step` for each pixel instead of interpolating anew.
            const float left = grid[g0] * (1 - fy) + grid[g0 + gw] * fy;
            const float right = grid[g0 + 1] * (1 - fy) + grid[g0 + gw + 1] * fy;
            const float step = (right - left) / static_cast<float>(cell);
            float slow = left;
            for (int k = 0; k < cell && x < width_; ++k, ++x, slow += step) {
                const float edge = static_cast<float>(shade_left ? x : width_ - 1 - x);
                const float shade = edge < shade_width ? (1 - edge / shade_width) * 14.0f : 0.0f;
                row_base[static_cast<std::size_t>(x)] = tone + slow - shade;
            }
        }
        // Ink: each output pixel samples the unrotated page at the point that the tilt moves here.
        const double dy = y + 0.5 - cy;
        // Source position for the row's first pixel, found by turning backwards about the centre.
        // The half pixels convert between pixel centres and indices: without tilt or shift `sx`
        // starts at 0 and `sy` equals `y`, so the ink is copied unblurred.
        double sx = c * (0.5 - cx) + sn * dy + width_ / 2.0 - 0.5;
        double sy = -sn * (0.5 - cx) + c * dy + height_ / 2.0 - 0.5;
        std::uint8_t* o = &out[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < width_; ++x, sx += c, sy -= sn) {
            float a = 0;
            // Truncation is the floor here: samples left of or above the sheet are skipped first.
            if (sx >= 0 && sy >= 0) {
                const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
                // Blending needs the right and lower neighbours, so samples in the last column or
                // row count as bare paper.
                if (ix + 1 < width_ && iy + 1 < height_) {
                    const std::uint8_t* p = ink + static_cast<std::size_t>(iy) * w + static_cast<std::size_t>(ix);
                    const int v00 = p[0], v01 = p[1], v10 = p[w], v11 = p[w + 1];
                    if (v00 | v01 | v10 | v11) {
                        const float fx = static_cast<float>(sx - ix), fyy = static_cast<float>(sy - iy);
                        a = ((v00 * (1 - fx) + v01 * fx) * (1 - fyy) + (v10 * (1 - fx) + v11 * fx) * fyy) * (1.0f / 255.0f);
                    }
                }
            }
            // One hash for each pixel serves three effects from separate bits: the lowest four
            // give the grain, bits 8 to 23 the dust, and bits 24 to 27 the ink's strength.
            std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u ^ s32;
            h ^= h >> 15;
            h *= 0x2C1B3C6Du;
            h ^= h >> 12;
            // Fine grain, kept low: a scanner's noise, not a photograph's.
            const float grain = static_cast<float>((h & 3) + ((h >> 2) & 3)) * 0.5f - 1.5f;
            // A rare dark speck of dust.
            const float speck = ((h >> 8) & 0xFFFF) == 0x5A5A ? 80.0f : 0.0f;
            const float paper = row_base[static_cast<std::size_t>(x)] + grain - speck;
            // Ink covers between 0.88 and about 0.97 of the paper at full strength, so solid areas
            // look slightly uneven.
            const float ink_strength = a * (0.88f + static_cast<float>((h >> 24) & 15) * (1.0f / 160.0f));
            // Blends from paper towards grey 34 rather than 0, so that even full ink does not come
            // out pure black.
            const float v = paper * (1 - ink_strength) + 34.0f * ink_strength;
            o[x] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
    }
    return out;
}

}  // namespace demo
