#pragma once
// The page split of lesson and exam-paper packs: an image whose name has 3 or more characters is
// a page; one with at most 2 is a help or solution page (named by its number, so at most 99).
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Image.h"

// Characters of a UTF-8 name, counted as code points.
std::size_t name_length(std::string_view utf8);
bool is_help_page_name(std::string_view utf8);

// A pack's images split by that rule, each side in the pack's order.
struct PageSplit {
    std::vector<platform::Image> pages, help;
};
PageSplit split_pages(const std::vector<platform::Image>& images);
