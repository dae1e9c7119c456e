/*
 * Counts, fetches and removes the cached packs of one subject's rows, with the file work done in
 * the background. cached_rows lists the cache files, and look, download_all and free_all are tasks
 * that start from that list. running_ admits one download or removal at a time, and current_ is
 * set only while packs are fetched, which is what makes frame repaint the progress. Both long
 * tasks clear running_ and then end with look, so the storage line follows the cache again.
 */
#include "packs/SubjectStorage.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "packs/LocalFiles.h"
#include "packs/PackStatus.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "shell/DownloadOverlay.h"
#include "shell/Notice.h"

namespace {

// The files of one cached pack: the pack, the record of what the server said about it, the parts
// of downloads that stopped (a press's and this panel's), and a fresher copy of a check with its
// part.
constexpr const char* kFamily[] = {"", ".check", ".part", kFetchPartSuffix, ".new", ".new.part"};

// "Shkarko të gjitha" with nothing left to fetch.
constexpr const char* kAllOnPhone = "Të gjitha materialet janë në telefon.";

// Every file of the family of each path that is in the pack cache, each folder listed once.
std::vector<SubjectStorage::Held> look_at(const platform::Files& files, const std::vector<std::string>& paths) {
    // The result holds one entry per path in the same order, which download_all relies on when it
    // pairs held[i] with rows[i]. A folder that can't be listed counts as empty, so its packs come
    // out as missing.
    std::map<std::string, std::vector<std::string>> listed;  // folder -> its names, sorted
    std::vector<SubjectStorage::Held> out;
    for (const std::string& path : paths) {
        const std::string folder = platform::Files::directory_of(path);
        auto [it, fresh] = listed.try_emplace(folder);
        if (fresh) it->second = files.list_files(folder).value_or(std::vector<std::string>{});
        const std::string name = folder.empty() ? path : path.substr(folder.size() + 1);
        SubjectStorage::Held held;
        for (const char* suffix : kFamily) {
            // The search needs the names sorted. A file that has gone since the listing makes
            // file_size report an error and is left out, so it adds neither bytes nor a pack.
            if (!std::binary_search(it->second.begin(), it->second.end(), name + suffix)) continue;
            std::error_code error;
            const auto size = std::filesystem::file_size(path + suffix, error);
            if (error) continue;
            held.bytes += size;
            if (!*suffix) held.pack = true;
        }
        out.push_back(held);
    }
    return out;
}

std::vector<std::string> paths_of(const std::vector<SubjectStorage::CachedRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.path);
    return out;
}

// The entry on a row still there, as the shared routines see it.
std::optional<MenuEntry> entry_of(const SubjectStorage::CachedRow& r) {
    // The row may have been destroyed while a task waited, so its weak pointer is tested before
    // the raw pointer is followed.
    if (r.alive.expired()) return std::nullopt;
    if (auto* lesson = r.row->get<PhotoLoad>()) return lesson->entry();
    if (auto* quiz = r.row->get<QuizLoad>()) return quiz->entry();
    if (auto* practice = r.row->get<LocalFiles>()) return practice->entry();
    return std::nullopt;
}

// True only for paths strictly below the folder. The slash test keeps "data/AssetData2/x" out of
// "data/AssetData", and the length test keeps that index in range. An empty folder contains
// nothing.
bool inside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

std::string storage_size_text(std::uint64_t bytes) { return download_size_text(bytes, 0); }

std::string storage_line(int packs, std::uint64_t bytes) {
    // Both must be zero: with no whole pack but a partial file left, the line still shows the room
    // taken, as in "0 materiale · 540 KB".
    if (packs == 0 && bytes == 0) return "Asnjë material në telefon";
    return std::to_string(packs) + (packs == 1 ? " material · " : " materiale · ") + storage_size_text(bytes);
}

std::string download_all_line(int position, int total, std::uint64_t bytes) {
    return std::to_string(position) + " nga " + std::to_string(total) + " · " + storage_size_text(bytes);
}

std::string download_all_failure(const std::vector<DownloadFailure>& failures) {
    if (failures.empty()) return {};
    const std::size_t n = failures.size();
    std::string text = n == 1 ? "1 material nuk u shkarkua." : std::to_string(n) + " materiale nuk u shkarkuan.";
    const bool one_cause = std::all_of(failures.begin(), failures.end(), [&](DownloadFailure f) { return f == failures[0]; });
    if (one_cause)
        if (const char* notice = notice_text(failures[0])) text += std::string(" ") + notice;
    return text;
}

