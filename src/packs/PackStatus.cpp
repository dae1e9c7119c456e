#include "packs/PackStatus.h"

#include <algorithm>
#include <vector>

#include "packs/LinkName.h"
#include "packs/LocalFiles.h"
#include "packs/MenuEntry.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/Task.h"
#include "platform/ui/TextLabel.h"

namespace {

// Whether the file is there, from a listing of its folder (off the main thread).
bool file_present(const platform::Files& files, const std::string& path) {
    const std::string folder = platform::Files::directory_of(path);
    const std::optional<std::vector<std::string>> names = files.list_files(folder);
    if (!names) return false;
    const std::string name = folder.empty() ? path : path.substr(folder.size() + 1);
    return std::binary_search(names->begin(), names->end(), name);
}

}  // namespace

void PackStatus::created() {
    const std::optional<std::string> path = cache_file();
    if (!path) return;
    tasks().start(*this, look(*path));
}

platform::Task<> PackStatus::look(std::string path) {
    const std::uint64_t asked_at = reports_;
    platform::Files* files = services().files;
    auto looking = platform::in_background<bool>(*services().tasks, [files, path] { return file_present(*files, path); });
    const bool present = co_await looking;
    // The entry has reported since: what it found stands.
    if (reports_ == asked_at) show(present);
}

void PackStatus::Tried(bool opened) {
    ++reports_;
    show(opened);
}

std::optional<std::string> PackStatus::cache_file() const {
    // The names the entries' loading tasks look for in the pack cache.
    std::optional<std::string> name;
    if (const auto* lesson = object().get<PhotoLoad>()) name = lesson->Folder + "/" + lesson->Name;
    else if (const auto* quiz = object().get<QuizLoad>()) name = "ushtro/" + quiz->name;
    else if (const auto* practice = object().get<LocalFiles>())
        name = link_name(practice->mUri).value_or(object().name());
    if (!name || !stays_in_folder(*name)) return std::nullopt;
    return cache_path(*this, *name);
}

void PackStatus::show(bool here) {
    here_ = here;
    platform::TextLabel* label = Label ? Label->get<platform::TextLabel>() : nullptr;
    if (!label) return;
    label->set_text(here ? Here : Away);
}

void PackStatus::describe(platform::Describe<PackStatus>& d) {
    d.name("PackStatus")
        .field<&PackStatus::Label>("Label")
        .field<&PackStatus::Away>("Away")
        .field<&PackStatus::Here>("Here");
}

void report_pack_tried(const platform::Component& entry, bool opened) {
    if (auto* status = entry.object().get<PackStatus>()) status->Tried(opened);
}
