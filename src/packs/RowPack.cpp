/*
 * Finds the pack file behind a list row by asking for its entries in turn: the cache file first,
 * then the lesson, practice and paper entries, whose paths go through in_package. The first kind
 * found decides, so a refused link name gives no file and no later kind is tried.
 */
#include "packs/RowPack.h"

#include "packs/FilesSet.h"
#include "packs/LinkName.h"
#include "packs/Load.h"
#include "packs/PackStatus.h"
#include "packs/a123.h"
#include "platform/Files.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace {

// Tests the relative path before joining it, so a refused name never becomes a path.
std::optional<std::string> in_package(const platform::Component& entry, const std::string& relative) {
    if (!stays_in_folder(relative)) return std::nullopt;
    return entry.services().files->package_folder() + "/" + relative;
}

}  // namespace

std::optional<std::string> row_pack_file(const platform::SceneObject& row) {
    if (auto cached = row_cache_file(row)) return cached;
    if (const auto* lesson = row.get<a123>()) return in_package(*lesson, lesson->Folder + "/" + lesson->Name);
    if (const auto* practice = row.get<Load>()) {
        auto name = link_name(practice->mUri);
        if (!name) return std::nullopt;
        return in_package(*practice, practice->folder + "/" + *name);
    }
    if (const auto* paper = row.get<FilesSet>()) {
        auto name = link_name(paper->mUri);
        if (!name) return std::nullopt;
        return in_package(*paper, with_slashes(*name));
    }
    return std::nullopt;
}
