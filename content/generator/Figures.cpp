// The figures of questions and lessons, drawn with lines as a printed paper draws them.
#include <algorithm>
#include <cmath>
#include <string>

#include "Composer.h"

namespace demo {

namespace {

// Turns a Figure into strokes and text on a Canvas, with one drawing function per kind, chosen by
// draw_figure at the bottom. Each of them takes the left edge, top and width of a column, centres
// its drawing there and returns the height used. Nothing is kept between calls: the figure's
// values and labels are read by position, and their meaning depends on the kind. Small helpers for
// centred text, axes, arcs and gates are shared. Canvas y grows downwards, so code working in
// mathematical coordinates or angles flips the sign of y. Later strokes cover earlier ones, so
// drawing order matters in places.
constexpr double kPi = 3.14159265358979323846;
constexpr double kStroke = 2.6;
constexpr double kLabel = 24;

// Formats a number for axis labels. Values within 1e-9 of an integer print without decimals, so
// 3.0 gives "3"; others keep one decimal, so -1.3 gives "−1,3". Both paths use the typographic
// minus instead of the ASCII hyphen.
std::string number_text(double v) {
    if (std::fabs(v - std::round(v)) < 1e-9) {
        long n = std::lround(v);
        return n < 0 ? "−" + std::to_string(-n) : std::to_string(n);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    for (char& ch : s)
        if (ch == '.') ch = ',';  // Albanian decimal comma
    // The minus sign takes several bytes in UTF-8, so it cannot overwrite the hyphen in place as
    // the comma does; the string is rebuilt around it.
    if (!s.empty() && s[0] == '-') s = "−" + s.substr(1);
    return s;
}

// Centres text on a point both ways. The text call takes the top of the line, so half the line
// height is subtracted from the wanted middle.
double label_centred(Canvas& c, TextRenderer& tr, Point at, const std::string& s, FontStyle style = FontStyle::Italic,
                     double size = kLabel) {
    double h = c.line_height(tr, style, size);
    return c.text_centered(tr, at.x, at.y - h / 2, s, style, size);
}

// Axes with arrows through the origin of a plotting box; returns nothing, draws ticks every unit.
struct Plot {
    double x0, y0, w, h;        // box in design units
    double xmin, xmax, ymin, ymax;
    // Maps plot units to page units linearly, flipping y so that ymin lands on the bottom edge of
    // the box. With xmin -2, xmax 6 and w 460, x = 0 falls 115 units from the left edge. Both
    // ranges must be non-empty, because they are divisors.
    Point at(double x, double y) const {
        return {x0 + (x - xmin) / (xmax - xmin) * w, y0 + h - (y - ymin) / (ymax - ymin) * h};
    }
};

// Draws both axes through the mapped origin, so callers choose ranges that contain zero. A
// label_every of 0 gives ticks without numbers, 1 numbers each tick and 2 only the even ones.
void axes(Canvas& c, TextRenderer& tr, const Plot& p, int label_every) {
    Point o = p.at(0, 0);
    c.arrow({p.x0 - 10, o.y}, {p.x0 + p.w + 16, o.y}, 2.0);
    c.arrow({o.x, p.y0 + p.h + 10}, {o.x, p.y0 - 16}, 2.0);
    label_centred(c, tr, {p.x0 + p.w + 22, o.y + 22}, "x");
    label_centred(c, tr, {o.x - 20, p.y0 - 14}, "y");
    label_centred(c, tr, {o.x - 16, o.y + 20}, "O", FontStyle::Italic, 20);
    for (int i = static_cast<int>(std::ceil(p.xmin)); i <= static_cast<int>(std::floor(p.xmax)); ++i) {
        // Zero gets no tick or number, as the "O" already marks the origin.
        if (i == 0) continue;
        Point t = p.at(i, 0);
        c.line({t.x, t.y - 5}, {t.x, t.y + 5}, 1.6);
        // The test for a positive label_every comes first so that the remainder is never taken by
        // zero.
        if (label_every > 0 && i % label_every == 0) label_centred(c, tr, {t.x, t.y + 22}, number_text(i), FontStyle::Regular, 18);
    }
    for (int i = static_cast<int>(std::ceil(p.ymin)); i <= static_cast<int>(std::floor(p.ymax)); ++i) {
        if (i == 0) continue;
        Point t = p.at(0, i);
        c.line({t.x - 5, t.y}, {t.x + 5, t.y}, 1.6);
        if (label_every > 0 && i % label_every == 0) {
            std::string s = number_text(i);
            // The width is measured first so that numbers of different length all end 12 units
            // left of the axis.
            double w = c.text_width(tr, s, FontStyle::Regular, 18);
            c.text(tr, t.x - 12 - w, t.y - 11, s, FontStyle::Regular, 18);
        }
    }
}

// Plots y = ax² + bx + k from the first three values, which default to 1, 0 and 0. The window is
// built around the vertex and then widened to hold the origin.
double parabola(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    double a = f.values.size() > 0 ? f.values[0] : 1, b = f.values.size() > 1 ? f.values[1] : 0,
           k = f.values.size() > 2 ? f.values[2] : 0;
    // A zero leading coefficient would divide by zero in the vertex and root formulas, so it is
    // replaced by 1.
    if (a == 0) a = 1;
    double vx = -b / (2 * a), vy = a * vx * vx + b * vx + k;
    // At least 3.2 units are shown on each side of the vertex, rounded outwards to whole units.
    // For 1, -4, 3 the vertex is (2, -1), so x runs from -2 to 6 and y from -2 to 5.
    double xmin = std::floor(std::min(-1.0, vx - 3.2)), xmax = std::ceil(std::max(1.0, vx + 3.2));
    // The branch on the sign of a gives six units to the side where the curve opens and one unit
    // beyond the vertex.
    double ymin = std::floor(std::min(-1.0, a > 0 ? vy - 1 : vy - 6)), ymax = std::ceil(std::max(1.0, a > 0 ? vy + 6 : vy + 1));
    const double h = 330, w = std::min(width, 460.0);
    Plot p{x + (width - w) / 2, y + 20, w, h - 40, xmin, xmax, ymin, ymax};
    axes(c, tr, p, (xmax - xmin) > 10 ? 2 : 1);
    std::vector<Point> pts;
    // Ends the current stroke. A single leftover point is dropped, since it makes no line.
    auto flush = [&] {
        if (pts.size() > 1) c.polyline(pts, kStroke);
        pts.clear();
    };
    for (int i = 0; i <= 240; ++i) {
        double xx = xmin + (xmax - xmin) * i / 240.0;
        double yy = a * xx * xx + b * xx + k;
        // Leaving the window breaks the curve into separate strokes; otherwise a straight line
        // would join the points where it leaves and returns. The 0.2 slack lets the curve run just
        // up to the edge.
        if (yy < ymin - 0.2 || yy > ymax + 0.2) {
            flush();
            continue;
        }
        pts.push_back(p.at(xx, yy));
    }
    flush();
    double disc = b * b - 4 * a * k;
    // Real roots are marked with dots on the x axis. For 1, -4, 3 the discriminant is 4 and the
    // dots sit at 1 and 3; with a discriminant of 0 both fall on the same spot.
    if (disc >= 0) {
        for (double r : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)})
            if (r >= xmin && r <= xmax) c.fill_circle(p.at(r, 0), 5, kInk);
    }
    return h;
}

// Approximates an arc with 20 segments. Angles are in radians, counterclockwise from the positive
// x direction as seen on the page, hence the minus on the sine.
void angle_arc(Canvas& c, Point at, double from, double to, double r) {
    std::vector<Point> pts;
    for (int i = 0; i <= 20; ++i) {
        double t = from + (to - from) * i / 20.0;
        pts.push_back({at.x + r * std::cos(t), at.y - r * std::sin(t)});
    }
    c.polyline(pts, 1.8);
}

// The shape is fixed and does not follow the labels. Labels 0 to 2 name the corners, with A, B and
// C as defaults; labels 3 to 5 are the angle texts at A, B and C, and a missing or empty one
// leaves out its arc too.
double triangle(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 300;
    double cx = x + width / 2;
    Point A{cx - 230, y + h - 40}, B{cx + 230, y + h - 40}, C{cx - 60, y + 30};
    c.polyline({A, B, C}, kStroke, true);
    auto lab = [&](std::size_t i, const char* def) { return i < f.labels.size() ? f.labels[i] : std::string(def); };
    label_centred(c, tr, {A.x - 20, A.y + 14}, lab(0, "A"));
    label_centred(c, tr, {B.x + 20, B.y + 14}, lab(1, "B"));
    label_centred(c, tr, {C.x, C.y - 18}, lab(2, "C"));
    // Directions of the sides AC and BC seen from the base corners, with y differences reversed to
    // suit angle_arc. They come to about 53.5° and 141.6°, so the arc at B runs from 141.6° to
    // 180°.
    double angA = std::atan2(A.y - C.y, C.x - A.x), angB = std::atan2(B.y - C.y, C.x - B.x);
    if (f.labels.size() > 3 && !f.labels[3].empty()) {
        angle_arc(c, A, 0, angA, 46);
        c.text(tr, A.x + 56, A.y - 40, f.labels[3], FontStyle::Regular, 22);
    }
    if (f.labels.size() > 4 && !f.labels[4].empty()) {
        angle_arc(c, B, angB, kPi, 46);
        double w = c.text_width(tr, f.labels[4], FontStyle::Regular, 22);
        c.text(tr, B.x - 58 - w, B.y - 40, f.labels[4], FontStyle::Regular, 22);
    }
    if (f.labels.size() > 5 && !f.labels[5].empty()) {
        double a1 = std::atan2(C.y - A.y, A.x - C.x), a2 = std::atan2(C.y - B.y, B.x - C.x);
        // Both directions from C point downwards and are negative, about -126.5° and -38.4°.
        // Adding the same full turn to both changes neither the points nor the sweep of about 88°,
        // which is the inner angle.
        angle_arc(c, C, a1 + 2 * kPi, a2 + 2 * kPi, 34);
        label_centred(c, tr, {C.x + 4, C.y + 58}, f.labels[5], FontStyle::Regular, 22);
    }
    return h;
}

// The right angle is at C and the corner letters are fixed. Labels 0, 1 and 2 are the texts for
// the sides CA, CB and AB; a missing or empty one is left out.
double right_triangle(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 300;
    double cx = x + width / 2;
    Point C{cx - 200, y + h - 40}, A{cx - 200, y + 30}, B{cx + 200, y + h - 40};
    c.polyline({A, B, C}, kStroke, true);
    c.polyline({{C.x, C.y - 28}, {C.x + 28, C.y - 28}, {C.x + 28, C.y}}, 1.8);
    label_centred(c, tr, {A.x - 20, A.y - 6}, "A");
    label_centred(c, tr, {B.x + 22, B.y + 12}, "B");
    label_centred(c, tr, {C.x - 20, C.y + 14}, "C");
    auto lab = [&](std::size_t i) { return i < f.labels.size() ? f.labels[i] : std::string(); };
    if (!lab(0).empty()) {
        double w = c.text_width(tr, lab(0), FontStyle::Regular, 22);
        c.text(tr, C.x - 16 - w, (A.y + C.y) / 2 - 14, lab(0), FontStyle::Regular, 22);
    }
    if (!lab(1).empty()) label_centred(c, tr, {(C.x + B.x) / 2, C.y + 24}, lab(1), FontStyle::Regular, 22);
    if (!lab(2).empty()) c.text(tr, (A.x + B.x) / 2 + 14, (A.y + B.y) / 2 - 40, lab(2), FontStyle::Regular, 22);
    return h;
}

// The height of 280 leaves 25 units above and below the radius of 115. Label 0 replaces the
// default "r" on the radius.
double circle(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 280;
    Point o{x + width / 2, y + h / 2};
    c.circle(o, 115, kStroke);
    c.fill_circle(o, 4.5, kInk);
    c.line(o, {o.x + 115, o.y}, 2.0);
    label_centred(c, tr, {o.x - 8, o.y + 20}, "O");
    label_centred(c, tr, {o.x + 58, o.y - 18}, f.labels.empty() ? "r" : f.labels[0], FontStyle::Italic, 22);
    return h;
}

// Shows a ray on a number line. The values are, in order, first tick, last tick, starting point,
// direction and whether the start is included. Without values it runs from -3 to 6, with a hollow
// dot at 0 and the ray to the right.
double number_line(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 110;
    double first = f.values.size() > 0 ? f.values[0] : -3, last = f.values.size() > 1 ? f.values[1] : 6;
    double point = f.values.size() > 2 ? f.values[2] : 0, dir = f.values.size() > 3 ? f.values[3] : 1;
    bool filled = f.values.size() > 4 && f.values[4] != 0;
    double x0 = x + 60, x1 = x + width - 60, ly = y + 50;
    // Linear map from number to page x; the two ends must differ, as their difference is the
    // divisor. With a width of 660 the ticks from -3 to 6 span 540 units, 60 apart, so 2 lies 300
    // from the first tick.
    auto at = [&](double v) { return x0 + (v - first) / (last - first) * (x1 - x0); };
    c.arrow({x0 - 30, ly}, {x1 + 36, ly}, 2.0);
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        c.line({at(i), ly - 8}, {at(i), ly + 8}, 1.6);
        label_centred(c, tr, {at(i), ly + 30}, number_text(i), FontStyle::Regular, 19);
    }
    double px = at(point);
    double end = dir > 0 ? x1 + 20 : x0 - 20;
    c.line({px, ly - 3}, {end, ly - 3}, 6.0);
    if (filled) {
        c.fill_circle({px, ly - 3}, 9, kInk);
    } else {
        // Clears the ray, axis and tick under the open dot before its ring is drawn; in the other
        // order the erasing would wipe out the ring, which is smaller.
        c.erase_circle({px, ly - 3}, 10);
        c.circle({px, ly - 3}, 8.5, 3.0);
    }
    return h;
}

