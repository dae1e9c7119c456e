#include "screens/PageOrder.h"

#include <algorithm>
#include <string>

#include "platform/Collation.h"

int compare_page_names(const platform::Collation& collation, const platform::Image& x, const platform::Image& y) {
    // A missing image has no name and sorts as the empty name.
    static const std::string none;
    return collation.compare(x ? x.name() : none, y ? y.name() : none);
}

void sort_pages(std::vector<platform::Image>& pages, const platform::Collation& collation) {
    std::sort(pages.begin(), pages.end(), [&](const platform::Image& a, const platform::Image& b) {
        return compare_page_names(collation, a, b) < 0;
    });
}
