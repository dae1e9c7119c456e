#pragma once
// The order of page images by name on list rows: the culture-aware, case-sensitive collation
// of the device's locale, not character codes and not numbers (10 sorts before 2).
#include <vector>

#include "platform/Image.h"

namespace platform {
class Collation;
}  // namespace platform

int compare_page_names(const platform::Collation& collation, const platform::Image& x, const platform::Image& y);
// In place, not stable: pages of equal names keep no defined order.
void sort_pages(std::vector<platform::Image>& pages, const platform::Collation& collation);