void box_text(Canvas& c, TextRenderer& tr, double cx, double cy, const std::string& s, double size = 22,
              FontStyle style = FontStyle::Regular) {
    double lh = c.line_height(tr, style, size);
    c.text_centered(tr, cx, cy - lh / 2, s, style, size);
}

// Stacks the labels as boxes from top to bottom. A leading '?' makes a decision, and text after
// '|' in it becomes a side box on the "Jo" branch. The shape of the others follows their wording.
double flowchart(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double bw = 330, bh = 62, gap = 34;
    // The main line sits 60 units left of centre to make room for side boxes.
    double cx = x + width / 2 - 60;
    double cy = y + 10 + bh / 2;
    // Negative values of prev_bottom and side_x mean that there is no box above yet and no branch
    // waiting to rejoin.
    double prev_bottom = -1;
    // A "Jo" branch joins the main line again above the box after the one under the decision.
    double side_x = -1, side_bottom = 0;
    std::size_t merge_at = 0;
    for (std::size_t i = 0; i < f.labels.size(); ++i) {
        std::string s = f.labels[i];
        bool decision = !s.empty() && s[0] == '?';
        std::string side;
        if (decision) {
            s = s.substr(1);
            if (auto bar = s.find('|'); bar != std::string::npos) {
                side = s.substr(bar + 1);
                s = s.substr(0, bar);
            }
        }
        double half_h = decision ? bh * 0.8 : bh / 2;
        // From the second box on, cy arrives here as the top edge of the box and is moved to its
        // middle, since decisions are taller than the rest. The first box starts with cy already
        // at its middle.
        if (i > 0) cy += half_h;
        if (prev_bottom >= 0) c.arrow({cx, prev_bottom}, {cx, cy - half_h}, 2.0);
        if (side_x >= 0 && i == merge_at) {
            // The branch meets the main line halfway along the arrow between the two boxes, 17
            // units below the upper one for a gap of 34.
            double join = (prev_bottom + cy - half_h) / 2;
            c.line({side_x, side_bottom}, {side_x, join}, 2.0);
            c.arrow({side_x, join}, {cx + 3, join}, 2.0);
            side_x = -1;
        }
        if (decision) {
            c.polyline({{cx, cy - half_h}, {cx + bw / 2 + 20, cy}, {cx, cy + half_h}, {cx - bw / 2 - 20, cy}}, kStroke, true);
            box_text(c, tr, cx, cy, s, 21);
            label_centred(c, tr, {cx + 22, cy + half_h + 14}, "Po", FontStyle::Regular, 18);
            if (!side.empty()) {
                double sx = cx + bw / 2 + 20, tx = sx + 170;
                c.arrow({sx, cy}, {tx - 4, cy}, 2.0);
                label_centred(c, tr, {sx + 30, cy - 16}, "Jo", FontStyle::Regular, 18);
                c.rect(tx, cy - bh / 2, 210, bh, kStroke);
                box_text(c, tr, tx + 105, cy, side, 20);
                side_x = tx + 105;
                side_bottom = cy + bh / 2;
                // The branch bypasses exactly one box: a decision at index 2 rejoins above index
                // 4, so the entry at index 3 belongs to "Po" alone.
                merge_at = i + 2;
            }
        } else if (s == "Fillim" || s == "Fund") {
            // A terminal: a stadium.
            double r = bh / 2;
            // The left half circle runs from top to bottom and the right one from bottom to top,
            // so that one closed polyline also supplies the straight edges between them.
            std::vector<Point> pts;
            for (int k = 0; k <= 16; ++k) {
                double t = kPi / 2 + kPi * k / 16;
                pts.push_back({cx - bw / 3 + r * std::cos(t), cy - r * std::sin(t)});
            }
            for (int k = 0; k <= 16; ++k) {
                double t = -kPi / 2 + kPi * k / 16;
                pts.push_back({cx + bw / 3 + r * std::cos(t), cy - r * std::sin(t)});
            }
            c.polyline(pts, kStroke, true);
            // Tests for a prefix, so "Lexo" followed by variable names also gets the slanted
            // input/output box. The terminal words above must match in full.
            box_text(c, tr, cx, cy, s, 22, FontStyle::Bold);
        } else if (s.rfind("Lexo", 0) == 0 || s.rfind("Shkruaj", 0) == 0) {
            double sk = 22;
            c.polyline({{cx - bw / 2 + sk, cy - bh / 2}, {cx + bw / 2 + sk, cy - bh / 2}, {cx + bw / 2 - sk, cy + bh / 2},
                        {cx - bw / 2 - sk, cy + bh / 2}},
                       kStroke, true);
            box_text(c, tr, cx, cy, s, 21);
        } else {
            c.rect(cx - bw / 2, cy - bh / 2, bw, bh, kStroke);
            box_text(c, tr, cx, cy, s, 21);
        }
        prev_bottom = cy + half_h;
        cy += half_h + gap;
    }
    // After the loop cy is one gap below the last box, so the gap is taken off and a margin of 10
    // added. One plain box gives 10 + 62 + 10 = 82.
    return cy - y - gap + 10;
}

