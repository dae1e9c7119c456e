/*
 * Turns a page draft into a drawn page, working from the top down. Composer::layout picks the
 * header, title sizes and body by page kind. It moves a Writer down the canvas, whose y is the
 * next free position, and returns the final y. Text that may hold fractions or roots goes through
 * measure_rich and draw_rich, which must agree on each width and offset because callers place
 * things by the measured size before drawing. Both measure and compose run the same layout, so a
 * height measured beforehand matches the composed page. Compose then rejects a page that is too
 * long, and crops cards or adds a footer to the others.
 */
#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace demo {

namespace {

// The margins are equal, so the middle of the column is also kDesignWidth / 2. Code that centres
// in the column and code that centres on the page therefore line up.
constexpr double kLeft = 104;
constexpr double kRight = kDesignWidth - 104;
constexpr double kColumn = kRight - kLeft;
constexpr double kBody = 29;
constexpr double kSmall = 23;
constexpr std::uint8_t kGreyInk = 150;

// ---- formula markup -------------------------------------------------------------------------

struct Piece {
    // The kind decides which strings count: a fraction uses a and b, the other two kinds use a.
    // Markup nested inside a or b stays raw here and is parsed again when that part is measured or
    // drawn.
    enum Kind { Text, Frac, Sqrt } kind = Text;
    std::string a;  // text, numerator or radicand
    std::string b;  // denominator
};

// The text inside the braces that open at `open`; `next` gets the position after the closing one.
bool braced(std::string_view s, std::size_t open, std::string& out, std::size_t& next) {
    // This also covers a command at the very end of the string, where `open` points past the last
    // character.
    if (open >= s.size() || s[open] != '{') return false;
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        // The depth count lets groups nest: for "{a{b}}" it runs 1, 2, 1, 0, and the result is
        // "a{b}".
        if (s[i] == '}' && --depth == 0) {
            out = std::string(s.substr(open + 1, i - open - 1));
            next = i + 1;
            return true;
        }
    }
    // A group that never closes is refused, and `out` and `next` keep their old values.
    return false;
}

// Splits a line into plain runs and formulas in reading order. "x = \frac{1}{2}" gives a Text
// piece "x = " and a Frac piece with "1" and "2". Broken markup is no error: its characters stay
// in the text.
std::vector<Piece> parse_rich(std::string_view s) {
    std::vector<Piece> out;
    std::string text;
    auto flush = [&] {
        if (!text.empty()) out.push_back({Piece::Text, std::move(text), {}});
        // A moved-from string has no promised content, so it is cleared before the next run is
        // collected.
        text.clear();
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.substr(i, 5) == "\\frac") {
            Piece p{Piece::Frac, {}, {}};
            std::size_t j = 0, k = 0;
            // The second group must open exactly where the first one closed, so a space between
            // the two makes the whole command plain text. The pending text is flushed only after
            // both groups parse, which keeps a failed command joined to the text around it.
            if (braced(s, i + 5, p.a, j) && braced(s, j, p.b, k)) {
                flush();
                out.push_back(std::move(p));
                i = k;
                continue;
            }
        }
        if (s.substr(i, 5) == "\\sqrt") {
            Piece p{Piece::Sqrt, {}, {}};
            std::size_t j = 0;
            if (braced(s, i + 5, p.a, j)) {
                flush();
                out.push_back(std::move(p));
                i = j;
                continue;
            }
        }
        // Copies a single byte. Splits happen only at a backslash or after a closing brace, both
        // ASCII, so a multi-byte letter such as "ë" is never cut in two.
        text += s[i++];
    }
    flush();
    return out;
}

// Height of the fraction bar and the minus sign above the baseline, as a share of the size.
constexpr double kAxis = 0.30;

}  // namespace

// Looks only for the start of a command. Text with an unclosed group still counts as markup, and
// is then set on the unwrapped formula path with its characters shown as written.
bool has_markup(std::string_view s) {
    return s.find("\\frac{") != std::string_view::npos || s.find("\\sqrt{") != std::string_view::npos;
}

