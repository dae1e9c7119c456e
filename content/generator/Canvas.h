#pragma once
// A page being drawn: an ink layer (0 = bare paper, 255 = full ink) in pixels, addressed in
// design units of an A4 page 1240 wide so that one layout serves every output size. `scan`
// turns the ink into what a greyscale scanner would have delivered: paper tone, grain, a
// darker edge, a slight tilt.
#include <cstdint>
#include <string_view>
#include <vector>

#include "TextRenderer.h"

namespace demo {

struct Point {
    double x = 0;
    double y = 0;
};

constexpr int kDesignWidth = 1240;
constexpr int kDesignHeight = 1754;
constexpr std::uint8_t kInk = 235;

class Canvas {
public:
    // scale 1: 1240 x `design_height` pixels. A dry canvas has no pixels: drawing on it only
    // measures, which is how a layout finds out how tall a page would be.
    explicit Canvas(double scale, int design_height = kDesignHeight, bool dry = false);

    bool dry() const { return dry_; }

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    std::uint8_t ink_at(int x, int y) const { return ink_[static_cast<std::size_t>(y) * width_ + x]; }

    void line(Point a, Point b, double thickness, std::uint8_t ink = kInk);
    void dashed_line(Point a, Point b, double thickness, double dash, std::uint8_t ink = kInk);
    void polyline(const std::vector<Point>& pts, double thickness, bool closed = false, std::uint8_t ink = kInk);
    void arrow(Point a, Point b, double thickness, std::uint8_t ink = kInk);
    void rect(double x, double y, double w, double h, double thickness, std::uint8_t ink = kInk);
    void fill_rect(double x, double y, double w, double h, std::uint8_t ink);
    void circle(Point c, double r, double thickness, std::uint8_t ink = kInk);
    void fill_circle(Point c, double r, std::uint8_t ink);
    // Takes the ink off a disc, so that a hollow mark can sit on a line.
    void erase_circle(Point c, double r);

    // Text with its top-left corner at (x, y); sizes in design units. Returns the advance width.
    double text(TextRenderer& tr, double x, double y, std::string_view s, FontStyle style, double size,
                std::uint8_t ink = kInk);
    double text_centered(TextRenderer& tr, double cx, double y, std::string_view s, FontStyle style, double size,
                         std::uint8_t ink = kInk);
    double text_right(TextRenderer& tr, double right, double y, std::string_view s, FontStyle style, double size,
                      std::uint8_t ink = kInk);
    double text_width(TextRenderer& tr, std::string_view s, FontStyle style, double size) const;
    double line_height(TextRenderer& tr, FontStyle style, double size) const;
    double ascent(TextRenderer& tr, FontStyle style, double size) const;
    std::vector<std::string> wrap(TextRenderer& tr, std::string_view s, FontStyle style, double size,
                                  double max_width) const;

    // Cuts the page to its first `design_height` units (a card cut from a longer sheet).
    void crop(double design_height);

    // The scanned page: one grey byte a pixel, rows top to bottom. The tilt turns the sheet
    // about its centre; the shift moves it by that many design units.
    std::vector<std::uint8_t> scan(std::uint64_t seed, double tilt_degrees, Point shift = {}) const;

private:
    int px(double v) const;
    void plot(int x, int y, double coverage, std::uint8_t ink);

    double scale_;
    bool dry_;
    int width_;
    int height_;
    std::vector<std::uint8_t> ink_;
};

}  // namespace demo
