// Word wrapping with a measure of 10 units a letter: where lines break around a "·" separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TextLayout.h"

namespace {

// Ten units for every letter (a UTF-8 sequence counts once).
float measure(const std::string& text, bool) {
    float n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) n += 10;
    return n;
}

// The laid text as lines of words joined by single spaces.
std::vector<std::string> lines(const std::string& text, float width) {
    const engine::LaidText laid = engine::layout_text(engine::parse_markup(text), width, true, measure);
    std::vector<std::string> out(laid.line_widths.size());
    for (const auto& w : laid.words) {
        std::string& l = out[static_cast<std::size_t>(w.line)];
        l += (l.empty() ? "" : " ") + w.text;
    }
    return out;
}

}  // namespace

TEST(TextLayout, ASeparatorIsNeverLeftAtTheEndOfALine) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // "Matematikë ·" would fit in 130; the separator goes down with "Kuiz".
        {"Matematikë · Kuiz", 130, {"Matematikë", "· Kuiz"}},
        {"Matematikë · Kuiz", 170, {"Matematikë · Kuiz"}},
        // Two separators: the one that must move goes with the word after it.
        {"24 faqe · në aplikacion · sot", 120, {"24 faqe · në", "aplikacion", "· sot"}},
        // A separator that is all its line holds stays where it is.
        {"· Kuiz", 30, {"·", "Kuiz"}},
        // A "·" inside a word is part of the word.
        {"a·b cd", 30, {"a·b", "cd"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines(c.text, c.width), c.lines) << c.text << " in " << c.width;
    }
}

TEST(TextLayout, ACarriedSeparatorStartsItsLineAndTheLineEndsAtTheWordBeforeIt) {
    const engine::LaidText laid =
        engine::layout_text(engine::parse_markup("Matematikë · Kuiz"), 130, true, measure);
    ASSERT_EQ(laid.words.size(), 3u);
    EXPECT_EQ(laid.line_widths, (std::vector<float>{100, 60}));
    EXPECT_EQ(laid.words[1].line, 1);
    EXPECT_EQ(laid.words[1].x, 0);
    EXPECT_EQ(laid.words[2].x, 20);
}