void and_gate(Canvas& c, Point at, double s) {
    // Left edge at `at.x`, centred on `at.y`, `s` high: a flat back and a half-round front.
    double r = s / 2;
    c.polyline({{at.x + r * 0.9, at.y - r}, {at.x, at.y - r}, {at.x, at.y + r}, {at.x + r * 0.9, at.y + r}}, kStroke);
    std::vector<Point> arc;
    for (int k = 0; k <= 20; ++k) {
        double t = kPi / 2 - kPi * k / 20;
        arc.push_back({at.x + r * 0.9 + r * std::cos(t), at.y + r * std::sin(t)});
    }
    c.polyline(arc, kStroke);
}

// Builds the gate from three curves: a back that bends inwards most at mid-height, and two
// parabolic sides that start at its corners and meet in a tip at (at.x + 1.1 s, at.y).
void or_gate(Canvas& c, Point at, double s) {
    double r = s / 2, len = s * 1.1;
    std::vector<Point> back, top, bottom;
    for (int k = 0; k <= 20; ++k) {
        double t = -1 + 2.0 * k / 20;
        back.push_back({at.x + r * 0.35 * (1 - t * t), at.y + r * t});
        double u = static_cast<double>(k) / 20;
        top.push_back({at.x + len * u, at.y - r + r * u * u});
        bottom.push_back({at.x + len * u, at.y + r - r * u * u});
    }
    c.polyline(back, kStroke);
    c.polyline(top, kStroke);
    c.polyline(bottom, kStroke);
}

