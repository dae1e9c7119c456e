/*
 * Only the bound in the step's direction is tested, before the index moves.
 */
#include "screens/PageStep.h"

bool step_page(std::int32_t& i, std::int32_t count, bool next) {
    if (i <= 0 && !next) return false;
    if (i >= count - 1 && next) return false;
    i += next ? 1 : -1;
    return true;
}
