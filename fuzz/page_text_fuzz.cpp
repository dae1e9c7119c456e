// Page-text assets come in packs: a parse that succeeds keeps to the bounds and to its images,
// and reads the same when written back; one that fails says why and keeps nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PageText.h"

// Parses the input, checks what was accepted against the limits, then writes it back out and
// parses that text, trapping at the first rule that does not hold. A refused input must leave a
// reason and no pages. An accepted one must come back with the same pages and words, in the same
// order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::PageTextPage> pages;
    std::string error;
    const engine::PageTextLimits limits;
    if (!engine::parse_page_text(text, pages, error)) {
        if (error.empty() || !pages.empty()) __builtin_trap();
        return 0;
    }
    std::size_t words = 0;
    for (const auto& p : pages) {
        if (p.entry.empty() || p.width < 1 || p.height < 1) __builtin_trap();
        for (const auto& w : p.words) {
            if (w.text.empty() || w.text.size() > limits.max_word_bytes || w.line < 0) __builtin_trap();
            // Subtracting keeps the edge test from overflowing, as x + w might: by now the page is
            // at least 1 wide and w is not negative. On a page 100 wide, a word with w 30 may
            // start at 70 but not at 71.
            if (w.x < 0 || w.y < 0 || w.w < 0 || w.h < 0 || w.x > p.width - w.w || w.y > p.height - w.h) __builtin_trap();
        }
        words += p.words.size();
    }
    // max_words bounds the sum over the pages, not each page.
    if (pages.size() > limits.max_pages || words > limits.max_words) __builtin_trap();
    std::vector<engine::PageTextPage> again;
    if (!engine::parse_page_text(engine::write_page_text(pages), again, error) || again.size() != pages.size())
        __builtin_trap();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto &a = pages[i], &b = again[i];
        if (a.entry != b.entry || a.width != b.width || a.height != b.height || a.words.size() != b.words.size())
            __builtin_trap();
        for (std::size_t k = 0; k < a.words.size(); ++k) {
            const auto &x = a.words[k], &y = b.words[k];
            if (x.text != y.text || x.x != y.x || x.y != y.y || x.w != y.w || x.h != y.h || x.line != y.line)
                __builtin_trap();
        }
    }
    return 0;
}
