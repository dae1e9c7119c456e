/*
 * Splits a pack's images into pages and help pages by the code points in their names: "é1" counts
 * as 2 although it takes 3 bytes.
 */
#include "packs/PageNames.h"

std::size_t name_length(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // continuation bytes do not start one
    return n;
}

bool is_help_page_name(std::string_view utf8) { return name_length(utf8) <= 2; }

PageSplit split_pages(const std::vector<platform::Image>& images) {
    PageSplit split;
    for (const platform::Image& image : images) (is_help_page_name(image.name()) ? split.help : split.pages).push_back(image);
    return split;
}
