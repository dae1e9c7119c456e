#pragma once
// The points file "pikat.txt" of lesson and exam-paper packs: the base of the help (or solution)
// numbers, "#", then the numbers that shift them, separated by ",". Example: "5#3,7".
//
// Only the text before the first "#" and the text between the first and the second "#" count.
// Each number may have spaces, tabs or line breaks around it and a leading sign, and must fit a
// 32-bit signed integer. The list cannot be empty: nothing after "#", a trailing "," or ",," make
// it malformed. A malformed list still leaves a usable base, so callers that keep the previous
// values on failure can tell the two apart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PointsFile {
    std::int32_t math = 0;
    std::vector<std::int32_t> missingPoints;
};

struct PointsParse {
    enum class Status {
        Bad,       // the base is not an integer: neither value is usable
        BaseOnly,  // `points.math` is set; the list is absent ("5") or malformed ("5#", "5#3,")
        Complete,  // both values are set
    };
    Status status = Status::Bad;
    PointsFile points;
    // Why the file did not parse completely; empty when Complete.
    std::string error;

    bool has_math() const { return status != Status::Bad; }
    bool complete() const { return status == Status::Complete; }
};

PointsParse parse_points_file(std::string_view text);

// One number of the file: optional white space, an optional sign, decimal digits, optional white
// space; false when the piece is anything else or does not fit 32 bits.
bool parse_points_number(std::string_view piece, std::int32_t& out);

namespace platform {
class Pack;
}

// The guarded read of a pack's "pikat.txt" into a screen's two values: an absent file changes
// neither, a base that reads is kept even when the list does not, a complete file sets both.
void apply_points_file(const platform::Pack& pack, std::int32_t& math, std::vector<std::int32_t>& missingPoints);
