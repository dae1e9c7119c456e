#pragma once
// JSON from outside, parsed with a bound on nesting. The parser keeps its own stack; the tree
// walks after it recurse, so the depth is checked as each object or array opens, before a tree
// that deep exists.
#include <nlohmann/json.hpp>

#include <string_view>

namespace engine {

// Thrown by parse_bounded_json when an object or array opens inside `max_depth` others.
struct JsonTooDeep {};

// Parses `text` as nlohmann::json::parse does (with `allow_exceptions`), except that nesting
// past `max_depth` levels throws JsonTooDeep whatever `allow_exceptions` says.
nlohmann::json parse_bounded_json(std::string_view text, int max_depth, bool allow_exceptions = true);

}  // namespace engine
