#pragma once
// Help numbers (lessons) and solution numbers (exam papers): the page at index i has the number
// math + i + c, where c counts the entries of `missingPoints` that are at most math + i. Worked
// in 64 bits, so no base or index near the 32-bit limits can overflow.
#include <cstdint>
#include <string>
#include <vector>

// The entries of `missing` that are at most `limit`; every entry counts, in any order.
std::int32_t count_points_up_to(const std::vector<std::int32_t>& missing, std::int64_t limit);

// math + i + counter as the decimal name of a help or solution page: a minus sign only for
// negative numbers, no leading zeros.
std::string page_number_name(std::int32_t math, std::int32_t i, std::int32_t counter);
