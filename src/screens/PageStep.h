#pragma once
// One step through the pages of a screen that pages one at a time (the lesson viewer, the quiz).
#include <cstdint>

// Moves `i` one page forward (`next`) or back among `count` pages; false, with `i` unchanged,
// at the first page going back or the last going forward.
bool step_page(std::int32_t& i, std::int32_t count, bool next);