// Draws a fixed network of two gates: A and B feed the first, whose output joins C at the second
// to give Q. Labels 0 and 1 name the gates and default to AND and OR.
double logic_circuit(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 240, s = 90;
    std::string g1 = f.labels.size() > 0 ? f.labels[0] : "AND", g2 = f.labels.size() > 1 ? f.labels[1] : "OR";
    double left = x + width / 2 - 260;
    Point in1{left + 90, y + 70};
    // Draws a gate with its name beneath and returns the point where its output wire starts. Only
    // "OR" picks the curved shape; other names get the flat-backed one.
    auto gate = [&](const std::string& kind, Point at) {
        if (kind == "OR") or_gate(c, at, s);
        else and_gate(c, at, s);
        c.text_centered(tr, at.x + s * 0.55, at.y + s / 2 + 6, kind, FontStyle::Regular, 16);
        return Point{at.x + s * 1.1, at.y};
    };
    Point out1 = gate(g1, in1);
    // Inputs A and B into gate 1.
    c.line({left, in1.y - 24}, {in1.x + 8, in1.y - 24}, 2.0);
    c.line({left, in1.y + 24}, {in1.x + 8, in1.y + 24}, 2.0);
    label_centred(c, tr, {left - 22, in1.y - 24}, "A");
    label_centred(c, tr, {left - 22, in1.y + 24}, "B");
    Point in2{left + 300, y + 120};
    // The first output steps right and then down to the upper input of the second gate. C runs
    // below the first gate and rises to the lower input, so the wires do not cross.
    c.polyline({out1, {out1.x + 40, out1.y}, {out1.x + 40, in2.y - 24}, {in2.x + 8, in2.y - 24}}, 2.0);
    c.line({left, in2.y + 24 + 50}, {in2.x - 60, in2.y + 24 + 50}, 2.0);
    c.polyline({{in2.x - 60, in2.y + 74}, {in2.x - 60, in2.y + 24}, {in2.x + 8, in2.y + 24}}, 2.0);
    label_centred(c, tr, {left - 22, in2.y + 74}, "C");
    Point out2 = gate(g2, in2);
    c.line(out2, {out2.x + 70, out2.y}, 2.0);
    label_centred(c, tr, {out2.x + 92, out2.y}, "Q");
    return h;
}

