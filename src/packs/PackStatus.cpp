/*
 * Shows on a menu row whether its pack file is in the pack cache. Creating a row queues it in a
 * list shared by the rows of one task runner; the first row queued posts a single pass, which
 * takes the list, lists the folders on a background worker and posts the findings back to the
 * rows. A report from the row's entry sets the text directly and raises a counter, so a look
 * queued earlier cannot overwrite it.
 */
#include "packs/PackStatus.h"

#include <algorithm>
#include <map>
#include <memory>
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

// The rows made in one frame share one look at the pack cache: a menu of a thousand rows lists
// each folder once, on one worker, instead of once a row.
struct Look {
    std::weak_ptr<const void> alive;  // the row's object
    // A raw pointer, to be followed only after `alive` is found unexpired.
    PackStatus* status;
    std::string path;
    // The row's reports_ when it was queued; another count later means the entry has reported
    // since.
    std::uint64_t asked_at;
};
// Keyed by task runner, so a pass serves the rows of one runner. The background work gets a
// moved-out list and does not touch this map, which has no lock.
std::map<platform::Tasks*, std::vector<Look>>& pending_looks() {
    static std::map<platform::Tasks*, std::vector<Look>> looks;
    return looks;
}

}  // namespace

void PackStatus::created() {
    const std::optional<std::string> path = cache_file();
    if (!path) return;
    platform::Tasks& tasks = *services().tasks;
    std::vector<Look>& looks = pending_looks()[&tasks];
    looks.push_back({object().liveness(), this, *path, reports_});
    // Only the row that makes the list non-empty posts the pass; rows queued before it runs join
    // it, so three rows made together post one task.
    if (looks.size() == 1) tasks.post([&tasks, files = services().files] { look_all(tasks, *files); });
}

void PackStatus::look_all(platform::Tasks& tasks, const platform::Files& files) {
    auto looks = std::make_shared<std::vector<Look>>(std::move(pending_looks()[&tasks]));
    // With the key gone, a row created from here on starts a new list and posts a pass of its own.
    pending_looks().erase(&tasks);
    tasks.run_in_background([&tasks, &files, looks] {
        std::map<std::string, std::vector<std::string>> listed;  // folder -> its names, sorted
        auto present = std::make_shared<std::vector<bool>>();
        for (const Look& look : *looks) {
            const std::string folder = platform::Files::directory_of(look.path);
            auto [it, fresh] = listed.try_emplace(folder);
            // Rows in the same folder reuse its first listing; a folder that gives no listing
            // counts as empty.
            if (fresh) it->second = files.list_files(folder).value_or(std::vector<std::string>{});
            // The + 1 skips the separator: "a/b.x" in folder "a" is looked up as "b.x".
            const std::string name = folder.empty() ? look.path : look.path.substr(folder.size() + 1);
            present->push_back(std::binary_search(it->second.begin(), it->second.end(), name));
        }
        // Labels and counters are touched in a posted task, not on the worker. `present` has one
        // entry for each look in the same order, so index i means the same row in both.
        tasks.post([looks, present] {
            for (std::size_t i = 0; i < looks->size(); ++i) {
                const Look& look = (*looks)[i];
                // A row gone meanwhile is not touched; one whose entry has reported since keeps
                // what the entry found.
                if (look.alive.expired() || look.status->reports_ != look.asked_at) continue;
                look.status->show((*present)[i]);
            }
        });
    });
}

void PackStatus::Tried(bool opened) {
    ++reports_;
    show(opened);
}

std::optional<std::string> PackStatus::cache_file() const { return row_cache_file(object()); }

void PackStatus::show(bool here) {
    here_ = here;
    platform::TextLabel* label = Label ? Label->get<platform::TextLabel>() : nullptr;
    if (!label || label->text == (here ? Here : Away)) return;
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

std::optional<std::string> row_cache_file(const platform::SceneObject& row) {
    // The names the entries' loading tasks look for in the pack cache.
    std::optional<std::string> name;
    const platform::Component* entry = nullptr;
    if (const auto* lesson = row.get<PhotoLoad>()) {
        name = lesson->Folder + "/" + lesson->Name;
        entry = lesson;
    } else if (const auto* quiz = row.get<QuizLoad>()) {
        name = "ushtro/" + quiz->name;
        entry = quiz;
    } else if (const auto* practice = row.get<LocalFiles>()) {
        // A link that yields no name falls back to the row's own name.
        name = link_name(practice->mUri).value_or(row.name());
        entry = practice;
    }
    if (!name || !stays_in_folder(*name)) return std::nullopt;
    return cache_path(*entry, *name);
}