// The extents are measured from the formula axis, where fraction bars lie, and not from the
// baseline. This lets pieces of different height share one `mid`. An empty string gives zero for
// width, above and below.
RichSize measure_rich(const Canvas& c, TextRenderer& tr, std::string_view s, FontStyle style, double size) {
    RichSize r;
    const double asc = c.ascent(tr, style, size);
    for (const Piece& p : parse_rich(s)) {
        if (p.kind == Piece::Text) {
            r.width += c.text_width(tr, p.a, style, size);
            // The baseline lies kAxis * size under the axis, so the part above the axis is the
            // ascent less that amount, and the part below grows by it. At size 29 the lower part
            // is 0.54 * 29 = 15.66.
            r.above = std::max(r.above, asc - kAxis * size);
            r.below = std::max(r.below, (0.24 + kAxis) * size);
        } else if (p.kind == Piece::Frac) {
            // Both halves are measured at 0.8 of the size, and each nested fraction shrinks again:
            // 29 becomes 23.2, then 18.56.
            RichSize n = measure_rich(c, tr, p.a, style, size * 0.8), d = measure_rich(c, tr, p.b, style, size * 0.8);
            r.width += std::max(n.width, d.width) + 0.3 * size;
            // The numerator stands wholly above the bar, so its full height counts here, plus a
            // gap of a tenth of the size.
            r.above = std::max(r.above, 0.1 * size + n.above + n.below);
            r.below = std::max(r.below, 0.1 * size + d.above + d.below);
        } else {
            RichSize in = measure_rich(c, tr, p.a, style, size);
            // The 0.68 is the 0.56 before the radicand plus the 0.12 after it in draw_rich. Change
            // them together, or the text that follows will shift against the measured width.
            r.width += in.width + 0.68 * size;
            // Leaves room for the bar over the radicand, which draw_rich puts 0.08 of the size
            // above it, and for the thickness of its stroke.
            r.above = std::max(r.above, in.above + 0.14 * size);
            r.below = std::max(r.below, in.below);
        }
    }
    return r;
}

// Draws the pieces from left to right with their axis at height `mid`, and returns the width used,
// which follows the same sums as measure_rich.
double draw_rich(Canvas& c, TextRenderer& tr, double x, double mid, std::string_view s, FontStyle style, double size) {
    const double start = x;
    const double asc = c.ascent(tr, style, size);
    // The floor keeps bars visible in small nested parts: at size 29 the stroke is about 1.6, and
    // below roughly size 25 it stays at 1.4.
    const double stroke = std::max(1.4, 0.055 * size);
    for (const Piece& p : parse_rich(s)) {
        if (p.kind == Piece::Text) {
            // Converts from the axis to the top of the text: the baseline ends up kAxis * size
            // below `mid`, whatever the font's ascent.
            x += c.text(tr, x, mid - asc + kAxis * size, p.a, style, size);
        } else if (p.kind == Piece::Frac) {
            const double ns = size * 0.8;
            RichSize n = measure_rich(c, tr, p.a, style, ns), d = measure_rich(c, tr, p.b, style, ns);
            const double fw = std::max(n.width, d.width) + 0.3 * size;
            c.line({x + 0.07 * size, mid}, {x + fw - 0.07 * size, mid}, stroke);
            // The numerator gets an axis of its own, raised by its lower extent, so that its
            // bottom edge clears the bar by a tenth of the size. The denominator mirrors this, and
            // the narrower of the two is centred over the shared width.
            draw_rich(c, tr, x + (fw - n.width) / 2, mid - 0.1 * size - n.below, p.a, style, ns);
            draw_rich(c, tr, x + (fw - d.width) / 2, mid + 0.1 * size + d.above, p.b, style, ns);
            x += fw;
        } else {
            RichSize in = measure_rich(c, tr, p.a, style, size);
            const double top = mid - in.above - 0.08 * size, bottom = mid + in.below - 0.06 * size;
            const double inner = x + 0.56 * size;
            // One stroke draws the whole sign: the short lead-in, the dip to the bottom, the rise
            // to the top and the bar, which reaches slightly past the radicand.
            c.polyline({{x + 0.04 * size, mid + 0.02 * size},
                        {x + 0.14 * size, mid - 0.05 * size},
                        {x + 0.30 * size, bottom},
                        {x + 0.50 * size, top},
                        {inner + in.width + 0.08 * size, top}},
                       stroke);
            draw_rich(c, tr, inner, mid, p.a, style, size);
            x = inner + in.width + 0.12 * size;
        }
    }
    return x - start;
}

