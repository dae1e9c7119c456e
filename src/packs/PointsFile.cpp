/*
 * Reads a pack's base number and its list of shifting numbers from text. parse_points_file cuts
 * the text at "#" and "," and gives each piece to parse_points_number; its status moves from Bad
 * to BaseOnly to Complete as parts succeed, so an early return keeps the status reached.
 * apply_points_file then copies just the values that status covers.
 */
#include "packs/PointsFile.h"

#include <limits>
#include <optional>

#include "platform/Packs.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Keeps error messages short: at most 20 bytes of the piece, then "..." when more follows.
std::string quoted(std::string_view s) {
    constexpr std::size_t shown = 20;
    std::string q = "\"" + std::string(s.substr(0, shown));
    if (s.size() > shown) q += "...";
    return q + "\"";
}

}  // namespace

bool parse_points_number(std::string_view piece, std::int32_t& out) {
    std::string_view s = trimmed(piece);
    bool negative = false;
    // One sign at most: a second sign, or a space after the first, fails the digit test below.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    // Accumulate as a negative number, whose range includes the most negative int32.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        // "-12" goes 0, -1, -12. The range check after each digit keeps the next product well
        // inside 64 bits.
        value = value * 10 - (c - '0');
        if (value < lowest) return false;
    }
    if (!negative) {
        value = -value;
        // Only 2147483648 without a minus fails here: its negative fits 32 bits, the number itself
        // does not.
        if (value > std::numeric_limits<std::int32_t>::max()) return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

PointsParse parse_points_file(std::string_view text) {
    PointsParse r;
    // A byte-order mark is how some editors start a UTF-8 file; it is not part of the text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::size_t hash = text.find('#');
    // Without a "#" the whole text is taken as the base, so "5" still reads.
    if (!parse_points_number(text.substr(0, hash), r.points.math)) {
        r.error = "the base " + quoted(trimmed(text.substr(0, hash))) + " is not a 32-bit integer";
        return r;
    }
    r.status = PointsParse::Status::BaseOnly;
    if (hash == std::string_view::npos) {
        r.error = "no \"#\" after the base";
        return r;
    }

    std::string_view list = text.substr(hash + 1);
    // A second "#" ends the list: "5#3,7#x" leaves "3,7".
    list = list.substr(0, list.find('#'));
    std::vector<std::int32_t> numbers;
    // The loop ends after a piece with no comma behind it, so "3," still has a second, empty
    // piece, which fails.
    for (std::size_t start = 0;;) {
        std::size_t comma = list.find(',', start);
        std::string_view piece = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::int32_t n = 0;
        if (!parse_points_number(piece, n)) {
            r.error = trimmed(piece).empty()
                          ? "empty entry " + std::to_string(numbers.size() + 1) + " in the list"
                          : "list entry " + quoted(trimmed(piece)) + " is not a 32-bit integer";
            return r;
        }
        numbers.push_back(n);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Moved in only once every piece has been read, so a malformed list leaves missingPoints
    // empty.
    r.points.missingPoints = std::move(numbers);
    r.status = PointsParse::Status::Complete;
    return r;
}

void apply_points_file(const platform::Pack& pack, std::int32_t& math, std::vector<std::int32_t>& missingPoints) {
    std::optional<std::string> text = pack.text("pikat.txt");
    if (!text) return;
    PointsParse points = parse_points_file(*text);
    if (points.has_math()) math = points.points.math;
    if (points.complete()) missingPoints = std::move(points.points.missingPoints);
}
