#pragma once
// Lays a page out and draws it in ink: headers, numbered questions with their options,
// formulas, figures, worked solutions. Pages of the QuestionCard, Section and Passage kinds are
// cut to their content, as a question cut out of a scanned paper would be.
#include <string_view>

#include "Canvas.h"
#include "PageDraft.h"
#include "TextRenderer.h"

namespace demo {

class Composer {
public:
    Composer(TextRenderer& text, double scale) : text_(text), scale_(scale) {}

    // Throws std::runtime_error when the content does not fit the page.
    Canvas compose(const PageDraft& page) const;
    // How far down the page the content reaches, in design units, without drawing it.
    double measure(const PageDraft& page) const;
    // The lowest the content of a full page may reach: the footer sits below.
    static double page_limit();

private:
    double layout(Canvas& c, const PageDraft& page) const;

    TextRenderer& text_;
    double scale_;
};

// Formula markup (see PageDraft.h) drawn on one line, its vertical middle at `mid`; returns the
// width. `measure_rich` gives the width and the height above and below the middle.
double draw_rich(Canvas& c, TextRenderer& tr, double x, double mid, std::string_view s, FontStyle style, double size);
struct RichSize {
    double width = 0;
    double above = 0;
    double below = 0;
};
RichSize measure_rich(const Canvas& c, TextRenderer& tr, std::string_view s, FontStyle style, double size);
bool has_markup(std::string_view s);

// Draws a figure centred in the column from `x` to `x + width`, starting at `y`; returns the
// height it took.
double draw_figure(Canvas& c, TextRenderer& tr, const Figure& f, double x, double y, double width);

}  // namespace demo