namespace {

// Lays out the body of a page from the top down; `y` is the next free line.
class Writer {
public:
    Writer(Canvas& c, TextRenderer& tr) : c_(c), tr_(tr) {}

    // Headers set this to the first free line and each drawing method moves it on. Code that draws
    // on the canvas directly must advance it itself.
    double y = 0;

    void gap(double d) { y += d; }

    double line_height(FontStyle style, double size) const { return c_.line_height(tr_, style, size); }

    // Wrapped text; returns the number of lines.
    int paragraph(const std::string& s, FontStyle style = FontStyle::Regular, double size = kBody, double x = kLeft,
                  double width = kColumn, double spacing = 1.32, double first_indent = 0) {
        // Markup is set as one centred line. The position, width, spacing and indent arguments
        // have no effect on it and nothing is wrapped, so such text has to fit the column.
        if (has_markup(s)) {
            rich_line(s, x, style, size, true);
            return 1;
        }
        const double lh = line_height(style, size) * spacing;
        std::vector<std::string> lines;
        if (first_indent > 0) {
            // The first line is shorter by the indent: wrap it alone, then the rest.
            std::vector<std::string> first = c_.wrap(tr_, s, style, size, width - first_indent);
            if (!first.empty()) {
                lines.push_back(first[0]);
                std::string rest;
                std::size_t used = first[0].size();
                // Continues after the first line and skips one character, the space at the break.
                // This relies on the wrapped line matching the start of the text byte for byte:
                // after a first line of 6 bytes the rest begins at byte 7.
                if (used < s.size()) rest = s.substr(std::min(s.size(), used + 1));
                for (auto& l : c_.wrap(tr_, rest, style, size, width)) lines.push_back(std::move(l));
            }
        } else {
            lines = c_.wrap(tr_, s, style, size, width);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            c_.text(tr_, x + (i == 0 ? first_indent : 0), y, lines[i], style, size);
            y += lh;
        }
        // By now y is already below the last line, so callers add only the extra gap they want.
        return static_cast<int>(lines.size());
    }

    // One line of formula markup; centred in the column when `centre`.
    void rich_line(const std::string& s, double x = kLeft, FontStyle style = FontStyle::Regular, double size = kBody,
                   bool centre = true) {
        RichSize r = measure_rich(c_, tr_, s, style, size);
        double lx = centre ? kLeft + (kColumn - r.width) / 2 : x;
        // Tall formulas push their axis down so that the top stays 4 units below y. With 30 above
        // and 16 below, the line takes 4 + 30 + 16 + 10 = 60 units.
        double mid = y + r.above + 4;
        draw_rich(c_, tr_, lx, mid, s, style, size);
        y = mid + r.below + 10;
    }

    void heading(const std::string& s, double size = 40, bool centre = false) {
        if (centre) c_.text_centered(tr_, kDesignWidth / 2.0, y, s, FontStyle::Bold, size);
        else c_.text(tr_, kLeft, y, s, FontStyle::Bold, size);
        y += line_height(FontStyle::Bold, size) * 1.25;
    }

    void bullets(const std::vector<std::string>& items, double x = kLeft + 10, double width = kColumn - 10,
                 double size = kBody) {
        for (const auto& item : items) {
            // The dot is drawn before the paragraph moves y, so it sits beside the item's first
            // line even when the item wraps.
            c_.fill_circle({x + 8, y + line_height(FontStyle::Regular, size) * 0.55}, 4.5, kInk);
            paragraph(item, FontStyle::Regular, size, x + 32, width - 32);
            y += 4;
        }
    }

    // A framed remark: a bold first word block and the text.
    void note_box(const std::string& s, const std::string& title) {
        const double pad = 22;
        // A second Writer on the same canvas has its own y, so the outer position still marks the
        // top of the frame while the text goes in.
        Writer inner(c_, tr_);
        // Measure by wrapping; draw the frame after the text so its height fits.
        double top = y;
        inner.y = top + pad;
        if (!title.empty()) {
            c_.text(tr_, kLeft + pad, inner.y, title, FontStyle::Bold, kBody);
            inner.y += line_height(FontStyle::Bold, kBody) * 1.2;
        }
        inner.paragraph(s, FontStyle::Regular, kBody - 1, kLeft + pad, kColumn - 2 * pad);
        // The last line already leaves its line spacing below it, so the bottom padding is reduced
        // to look like the top.
        double bottom = inner.y + pad - 8;
        c_.rect(kLeft, top, kColumn, bottom - top, 2.2);
        y = bottom + 26;
    }