double block_diagram(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 130, bh = 76, gap = 56;
    // Counting at least one box keeps the width division valid when there are no labels.
    std::size_t n = std::max<std::size_t>(1, f.labels.size());
    // Boxes shrink to fit the column but never exceed 230. Four boxes in a width of 700 get (700 -
    // 3 × 56) / 4 = 133 each.
    double bw = std::min(230.0, (width - gap * (n - 1)) / n);
    double total = bw * n + gap * (n - 1);
    double bx = x + (width - total) / 2, cy = y + h / 2;
    for (std::size_t i = 0; i < f.labels.size(); ++i) {
        double left = bx + i * (bw + gap);
        c.rect(left, cy - bh / 2, bw, bh, kStroke);
        box_text(c, tr, left + bw / 2, cy, f.labels[i], 21);
        if (i + 1 < f.labels.size()) c.arrow({left + bw + 4, cy}, {left + bw + gap - 4, cy}, 2.0);
    }
    return h;
}

// Frames the labels as numbered lines of code. The box is the widest line plus 110 units, of which
// 66 on the left hold the line numbers, and it is capped at the column width.
double code(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double size = 23, lh = c.line_height(tr, FontStyle::Mono, size) * 1.15;
    double w = 0;
    for (const auto& l : f.labels) w = std::max(w, c.text_width(tr, l, FontStyle::Mono, size));
    w = std::min(width, w + 110);
    double bx = x + (width - w) / 2;
    double h = lh * f.labels.size() + 36;
    c.rect(bx, y, w, h, 1.8);
    for (std::size_t i = 0; i < f.labels.size(); ++i) {
        double ty = y + 18 + lh * i;
        c.text_right(tr, bx + 46, ty, std::to_string(i + 1), FontStyle::Mono, 18, 150);
        c.text(tr, bx + 66, ty, f.labels[i], FontStyle::Mono, size);
    }
    return h;
}

