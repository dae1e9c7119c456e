#pragma once
// Lays text out in lines: the "<sub>...</sub>" markup, word wrapping and alignment, measured
// by the caller's font.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    std::string text;
    bool sub = false;
};

// Splits text at "<sub>" and "</sub>"; anything else is text as it stands.
std::vector<TextRun> parse_markup(std::string_view text);

struct LaidWord {
    std::string text;
    bool sub = false;
    int line = 0;
    float x = 0;  // from the left edge of its line
    float width = 0;
};

struct LaidText {
    std::vector<LaidWord> words;
    std::vector<float> line_widths;
};

// Width of a piece of text in the base font (sub = false) or the subscript font.
using MeasureText = std::function<float(const std::string& text, bool sub)>;

// Words are kept whole; a line breaks before the word that would pass max_width (when wrap),
// and at every "\n". A word wider than a line stands alone on its line. A separator "·" standing
// as a word is never left at the end of a line: it starts the next one, with the word it precedes.
LaidText layout_text(const std::vector<TextRun>& runs, float max_width, bool wrap, const MeasureText& measure);

}  // namespace engine