    // Returns the figure's height without the 26 units of space around it. With no figure it
    // returns 0 and y does not move.
    double figure(const Figure& f, double x = kLeft, double width = kColumn) {
        if (f.kind == FigureKind::None) return 0;
        y += 10;
        double h = draw_figure(c_, tr_, f, x, y, width);
        y += h + 16;
        return h;
    }

    // Options: one row of four, two rows of two, or one a line, whichever the longest fits.
    void options(const Question& q, double x, double width, bool circled) {
        if (q.options.empty()) return;
        double widest = 0;
        // Options are measured as formulas, so a fraction counts with its drawn width and not the
        // length of its markup.
        for (const auto& o : q.options) widest = std::max(widest, measure_rich(c_, tr_, o, FontStyle::Regular, kBody).width);
        const double mark = circled ? 64 : 50;
        // The 30 keeps neighbours apart. In a width of 800 with plain letters, options up to 120
        // wide go four to a row, up to 320 two to a row, and wider ones get a line each. Circled
        // options always take a line each.
        int per_row = circled ? 1 : (widest + mark + 30 <= width / 4) ? 4 : (widest + mark + 30 <= width / 2) ? 2 : 1;
        double col = width / per_row;
        for (std::size_t i = 0; i < q.options.size(); i += static_cast<std::size_t>(per_row)) {
            // The tallest option sets the height of its row, and the whole row shares one axis, so
            // plain numbers line up with fraction bars.
            double above = 0, below = 0;
            for (std::size_t k = i; k < std::min(q.options.size(), i + per_row); ++k) {
                RichSize r = measure_rich(c_, tr_, q.options[k], FontStyle::Regular, kBody);
                above = std::max(above, r.above);
                below = std::max(below, r.below);
            }
            // At least 22 units are kept above the axis, since the circle around a letter has a
            // radius of 21.
            double mid = y + std::max(above, 22.0) + 6;
            for (std::size_t k = i; k < std::min(q.options.size(), i + per_row); ++k) {
                double ox = x + col * static_cast<double>(k - i);
                // k counts through the whole list and not within the row, so the letters run on
                // from one row to the next.
                std::string letter(1, static_cast<char>('A' + k));
                if (circled) {
                    c_.circle({ox + 22, mid}, 21, 2.2);
                    double lh = line_height(FontStyle::Bold, 24);
                    c_.text_centered(tr_, ox + 22, mid - lh / 2, letter, FontStyle::Bold, 24);
                } else {
                    double asc = c_.ascent(tr_, FontStyle::Bold, kBody);
                    // Uses the same baseline sum as draw_rich, so the letter stands level with the
                    // option's text.
                    c_.text(tr_, ox, mid - asc + kAxis * kBody, letter + ")", FontStyle::Bold, kBody);
                }
                draw_rich(c_, tr_, ox + mark, mid, q.options[k], FontStyle::Regular, kBody);
            }
            y = mid + std::max(below, 16.0) + (circled ? 26 : 18);
        }
    }

    // Dotted lines on which the candidate writes.
    void answer_lines(int n, double x = kLeft + 50, double width = kColumn - 50) {
        for (int i = 0; i < n; ++i) {
            // Moves down before drawing, which leaves writing room above each line. Three lines
            // take 3 * 46 + 22 = 160 units, and 22 lines take 1034.
            y += 46;
            for (double dx = 0; dx < width; dx += 9) c_.fill_circle({x + dx, y}, 1.3, 200);
        }
        y += 22;
    }

    void ruled_lines(double until) {
        // Every line stays above `until`: from y = 500 to a limit of 660 the lines fall at 552,
        // 604 and 656. With less than a full step left, nothing is drawn.
        while (y + 52 < until) {
            y += 52;
            c_.line({kLeft, y}, {kRight, y}, 1.0, 110);
        }
    }

    void rule(double thickness = 2.2) {
        c_.line({kLeft, y}, {kRight, y}, thickness);
        y += 18;
    }