// Fills cells row by row from the labels; values[0] is the number of columns, at least 1, or 2
// when absent. The first row is the header, in bold between heavier lines.
double table(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    int cols = f.values.empty() ? 2 : std::max(1, static_cast<int>(f.values[0]));
    // Rounds up so that a partly filled last row still gets its grid: 7 labels in 3 columns make
    // (7 + 2) / 3 = 3 rows.
    int rows = static_cast<int>((f.labels.size() + cols - 1) / cols);
    const double rh = 50;
    double cw = std::min(190.0, width / cols);
    double tx = x + (width - cw * cols) / 2;
    for (int r = 0; r <= rows; ++r) c.line({tx, y + r * rh}, {tx + cw * cols, y + r * rh}, r <= 1 ? 2.2 : 1.6);
    for (int k = 0; k <= cols; ++k) c.line({tx + k * cw, y}, {tx + k * cw, y + rows * rh}, 1.6);
    for (std::size_t i = 0; i < f.labels.size(); ++i) {
        int r = static_cast<int>(i) / cols, k = static_cast<int>(i) % cols;
        box_text(c, tr, tx + k * cw + cw / 2, y + r * rh + rh / 2, f.labels[i], 21, r == 0 ? FontStyle::Bold : FontStyle::Regular);
    }
    return rows * rh + 10;
}

