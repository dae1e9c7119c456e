#include "engine/TextLayout.h"

namespace engine {

std::vector<TextRun> parse_markup(std::string_view text) {
    std::vector<TextRun> runs;
    bool sub = false;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({current, sub});
        current.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 5, "<sub>") == 0) {
            flush();
            sub = true;
            i += 5;
        } else if (text.compare(i, 6, "</sub>") == 0) {
            flush();
            sub = false;
            i += 6;
        } else {
            current += text[i++];
        }
    }
    flush();
    return runs;
}

LaidText layout_text(const std::vector<TextRun>& runs, float max_width, bool wrap, const MeasureText& measure) {
    LaidText out;
    out.line_widths.push_back(0);
    int line = 0;
    float x = 0;
    // A space is measured in the font of the word that follows it.
    bool pending_space = false;
    auto place = [&](const std::string& word, bool sub) {
        float w = measure(word, sub);
        float space = pending_space && x > 0 ? measure(" ", sub) : 0;
        if (wrap && x > 0 && x + space + w > max_width) {
            // A lone separator ("A · B") goes down with the word after it rather than being left
            // at the end of the line, unless it is all the line holds.
            bool carried = false;
            LaidWord dot;
            if (out.words.size() >= 2 && out.words.back().line == line && out.words.back().text == "\xC2\xB7" &&
                out.words[out.words.size() - 2].line == line) {
                dot = out.words.back();
                out.words.pop_back();
                x = out.words.back().x + out.words.back().width;
                carried = true;
            }
            out.line_widths[static_cast<std::size_t>(line)] = x;
            ++line;
            out.line_widths.push_back(0);
            x = 0;
            space = 0;
            if (carried) {
                dot.line = line;
                dot.x = 0;
                out.words.push_back(dot);
                x = dot.width + measure(" ", sub);
            }
        }
        x += space;
        out.words.push_back({word, sub, line, x, w});
        x += w;
        out.line_widths[static_cast<std::size_t>(line)] = x;
        pending_space = false;
    };
    for (const auto& run : runs) {
        std::string word;
        for (char c : run.text) {
            if (c == ' ' || c == '\n') {
                if (!word.empty()) place(word, run.sub);
                word.clear();
                if (c == ' ') {
                    pending_space = true;
                } else {
                    ++line;
                    out.line_widths.push_back(0);
                    x = 0;
                    pending_space = false;
                }
            } else {
                word += c;
            }
        }
        // A run ends inside a word ("H<sub>2</sub>O"): the next run continues it without a space.
        if (!word.empty()) place(word, run.sub);
    }
    return out;
}

}  // namespace engine