    // Worked steps; each on its own line, formulas drawn, prose wrapped.
    void steps(const std::vector<std::string>& steps, double x, double width) {
        for (const auto& s : steps) {
            if (has_markup(s)) {
                // Centring is turned off so that a formula step starts at the same x as the prose
                // steps around it.
                rich_line(s, x, FontStyle::Regular, kBody - 1, false);
            } else {
                paragraph(s, FontStyle::Regular, kBody - 1, x, width, 1.28);
            }
            y += 4;
        }
    }

    void answer_box(const std::string& label, const std::string& answer, double x) {
        std::string text = label + answer;
        // Label and answer are measured as one string, so the frame fits both with 16 units at
        // each side. The text is not wrapped and must be short enough for one line.
        RichSize r = measure_rich(c_, tr_, text, FontStyle::Bold, kBody - 1);
        double top = y;
        double mid = y + 14 + r.above;
        draw_rich(c_, tr_, x + 16, mid, text, FontStyle::Bold, kBody - 1);
        double bottom = mid + r.below + 10;
        c_.rect(x, top, r.width + 32, bottom - top, 2.0);
        y = bottom + 22;
    }

    Canvas& canvas() { return c_; }
    TextRenderer& text() { return tr_; }

private:
    Canvas& c_;
    TextRenderer& tr_;
};

std::string points_text(int points) { return "(" + std::to_string(points) + " pikë)"; }

void paper_header(Writer& w, const PageHeader& h) {
    Canvas& c = w.canvas();
    TextRenderer& tr = w.text();
    c.text(tr, kLeft, 62, h.title, FontStyle::Bold, 25);
    if (!h.variant.empty()) c.text_right(tr, kRight, 62, h.variant, FontStyle::Bold, 25);
    c.text(tr, kLeft, 100, "Lënda: " + h.subject, FontStyle::Regular, 23);
    if (!h.detail.empty()) c.text_right(tr, kRight, 100, h.detail, FontStyle::Regular, 23);
    c.line({kLeft, 146}, {kRight, 146}, 2.6);
    c.line({kLeft, 153}, {kRight, 153}, 1.0);
    // The header is drawn at fixed heights, and the body starts below its double rule whatever y
    // was before.
    w.y = 190;
}

void card_header(Writer& w, const PageHeader& h) {
    Canvas& c = w.canvas();
    TextRenderer& tr = w.text();
    // The separating dot appears only when there is a title to separate.
    c.text(tr, kLeft, 44, h.subject + (h.title.empty() ? "" : " · " + h.title), FontStyle::Bold, 22);
    if (!h.detail.empty()) c.text_right(tr, kRight, 44, h.detail, FontStyle::Regular, 22);
    c.line({kLeft, 84}, {kRight, 84}, 1.8);
    w.y = 112;
}

void lesson_header(Writer& w, const PageHeader& h) {
    Canvas& c = w.canvas();
    TextRenderer& tr = w.text();
    c.text(tr, kLeft, 56, h.subject, FontStyle::Bold, 22, 200);
    if (!h.detail.empty()) c.text_right(tr, kRight, 56, h.detail, FontStyle::Italic, 22, 200);
    c.line({kLeft, 94}, {kRight, 94}, 1.4, 200);
    w.y = 130;
}

void footer(Writer& w, const PageDraft& p, double height) {
    // A page number of zero or less means no footer. Without a total the text is "Faqja 3", with
    // one it is "Faqja 3 nga 12". The footer starts 84 units above the page bottom, 26 below the
    // content limit.
    if (p.page_number <= 0) return;
    std::string s = "Faqja " + std::to_string(p.page_number) + (p.page_total > 0 ? " nga " + std::to_string(p.page_total) : "");
    w.canvas().text_centered(w.text(), kDesignWidth / 2.0, height - 84, s, FontStyle::Regular, kSmall);
}

// A numbered question as a printed paper sets it.
void paper_question(Writer& w, const Question& q) {
    Canvas& c = w.canvas();
    TextRenderer& tr = w.text();
    // Numbers right-aligned in a column wide enough for two digits.
    const double indent = c.text_width(tr, "00.", FontStyle::Bold, kBody) + 14;
    std::string number = std::to_string(q.number) + ".";
    // Aligning the right edge makes "7." and "12." end at the same place, with the question text
    // starting 12 units further on.
    c.text_right(tr, kLeft + indent - 12, w.y, number, FontStyle::Bold, kBody);
    if (q.points > 0) c.text_right(tr, kRight, w.y + 2, points_text(q.points), FontStyle::Italic, kSmall);
    // Keeps 130 units free at the right for the points, also when none are shown, so all questions
    // wrap at the same width.
    double text_width = kColumn - indent - 130;
    w.paragraph(q.text, FontStyle::Regular, kBody, kLeft + indent, text_width);
    if (!q.formula.empty()) {
        w.gap(6);
        w.rich_line(q.formula);
    }
    w.figure(q.figure, kLeft + indent, kColumn - indent);
    if (q.options.empty()) {
        // Room to write: a few lines, a page of them for an essay.
        w.answer_lines(q.points >= 8 ? 22 : 3);
    } else {
        w.gap(6);
        w.options(q, kLeft + indent, kColumn - indent, false);
    }
    w.gap(26);
}

void card_question(Writer& w, const Question& q) {
    Canvas& c = w.canvas();
    TextRenderer& tr = w.text();
    c.text(tr, kLeft, w.y, "Pyetja " + std::to_string(q.number), FontStyle::Bold, 31);
    if (q.points > 0) c.text_right(tr, kRight, w.y + 4, points_text(q.points), FontStyle::Italic, kSmall);
    w.gap(w.line_height(FontStyle::Bold, 31) * 1.35);
    w.paragraph(q.text);
    if (!q.formula.empty()) {
        w.gap(8);
        w.rich_line(q.formula);
    }
    w.figure(q.figure);
    w.gap(14);
    // Asks for circled options, one to a line. A card question without options gets no answer
    // lines, unlike one on a paper.
    w.options(q, kLeft + 10, kColumn - 10, true);
}

// A worked answer; `restate` repeats the question first (lesson help pages do, answer booklets
// of a paper do not).
void worked(Writer& w, const Question& q, const std::string& title, bool restate = true) {
    w.canvas().text(w.text(), kLeft, w.y, title, FontStyle::Bold, kBody + 1);
    w.gap(w.line_height(FontStyle::Bold, kBody + 1) * 1.3);
    if (restate && !q.text.empty()) {
        w.paragraph(q.text, FontStyle::Italic, kBody - 3, kLeft + 30, kColumn - 30);
        w.gap(6);
    }
    // The formula is shown even when the question text is not repeated, so the steps have their
    // starting point.
    if (!q.formula.empty()) w.rich_line(q.formula);
    w.steps(q.steps, kLeft + 30, kColumn - 30);
    if (!q.answer.empty()) {
        w.gap(4);
        w.answer_box("Përgjigjja: ", q.answer, kLeft + 30);
    }
    w.gap(20);
}

// These kinds are cropped to their content in compose, while the others keep the full page height
// and may carry a footer.
bool is_card(PageKind k) { return k == PageKind::QuestionCard || k == PageKind::Section || k == PageKind::Passage; }

}  // namespace

