#pragma once
// The page-text asset of a content pack: the words an OCR pass read on each page image when the
// pack was built, with their boxes in image pixels. provim-pack writes and checks it; the app's
// search index reads it. Format and bounds: docs/pack-format.md, docs/limits.md.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The asset's entry name in a pack.
inline constexpr const char* page_text_entry = "page-text.json";
inline constexpr int page_text_version = 1;

struct PageTextWord {
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;  // box in image pixels, origin top-left
    int line = 0;                    // the page's line it belongs to, from 0 in reading order
};

struct PageTextPage {
    std::string entry;  // the image's entry name in the pack
    int width = 0, height = 0;
    std::vector<PageTextWord> words;
};

struct PageTextLimits {
    std::size_t max_bytes = 8u << 20;  // the pack's own limit of a text asset
    std::size_t max_depth = 6;         // the format nests 4 deep
    std::size_t max_pages = 16384;     // a pack's entry limit
    std::size_t max_words = 150000;    // all pages together
    std::size_t max_word_bytes = 256;
};

// Compact JSON, pages in the order given.
std::string write_page_text(const std::vector<PageTextPage>& pages);

// Parses and checks the shape of the asset (not its fit to a pack): false with a reason.
bool parse_page_text(std::string_view text, std::vector<PageTextPage>& pages, std::string& error,
                     const PageTextLimits& limits = {});

}  // namespace engine
