#pragma once
// Where the pack a list row opens is, as the row's entry names it: in the pack cache for the
// entries that download, in the package data folder for the shipped ones.
#include <optional>
#include <string>

namespace platform {
class SceneObject;
}  // namespace platform

// The pack file of the entry on `row`; none for a row without an entry that opens a pack, or
// whose name would lead out of its folder. Logs nothing: the entry logs when it is pressed.
std::optional<std::string> row_pack_file(const platform::SceneObject& row);