double Composer::page_limit() { return kDesignHeight - 110; }

// Lays the page out on a temporary canvas and returns the height reached. It does not check the
// limit, so callers compare the result with page_limit themselves.
double Composer::measure(const PageDraft& p) const {
    Canvas c(scale_, kDesignHeight, true);
    return layout(c, p);
}

Canvas Composer::compose(const PageDraft& p) const {
    Canvas c(scale_, kDesignHeight);
    const double used = layout(c, p);
    // A page whose content runs into the footer would be cut off on paper; say so instead.
    if (used > page_limit())
        throw std::runtime_error("the content is " + std::to_string(static_cast<int>(used - page_limit())) +
                                 " units too long for one page");
    Writer w(c, text_);
    // Cards end 40 units below their content but are never shorter than 640: content ending at 500
    // gives 640, at 900 gives 940. The crop has to follow the layout, since the height is known
    // only then.
    if (is_card(p.kind)) c.crop(std::max(used + 40, 640.0));
    else footer(w, p, kDesignHeight);
    return c;
}

double Composer::layout(Canvas& c, const PageDraft& p) const {
    Writer w(c, text_);
    const double page_h = kDesignHeight;

    switch (p.kind) {
        case PageKind::Cover: {
            c.rect(70, 70, kDesignWidth - 140, page_h - 200, 2.6);
            c.rect(80, 80, kDesignWidth - 160, page_h - 220, 1.0);
            w.y = 200;
            if (!p.header.title.empty()) {
                c.text_centered(text_, kDesignWidth / 2.0, w.y, p.header.title, FontStyle::Bold, 50);
                w.gap(110);
            }
            // A long subject name gets a smaller title, so that it stays inside the frame.
            double size = 64;
            while (size > 36 && c.text_width(text_, p.heading, FontStyle::Bold, size) > kColumn - 80) size -= 2;
            // A smaller title moves down by half the difference, so it stays in the middle of the
            // space meant for size 64: at size 44 it drops by 10.
            c.text_centered(text_, kDesignWidth / 2.0, w.y + (64 - size) / 2, p.heading, FontStyle::Bold, size);
            w.gap(120);
            if (!p.subheading.empty()) {
                c.text_centered(text_, kDesignWidth / 2.0, w.y, p.subheading, FontStyle::Regular, 32);
                w.gap(70);
            }
            if (!p.header.variant.empty()) {
                double vw = c.text_width(text_, p.header.variant, FontStyle::Bold, 34) + 60;
                c.rect(kDesignWidth / 2.0 - vw / 2, w.y - 8, vw, 66, 2.4);
                c.text_centered(text_, kDesignWidth / 2.0, w.y + 4, p.header.variant, FontStyle::Bold, 34);
                w.gap(120);
            }
            // The candidate's boxes.
            c.text(text_, kLeft + 40, w.y, "Emri dhe mbiemri:", FontStyle::Regular, kBody);
            c.line({kLeft + 330, w.y + 36}, {kRight - 40, w.y + 36}, 1.4);
            w.gap(80);
            c.text(text_, kLeft + 40, w.y, "Kodi i kandidatit:", FontStyle::Regular, kBody);
            // Eight boxes, 50 wide and 58 apart, leave 8 units between neighbours and end 786
            // units right of the margin.
            for (int i = 0; i < 8; ++i) c.rect(kLeft + 330 + i * 58, w.y - 8, 50, 56, 1.8);
            w.gap(80);
            c.text(text_, kLeft + 40, w.y, "Shkolla:", FontStyle::Regular, kBody);
            c.line({kLeft + 330, w.y + 36}, {kRight - 40, w.y + 36}, 1.4);
            w.gap(110);
            Writer box(c, text_);
            box.y = w.y;
            box.canvas().text(text_, kLeft + 40, box.y + 24, "Udhëzime për kandidatin", FontStyle::Bold, kBody + 2);
            double top = box.y;
            box.y += 84;
            box.bullets(p.bullets, kLeft + 50, kColumn - 90, kBody - 2);
            // Drawn last because the height depends on how the instructions wrap.
            c.rect(kLeft + 20, top, kColumn - 40, box.y - top + 14, 2.0);
            w.y = box.y + 60;
            for (const auto& para : p.paragraphs) {
                c.text_centered(text_, kDesignWidth / 2.0, w.y, para, FontStyle::Italic, kBody - 2);
                w.gap(46);
            }
            // A cover is finished here, so the shared heading, body and note steps below do not
            // apply to it.
            return w.y;
        }
        case PageKind::Questions:
        case PageKind::Solution:
        case PageKind::Notes:
            // Each header sets the starting y, so this switch must run before anything that flows
            // down the page.
            paper_header(w, p.header);
            break;
        case PageKind::QuestionCard:
        case PageKind::Section:
        case PageKind::Passage:
            card_header(w, p.header);
            break;
        case PageKind::LessonIntro:
        case PageKind::LessonTheory:
        case PageKind::Exercises:
        case PageKind::Help:
            lesson_header(w, p.header);
            break;
    }

    if (!p.heading.empty()) {
        bool centre = p.kind == PageKind::Section || p.kind == PageKind::Notes || p.kind == PageKind::Solution;
        w.heading(p.heading, p.kind == PageKind::LessonIntro ? 34 : p.kind == PageKind::Section ? 44 : 36, centre);
    }
    if (!p.subheading.empty()) {
        bool centre = p.kind == PageKind::Section;
        // On a lesson's first page the subheading is the main title, larger than the heading above
        // it. Elsewhere it is a smaller italic line.
        double size = p.kind == PageKind::LessonIntro ? 46 : 30;
        FontStyle style = p.kind == PageKind::LessonIntro ? FontStyle::Bold : FontStyle::Italic;
        if (centre) c.text_centered(text_, kDesignWidth / 2.0, w.y, p.subheading, style, size);
        else w.paragraph(p.subheading, style, size);
        // Centred text does not move y, so its gap must cover the line itself. The paragraph has
        // already moved past its own lines and needs only a small space.
        w.gap(centre ? 80 : 20);
    }

    switch (p.kind) {
        case PageKind::Questions:
            // A text the questions refer to, set as prose.
            for (const auto& para : p.paragraphs) {
                w.paragraph(para, FontStyle::Regular, kBody - 1, kLeft, kColumn, 1.36, 44);
                w.gap(6);
            }
            w.gap(16);
            for (const auto& q : p.questions) paper_question(w, q);
            break;
        case PageKind::QuestionCard:
            for (const auto& q : p.questions) card_question(w, q);
            break;
        case PageKind::Section:
            for (const auto& para : p.paragraphs) {
                w.paragraph(para, FontStyle::Regular, kBody, kLeft + 60, kColumn - 120);
                w.gap(12);
            }
            if (!p.bullets.empty()) w.bullets(p.bullets, kLeft + 70, kColumn - 140);
            break;
        case PageKind::Passage:
            for (const auto& para : p.paragraphs) {
                w.paragraph(para, FontStyle::Regular, kBody, kLeft, kColumn, 1.4, 48);
                w.gap(8);
            }
            w.figure(p.figure);
            break;
        case PageKind::LessonIntro:
        case PageKind::LessonTheory:
            // An intro lists its bullets as goals before the prose, while a theory page puts them
            // after it, further down.
            if (!p.bullets.empty() && p.kind == PageKind::LessonIntro) {
                c.text(text_, kLeft, w.y, "Qëllimet e mësimit", FontStyle::Bold, kBody + 1);
                w.gap(w.line_height(FontStyle::Bold, kBody + 1) * 1.4);
                w.bullets(p.bullets);
                w.gap(16);
            }
            for (const auto& para : p.paragraphs) {
                w.paragraph(para, FontStyle::Regular, kBody, kLeft, kColumn, 1.36, 40);
                w.gap(10);
            }
            if (!p.bullets.empty() && p.kind == PageKind::LessonTheory) w.bullets(p.bullets);
            w.figure(p.figure);
            for (const auto& q : p.questions) {
                worked(w, q, "Shembull " + std::to_string(q.number) + ".");
            }
            break;
        case PageKind::Exercises:
            for (const auto& para : p.paragraphs) {
                w.paragraph(para, FontStyle::Italic, kBody - 1);
                w.gap(10);
            }
            w.gap(6);
            for (const auto& q : p.questions) paper_question(w, q);
            break;
        case PageKind::Help:
            for (const auto& q : p.questions) worked(w, q, "Ushtrimi " + std::to_string(q.number));
            break;
        case PageKind::Solution:
            w.gap(10);
            for (const auto& q : p.questions) {
                worked(w, q, "Pyetja " + std::to_string(q.number) + " " + points_text(q.points), false);
            }
            break;
        case PageKind::Notes:
            for (const auto& para : p.paragraphs) {
                c.text_centered(text_, kDesignWidth / 2.0, w.y, para, FontStyle::Italic, kBody - 2);
                w.gap(46);
            }
            // Ruling stops 60 units above the closing word, which has a fixed place near the
            // bottom and does not move y.
            w.ruled_lines(page_h - 260);
            c.text_centered(text_, kDesignWidth / 2.0, page_h - 200, "FUND", FontStyle::Bold, 34);
            break;
        case PageKind::Cover:
            break;
    }

    if (!p.note.empty()) {
        w.gap(6);
        std::string title = p.note_title;
        // A note always gets a title from here: the draft's own, or a default that depends on
        // whether the page shows solutions.
        if (title.empty()) title = p.kind == PageKind::Solution ? "Skema e vlerësimit" : "Mbani mend";
        w.note_box(p.note, title);
    }

    // Includes the gap after the last item, so that trailing space also counts towards the page
    // limit and the height of a card.
    return w.y;
}

}  // namespace demo