double bar_chart(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 300, plot_h = 220;
    double top = 0;
    for (double v : f.values) top = std::max(top, v);
    // The step follows the largest value and the top is rounded up to a multiple of it. A largest
    // value of 23 gives step 5 and top 25, so that bar is 23 / 25 × 220 = 202.4 high.
    double step = top > 40 ? 10 : top > 16 ? 5 : 2;
    top = std::ceil(top / step) * step;
    // When no value is positive, one step is still shown, which keeps the divisions by top valid.
    if (top <= 0) top = step;
    double n = static_cast<double>(std::max<std::size_t>(1, f.values.size()));
    double pw = std::min(width - 120, n * 110);
    double x0 = x + (width - pw) / 2, y0 = y + 20 + plot_h;
    c.arrow({x0, y0}, {x0 + pw + 24, y0}, 2.0);
    c.arrow({x0, y0}, {x0, y0 - plot_h - 20}, 2.0);
    for (double v = step; v <= top + 1e-9; v += step) {
        double yy = y0 - v / top * plot_h;
        c.dashed_line({x0, yy}, {x0 + pw, yy}, 1.0, 6, 120);
        std::string s = number_text(v);
        double w = c.text_width(tr, s, FontStyle::Regular, 18);
        c.text(tr, x0 - 10 - w, yy - 11, s, FontStyle::Regular, 18);
    }
    double slot = pw / n;
    for (std::size_t i = 0; i < f.values.size(); ++i) {
        // The bar takes the middle 56% of its slot, leaving 22% free on each side.
        double bx = x0 + slot * i + slot * 0.22, bw = slot * 0.56;
        double bh = f.values[i] / top * plot_h;
        // The hatching lines rise at 45° from the baseline and are clipped to the bar. They start
        // one bar height to the left, or the upper left corner would stay blank. With bx 100, bw
        // 60 and bh 80, the line from hx 32 enters at x = 100, 68 up, and ends at x = 112 on the
        // top edge.
        c.rect(bx, y0 - bh, bw, bh, 2.0);
        // Hatching, as a photocopied chart shows shaded bars.
        for (double hx = bx - bh; hx < bx + bw; hx += 12) {
            double x1 = std::max(hx, bx), y1 = y0 - (x1 - hx);
            double x2 = std::min(hx + bh, bx + bw), y2 = y0 - (x2 - hx);
            if (x2 > x1) c.line({x1, y1}, {x2, y2}, 1.0, 160);
        }
        if (i < f.labels.size()) box_text(c, tr, bx + bw / 2, y0 + 20, f.labels[i], 18);
    }
    return h;
}

