/*
 * Counts the listed entries up to a limit and forms a page's decimal name from base, index and
 * count.
 */
#include "screens/HelpNumber.h"

std::int32_t count_points_up_to(const std::vector<std::int32_t>& missing, std::int64_t limit) {
    std::int32_t c = 0;
    for (std::int32_t m : missing)
        if (m <= limit) ++c;
    return c;
}

std::string page_number_name(std::int32_t math, std::int32_t i, std::int32_t counter) {
    return std::to_string(static_cast<std::int64_t>(math) + i + counter);
}
