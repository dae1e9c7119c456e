#pragma once
// Pack names cut out of storage links. A storage link writes the folder separators of its object
// path as "%2F" and carries a query that begins "?alt":
//   https://host/o/Matematike%2Ftest1?alt=media  ->  link name "test1"
#include <optional>
#include <string>
#include <string_view>

// The text from just after the first "%2F" up to the last "?alt"; none when the link has no
// "%2F", no "?alt" after it, or nothing between the two.
std::optional<std::string> link_name(std::string_view uri);
// Every "%2F" turned into "/".
std::string with_slashes(std::string_view name);
// Every "/" turned into "\", as the saved-data log lines show paths.
std::string with_backslashes(std::string_view path);
// Whether a relative path made of this name stays inside its folder: not empty, not absolute,
// and no segment (split at "/" or "\") empty, "." or "..", and no NUL.
bool stays_in_folder(std::string_view name);