// Draws two arrows from the origin, with components taken from the first four values, by default
// (3, 1) and (1, 3).
double vectors(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    const double h = 300;
    double x1 = f.values.size() > 0 ? f.values[0] : 3, y1 = f.values.size() > 1 ? f.values[1] : 1;
    double x2 = f.values.size() > 2 ? f.values[2] : 1, y2 = f.values.size() > 3 ? f.values[3] : 3;
    // Both axes share one range, so the squares stay nearly square: the defaults give -2 to 4, six
    // units over 300 by 280. The extra unit at each end keeps the arrow tips off the border.
    double lo = std::min({-1.0, x1, x2, y1, y2}) - 1, hi = std::max({x1, x2, y1, y2}) + 1;
    Plot p{x + (width - 300) / 2, y + 10, 300, 280, lo, hi, lo, hi};
    // Squared paper behind the axes.
    for (int i = static_cast<int>(lo); i <= static_cast<int>(hi); ++i) {
        c.line(p.at(i, lo), p.at(i, hi), 0.8, 90);
        c.line(p.at(lo, i), p.at(hi, i), 0.8, 90);
    }
    // The axes come after the grid so that they lie on top of it, and they carry ticks without
    // numbers.
    axes(c, tr, p, 0);
    c.arrow(p.at(0, 0), p.at(x1, y1), 3.0);
    c.arrow(p.at(0, 0), p.at(x2, y2), 3.0);
    Point a = p.at(x1, y1), b = p.at(x2, y2);
    label_centred(c, tr, {a.x + 18, a.y - 10}, f.labels.size() > 0 ? f.labels[0] : "a", FontStyle::Bold);
    label_centred(c, tr, {b.x + 18, b.y - 10}, f.labels.size() > 1 ? f.labels[1] : "b", FontStyle::Bold);
    return h;
}

}  // namespace

double draw_figure(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width) {
    // There is no default case, so a compiler that checks enum switches can report a kind added
    // without a drawing function. A value outside the enum falls through to the final return and
    // takes no height.
    switch (f.kind) {
        case FigureKind::None: return 0;
        case FigureKind::Parabola: return parabola(c, tr, f, x, y, width);
        case FigureKind::Triangle: return triangle(c, tr, f, x, y, width);
        case FigureKind::RightTriangle: return right_triangle(c, tr, f, x, y, width);
        case FigureKind::Circle: return circle(c, tr, f, x, y, width);
        case FigureKind::NumberLine: return number_line(c, tr, f, x, y, width);
        case FigureKind::Flowchart: return flowchart(c, tr, f, x, y, width);
        case FigureKind::LogicCircuit: return logic_circuit(c, tr, f, x, y, width);
        case FigureKind::BlockDiagram: return block_diagram(c, tr, f, x, y, width);
        case FigureKind::Code: return code(c, tr, f, x, y, width);
        case FigureKind::Table: return table(c, tr, f, x, y, width);
        case FigureKind::BarChart: return bar_chart(c, tr, f, x, y, width);
        case FigureKind::Vectors: return vectors(c, tr, f, x, y, width);
    }
    return 0;
}

}  // namespace demo