void SubjectStorage::created() {
    show_running(false);
    Look();
}

void SubjectStorage::frame() {
    if (current_) show_progress();
}

std::vector<SubjectStorage::CachedRow> SubjectStorage::cached_rows() const {
    const platform::Files& files = *services().files;
    const std::string cache = files.data_folder() + "/AssetData";
    std::vector<CachedRow> out;
    std::set<std::string> seen;
    // A stack walk in scene order: the last one pushed is handled first, so rows and children are
    // pushed in reverse. The walk also goes below an object that has an entry itself.
    std::vector<platform::SceneObject*> pending(Rows.rbegin(), Rows.rend());
    while (!pending.empty()) {
        platform::SceneObject* o = pending.back();
        pending.pop_back();
        if (!o) continue;
        for (int k = o->child_count() - 1; k >= 0; --k) pending.push_back(o->child(k));
        const std::optional<std::string> path = row_cache_file(*o);
        // Rows that name the same file count once, so a shared pack is neither counted nor fetched
        // twice. The path is recorded before the folder test, so a refused one is logged once per
        // walk.
        if (!path || !seen.insert(*path).second) continue;
        // Shipped content is never the pack cache's, wherever the platform put the folders.
        if (!inside(*path, cache) || inside(*path, files.package_folder()) || inside(*path, files.resources_folder())) {
            log().warning("Storage: the cache file \"" + *path + "\" of \"" + o->name() +
                          "\" is not inside the pack cache alone; it is left alone");
            continue;
        }
        out.push_back({o, o->liveness(), *path});
    }
    return out;
}

void SubjectStorage::Look() {
    if (running_) return;
    tasks().start(*this, look());
}

platform::Task<> SubjectStorage::look() {
    const std::uint64_t mine = ++looks_;
    const std::vector<std::string> paths = paths_of(cached_rows());
    const platform::Files& files = *services().files;
    auto looking = platform::in_background<std::vector<Held>>(*services().tasks,
                                                              [&files, paths] { return look_at(files, paths); });
    const std::vector<Held> held = co_await looking;
    if (mine != looks_) co_return;
    packs_ = 0;
    bytes_ = 0;
    for (const Held& h : held) {
        packs_ += h.pack ? 1 : 0;
        bytes_ += h.bytes;
    }
    show_line();
}

void SubjectStorage::DownloadAll() {
    if (running_) return;
    // Set before the task starts, so a second press is turned away even while the cache is still
    // being looked at.
    running_ = true;
    cancelled_ = false;
    tasks().start(*this, download_all());
}

void SubjectStorage::Cancel() {
    if (!running_) return;
    // Before the first pack starts (the look at the cache) the flag alone stops the run.
    cancelled_ = true;
    // current_ is null during a removal, so Cancel doesn't stop one; the flag it leaves behind is
    // cleared by the next DownloadAll.
    if (current_) current_->cancel();
}

void SubjectStorage::Free() {
    if (running_) return;
    running_ = true;
    tasks().start(*this, free_all());
}

platform::Task<> SubjectStorage::download_all() {
    const std::vector<CachedRow> rows = cached_rows();
    const std::vector<std::string> paths = paths_of(rows);
    const platform::Files& files = *services().files;
    auto looking = platform::in_background<std::vector<Held>>(*services().tasks,
                                                              [&files, paths] { return look_at(files, paths); });
    const std::vector<Held> held = co_await looking;
    std::vector<CachedRow> missing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<MenuEntry> e = entry_of(rows[i]);
        // Kept only when the pack file is absent, the row is still there and its entry names a
        // pack to fetch. Partial files alone still leave a pack missing.
        if (!held[i].pack && e && fetched_pack_name(*e)) missing.push_back(rows[i]);
    }
    total_ = static_cast<int>(missing.size());
    position_ = 0;
    bytes_done_ = 0;
    log().info("Storage: " + std::to_string(total_) + " of the " + std::to_string(rows.size()) +
               " packs are missing; they download one at a time");
    std::vector<DownloadFailure> failures;
    if (total_ > 0) show_running(true);
    else if (Notice* notice = scene().require<Notice>()) notice->Show(kAllOnPhone);
    for (const CachedRow& r : missing) {
        if (cancelled_) break;
        // The entry is made afresh, since the row may have gone while earlier packs were fetched.
        // A row that has gone is passed over before position_ moves.
        const std::optional<MenuEntry> e = entry_of(r);
        if (!e) continue;
        ++position_;
        current_ = std::make_shared<platform::DownloadProgress>();
        show_progress();
        platform::Task<DownloadFailure> fetching = fetch_pack(*e, current_);
        const DownloadFailure failure = co_await std::move(fetching);
        if (failure == DownloadFailure::Cancelled) break;
        // No wait lies between this sum and the replacement of current_, so show_progress doesn't
        // count the same bytes both as done and as received.
        if (failure == DownloadFailure::None) bytes_done_ += current_->received.load();
        else failures.push_back(failure);
    }
    // Dropping current_ stops frame from painting progress. running_ is cleared before the last
    // look, so a new press is accepted while that look is still under way.
    current_.reset();
    running_ = false;
    show_running(false);
    if (!failures.empty()) {
        log().info("Storage: " + std::to_string(failures.size()) + (failures.size() == 1 ? " pack" : " packs") +
                   " did not arrive");
        if (Notice* notice = scene().require<Notice>()) notice->Show(download_all_failure(failures));
    }
    platform::Task<> looking_again = look();
    co_await std::move(looking_again);
}

platform::Task<> SubjectStorage::free_all() {
    const std::vector<CachedRow> rows = cached_rows();
    const std::vector<std::string> paths = paths_of(rows);
    platform::Files& files = *services().files;
    // The files are removed in the background and only the error texts come back, to be logged
    // after the wait. One failed removal doesn't stop the rest.
    auto removing = platform::in_background<std::vector<std::string>>(*services().tasks, [&files, paths] {
        std::vector<std::string> errors;
        for (const std::string& path : paths)
            for (const char* suffix : kFamily) {
                std::string error;
                if (!files.remove_file(path + suffix, error)) errors.push_back(error);
            }
        return errors;
    });
    const std::vector<std::string> errors = co_await removing;
    for (const std::string& error : errors) log().warning(error);
    log().info("Storage: the packs of " + std::to_string(rows.size()) + " rows were removed from the pack cache");
    // Each row says its pack is away again; a pack a row already holds in memory still opens.
    for (const CachedRow& r : rows)
        if (!r.alive.expired())
            if (auto* status = r.row->get<PackStatus>()) status->Tried(false);
    running_ = false;
    platform::Task<> looking_again = look();
    co_await std::move(looking_again);
}

void SubjectStorage::show_line() {
    if (!Size) return;
    std::string text = storage_line(packs_, bytes_);
    if (Size->text != text) Size->set_text(std::move(text));
}

void SubjectStorage::show_running(bool running) {
    if (Actions) Actions->set_active(!running);
    if (Progress) Progress->set_active(running);
}

void SubjectStorage::show_progress() {
    const std::uint64_t received = current_ ? current_->received.load() : 0;
    const std::uint64_t total = current_ ? current_->total.load() : 0;
    // A total of 0 counts as no share, which also avoids dividing by zero. The cap keeps a pack
    // that sends more than announced within its own part of the bar.
    const float share = total > 0 ? static_cast<float>(std::min(received, total)) / static_cast<float>(total) : 0.0f;
    // Each pack takes an equal part of the bar whatever its size: with pack 2 of 5 half received,
    // (1 + 0.5) / 5 fills 0.3 of it. position_ is at least 1 here, since it is raised before
    // current_ is set.
    if (Bar && total_ > 0) Bar->set_fill((static_cast<float>(position_ - 1) + share) / static_cast<float>(total_));
    if (Count) {
        std::string text = download_all_line(position_, total_, bytes_done_ + received);
        if (Count->text != text) Count->set_text(std::move(text));
    }
}

void SubjectStorage::describe(platform::Describe<SubjectStorage>& d) {
    // Scenes name fields and operations by these texts, so changing one breaks the scenes and
    // bindings that use it.
    d.name("SubjectStorage")
        .field<&SubjectStorage::Rows>("Rows")
        .field<&SubjectStorage::Size>("Size")
        .field<&SubjectStorage::Actions>("Actions")
        .field<&SubjectStorage::Progress>("Progress")
        .field<&SubjectStorage::Bar>("Bar")
        .field<&SubjectStorage::Count>("Count")
        .op<&SubjectStorage::Look>("Look")
        .op<&SubjectStorage::DownloadAll>("DownloadAll")
        .op<&SubjectStorage::Cancel>("Cancel")
        .op<&SubjectStorage::Free>("Free");
}
