#include "packs/MenuEntry.h"

#include <array>
#include <memory>

#include "navigation/ButtonAnimationHandler.h"
#include "packs/LinkName.h"
#include "packs/PackFreshness.h"
#include "packs/PackStatus.h"
#include "platform/Component.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/Web.h"
#include "platform/ui/ImageView.h"
#include "shell/DownloadOverlay.h"
#include "shell/Notice.h"
#include "shell/loadingless.h"

namespace {

using K = EntryKind;
using N = PackNameRule;
using F = PackFile;
using A = Address;

// The table of kinds.
constexpr std::array<EntryKindRow, 6> kKinds = {{
    // kind         name          pack name            at press file                address            log    overlay first  progress panels
    {K::PhotoLoad,  "PhotoLoad",  N::FolderAndName,    true,  F::Cache,          A::BaseUrlAndName, true,  true,  false, false, true},
    {K::QuizLoad,   "QuizLoad",   N::Quiz,             true,  F::Cache,          A::BaseUrlAndName, true,  true,  true,  false, false},
    {K::LocalFiles, "LocalFiles", N::LinkOrObjectName, false, F::Cache,          A::Uri,            false, false, false, false, false},
    {K::Load,       "Load",       N::LinkName,         false, F::PackageFolder,  A::None,           false, false, false, true,  false},
    {K::FilesSet,   "FilesSet",   N::LinkName,         false, F::PackageSlashed, A::None,           false, false, false, true,  false},
    {K::a123,       "a123",       N::FolderAndName,    false, F::Package,        A::None,           false, false, false, false, true},
}};

// kind_row indexes the table by kind.
constexpr bool rows_in_kind_order() {
    for (std::size_t k = 0; k < kKinds.size(); ++k)
        if (static_cast<std::size_t>(kKinds[k].kind) != k) return false;
    return true;
}
static_assert(rows_in_kind_order());

constexpr const char* kFailedToLoad = "Failed to load DataCrate!";
// As the web client words a download stopped at the student's wish.
constexpr const char* kDownloadCancelled = "Download cancelled";
constexpr float kProgressLoading = 0.1f;
constexpr float kProgressHeld = 1.0f;

std::string where(const MenuEntry& e, const char* operation) {
    return std::string(kind_row(e.kind).name) + "." + operation + ": ";
}

std::string text_of(const std::string* field) { return field ? *field : std::string(); }

// The pack name by the kind's rule, or none (logged) when the link has no link name.
std::optional<std::string> pack_name_of(const MenuEntry& e) {
    const EntryKindRow& row = kind_row(e.kind);
    switch (row.pack_name) {
        case N::FolderAndName:
            return text_of(e.Folder) + "/" + text_of(e.Name);
        case N::Quiz:
            return "ushtro/" + text_of(e.quiz_name);
        case N::LinkOrObjectName:
            if (auto name = link_name(text_of(e.mUri))) return name;
            return e.self->object().name();
        case N::LinkName:
            if (auto name = link_name(text_of(e.mUri))) return name;
            e.self->log().warning(where(e, "LoadObject") + "mUri \"" + text_of(e.mUri) +
                                  "\" has no link name (\"%2F\" ... \"?alt\")");
            return std::nullopt;
    }
    return std::nullopt;
}

// The name the tasks use: the one the press stored, or one named now (and stored when the kind
// keeps it in a field).
std::optional<std::string> current_pack_name(const MenuEntry& e) {
    if (kind_row(e.kind).named_at_press && e.stored_name) return *e.stored_name;
    auto name = pack_name_of(e);
    if (name && e.stored_name) *e.stored_name = *name;
    return name;
}

// The cache file of a pack name, or none (logged) when the name would lead out of "AssetData".
std::optional<std::string> confined_cache_path(const MenuEntry& e, const char* operation, const std::string& pack_name) {
    if (stays_in_folder(pack_name)) return cache_path(*e.self, pack_name);
    e.self->log().warning(where(e, operation) + "the pack name \"" + pack_name + "\" of \"" + e.self->object().name() +
                          "\" leads out of the pack cache \"AssetData\"; it is refused");
    return std::nullopt;
}

// The shipped pack at `relative` inside the package data folder, or none (logged) when the path
// would lead out of it: a link name's "%2F" become folders, and a "..%2F" must not climb.
std::optional<std::string> confined_package_path(const MenuEntry& e, const std::string& relative) {
    if (stays_in_folder(relative)) return e.self->services().files->package_folder() + "/" + relative;
    e.self->log().warning(where(e, "LoadObject") + "the pack path \"" + relative + "\" of \"" +
                          e.self->object().name() + "\" leads out of the package data folder; it is refused");
    return std::nullopt;
}

std::optional<std::string> file_of(const MenuEntry& e, const std::string& pack_name) {
    switch (kind_row(e.kind).file) {
        case F::Cache:
            return confined_cache_path(e, "LoadObject", pack_name);
        case F::Package:
            return confined_package_path(e, pack_name);
        case F::PackageFolder:
            return confined_package_path(e, text_of(e.folder) + "/" + pack_name);
        case F::PackageSlashed:
            return confined_package_path(e, with_slashes(pack_name));
    }
    return {};
}

void hide_overlay(const MenuEntry& e) {
    if (kind_row(e.kind).overlay && e.loading && *e.loading) (*e.loading)->set_active(false);
}

void show_notice(const MenuEntry& e, const char* text) {
    if (!text) return;
    if (Notice* notice = e.self->scene().require<Notice>()) notice->Show(text);
}

void show_not_opened(const MenuEntry& e) { show_notice(e, kPackNotOpened); }

// Removes a pack of the cache, and the record of what the server said about it, off the main
// thread; a failure is logged.
platform::Task<> remove_cached(MenuEntry e, std::string path) {
    platform::Files& files = *e.self->services().files;
    auto removing = platform::in_background<std::string>(*e.self->services().tasks, [&files, path] {
        std::string error;
        if (!files.remove_file(path, error)) return error;
        return files.remove_file(record_path(path), error) ? std::string() : error;
    });
    std::string removed = co_await removing;
    if (!removed.empty()) e.self->log().warning(removed);
}

// The loading overlay a download is shown on: the one the press showed, or for a kind without
// an overlay of its own the scene's, which it shows only while its download runs.
platform::SceneObject* download_overlay_object(const MenuEntry& e) {
    if (kind_row(e.kind).overlay) return e.loading ? *e.loading : nullptr;
    auto* marker = e.self->scene().find<loadingless>();
    return marker ? marker->overlay() : nullptr;
}

DownloadOverlay* download_overlay(const MenuEntry& e) {
    platform::SceneObject* overlay = download_overlay_object(e);
    return overlay ? overlay->get<DownloadOverlay>() : nullptr;
}

// Puts the download on the overlay (when the scene has a download card). True when this call
// showed the overlay, which the end of the download then hides again.
bool watch_download(const MenuEntry& e, const std::shared_ptr<platform::DownloadProgress>& progress) {
    DownloadOverlay* overlay = download_overlay(e);
    if (!overlay) return false;
    const bool shows = !kind_row(e.kind).overlay && !overlay->object().active_self();
    if (shows) overlay->object().set_active(true);
    overlay->watch(progress);
    return shows;
}

// The download has ended: the overlay goes back to its loading card for the pack to open, or
// goes away when only the download showed it.
void end_watch(const MenuEntry& e, const platform::DownloadProgress& progress, bool shown) {
    DownloadOverlay* overlay = download_overlay(e);
    if (!overlay) return;
    overlay->finish(progress);
    if (shown) overlay->object().set_active(false);
}

DownloadFailure failure_of(const platform::DownloadResult& r, const platform::DownloadProgress& progress) {
    // A cancel that met the body's end still stands: the student chose to stay on the list.
    if (r.cancelled || progress.cancelled.load()) return DownloadFailure::Cancelled;
    if (r.digest_mismatch) return DownloadFailure::NotAPack;
    if (r.response.network_error) return DownloadFailure::NoConnection;
    if (r.response.error_status) return DownloadFailure::NotOnServer;
    return DownloadFailure::None;
}

std::string failure_reason(const platform::DownloadResult& r, DownloadFailure failure) {
    if (failure == DownloadFailure::Cancelled) return kDownloadCancelled;
    if (r.response.error.empty() && failure == DownloadFailure::NotAPack)
        return "the pack's SHA-256 is not the one published";
    return r.response.error;
}

// Closes the menu panels where the kind does, then imports. False when a step stopped it.
bool import_held(const MenuEntry& e) {
    if (kind_row(e.kind).closes_panels) {
        auto* panels = e.self->scene().require<ButtonAnimationHandler>();
        if (!panels) return false;
        panels->Close();
    }
    // Every kind sets its importer at its press; an entry made without one only holds the pack.
    if (e.importer) e.importer();
    return true;
}

platform::ImageView* progress_image(const MenuEntry& e) {
    platform::SceneObject* o = e.self->scene().find_active("LoadingImg");
    platform::ImageView* view = o ? o->get<platform::ImageView>() : nullptr;
    if (!view) e.self->log().warning(where(e, "LoadObject") + "no active object \"LoadingImg\" with an image view");
    return view;
}


// Makes the folder of the cache file `path` on a worker; the failure's text, or "" when it is there.
platform::Async<std::string> folder_of_made(const MenuEntry& e, const std::string& path) {
    platform::Files& files = *e.self->services().files;
    return platform::in_background<std::string>(*e.self->services().tasks, [&files, path] {
        const std::string folder = platform::Files::directory_of(path);
        std::string error;
        if (!folder.empty() && !files.directory_exists(folder) && !files.create_directories(folder, error))
            return error;
        return std::string();
    });
}

}  // namespace

const EntryKindRow& kind_row(EntryKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

std::string cache_path(const platform::Component& entry, const std::string& pack_name) {
    return entry.services().files->data_folder() + "/AssetData/" + pack_name + ".vexa3d";
}

void press_entry(const MenuEntry& e) {
    const EntryKindRow& row = kind_row(e.kind);
    auto name_pack = [&] {
        if (!row.named_at_press || !e.stored_name) return;
        if (auto name = pack_name_of(e)) *e.stored_name = *name;
    };
    auto show_overlay = [&] {
        if (!row.overlay) return true;
        auto* marker = e.self->scene().require<loadingless>();
        platform::SceneObject* overlay = marker ? marker->overlay() : nullptr;
        if (!overlay) return false;
        if (e.loading) *e.loading = overlay;
        overlay->set_active(true);
        if (auto* download = overlay->get<DownloadOverlay>()) download->show_loading();
        return true;
    };
    if (row.overlay_first) {
        if (!show_overlay()) return;
        name_pack();
    } else {
        name_pack();
        if (!show_overlay()) return;
    }
    e.self->tasks().start(*e.self, LoadObject(e));
}

// Every awaited operation is a named local, never a temporary of the co_await expression: GCC 12
// destroys such temporaries (and what a lambda among them captured) twice.

platform::Task<> LoadObject(MenuEntry e, bool after_download) {
    const EntryKindRow& row = kind_row(e.kind);
    platform::ImageView* progress = nullptr;
    if (row.progress_image && !(progress = progress_image(e))) co_return;

    if (*e.bundle) {
        if (progress) progress->set_fill(kProgressHeld);
        import_held(e);
        co_return;
    }

    if (progress) progress->set_fill(kProgressLoading);
    std::optional<std::string> name = current_pack_name(e);
    if (!name) co_return;
    const std::optional<std::string> file = file_of(e, *name);
    if (!file) {
        // Nothing is read or fetched for a refused name; the student hears the pack did not open.
        hide_overlay(e);
        show_not_opened(e);
        co_return;
    }
    const std::string path = *file;
    auto loading = e.self->services().packs->load(path);
    *e.bundle = co_await loading;
    // Every kind's screen pages through the pack's images: a pack without any would open a blank
    // screen, so it is refused as a pack that does not open is.
    const bool no_pages = *e.bundle && (*e.bundle)->images().empty();
    if (no_pages) {
        e.self->log().warning("Pack " + path + " not loaded: the pack has no pages");
        e.bundle->reset();
    }
    report_pack_tried(*e.self, static_cast<bool>(*e.bundle));
    if (*e.bundle) {
        if (progress) progress->set_fill(kProgressHeld);
        if (!after_download) check_cached_pack(e, path);
        import_held(e);
        co_return;
    }

    e.self->log().info(kFailedToLoad);
    if (row.address == A::None) {
        // A shipped pack is not downloaded again; the student still hears it did not open.
        if (no_pages) show_not_opened(e);
        co_return;
    }
    if (after_download) {
        // One download a press: a saved file that does not open leaves the cache and the
        // student hears about it, instead of a download that repeats.
        platform::Task<> removing = remove_cached(e, path);
        co_await std::move(removing);
        hide_overlay(e);
        show_not_opened(e);
        co_return;
    }
    platform::Task<> download = downloadAsset(e);
    co_await std::move(download);
}

platform::Task<> downloadAsset(MenuEntry e) {
    const EntryKindRow& row = kind_row(e.kind);
    std::string address;
    if (row.address == A::BaseUrlAndName) {
        std::optional<std::string> name = current_pack_name(e);
        if (!name) co_return;
        address = text_of(e.config_url) + *name;
    } else {
        address = text_of(e.mUri);
    }
    if (row.logs_address) e.self->log().info(address);

    // The file is saved under the name the loading task looks for. The body is written to it as
    // it arrives, so the name and its folder are settled before the request; what stops the
    // save is told after the request, in the order a save after the transfer would tell it.
    std::optional<std::string> saved_name;
    if (row.pack_name == N::LinkOrObjectName) saved_name = link_name(text_of(e.mUri));
    else saved_name = current_pack_name(e);
    const bool confined = saved_name && stays_in_folder(*saved_name);
    const std::string path = confined ? cache_path(*e.self, *saved_name) : std::string();
    std::string folder_error;
    if (confined) {
        folder_error = co_await folder_of_made(e, path);
    }
    // Without a place for the file the transfer still runs, and its outcome is told as before.
    const bool keeps = confined && folder_error.empty();
    platform::DownloadTarget target = keeps ? platform::DownloadTarget::beside(path) : platform::DownloadTarget{};
    const auto progress = std::make_shared<platform::DownloadProgress>();
    target.progress = progress;
    const bool shown = watch_download(e, progress);
    platform::Task<platform::DownloadResult> request = download_pack(e, address, std::move(target));
    platform::DownloadResult result = co_await std::move(request);
    end_watch(e, *progress, shown);
    // An error page is not a pack: an error status fails the download as a lost connection does.
    const DownloadFailure failure = failure_of(result, *progress);
    if (failure != DownloadFailure::None) {
        e.self->log().info("Error while Downloading Data: " + failure_reason(result, failure));
        if (result.saved) {
            // Cancelled as the body completed: nothing stays under the pack's name.
            platform::Task<> removing = remove_cached(e, path);
            co_await std::move(removing);
        }
        hide_overlay(e);
        show_notice(e, notice_text(failure));
        co_return;
    }
    e.self->log().info("Success");

    // A link without a link name names no file to save.
    if (!saved_name) co_return;
    if (!confined_cache_path(e, "downloadAsset", *saved_name)) {
        hide_overlay(e);
        show_not_opened(e);
        co_return;
    }
    if (!folder_error.empty()) {
        e.self->log().warning(folder_error);
        hide_overlay(e);
        show_not_opened(e);
        co_return;
    }
    log_save(e, path, result.saved, result.save_error);
    platform::Task<> reload = LoadObject(e, true);
    co_await std::move(reload);
}

const char* notice_text(DownloadFailure failure) {
    switch (failure) {
        case DownloadFailure::NoConnection: return kNoConnection;
        case DownloadFailure::NotOnServer: return kNotOnServer;
        case DownloadFailure::NotAPack: return kPackNotOpened;
        case DownloadFailure::None:
        case DownloadFailure::Cancelled: return nullptr;
    }
    return nullptr;
}

void log_save(const MenuEntry& e, const std::string& path, bool saved, const std::string& error) {
    const std::string shown = with_backslashes(path);
    if (saved) {
        e.self->log().info("Saved Data to: " + shown);
        return;
    }
    e.self->log().warning("Failed To Save Data to: " + shown);
    e.self->log().warning("Error: " + error);
}

std::optional<std::string> fetched_pack_name(const MenuEntry& e) {
    const EntryKindRow& row = kind_row(e.kind);
    if (row.file != F::Cache || row.address == A::None) return std::nullopt;
    // Saved under the name the download saves it as, which a press looks for after it.
    if (row.pack_name == N::LinkOrObjectName) return link_name(text_of(e.mUri));
    return pack_name_of(e);
}

platform::Task<DownloadFailure> fetch_pack(MenuEntry e, std::shared_ptr<platform::DownloadProgress> progress) {
    const EntryKindRow& row = kind_row(e.kind);
    const std::optional<std::string> name = fetched_pack_name(e);
    if (!name) co_return DownloadFailure::NotAPack;
    const std::optional<std::string> confined = confined_cache_path(e, "fetch_pack", *name);
    if (!confined) co_return DownloadFailure::NotAPack;
    const std::string path = *confined;
    const std::string address = row.address == A::BaseUrlAndName ? text_of(e.config_url) + *name : text_of(e.mUri);

    const std::string folder_error = co_await folder_of_made(e, path);
    if (!folder_error.empty()) {
        e.self->log().warning("Storage: the download of " + *name + " failed: " + folder_error);
        co_return DownloadFailure::NotAPack;
    }

    // A part of its own: a press of the row meanwhile writes the press's part, never this one, and
    // each renames only a whole body to the pack's name.
    platform::DownloadTarget target = platform::DownloadTarget::beside(path);
    target.partial_path = path + kFetchPartSuffix;
    target.progress = progress;
    platform::Task<platform::DownloadResult> request = download_pack(e, address, std::move(target));
    platform::DownloadResult result = co_await std::move(request);
    const DownloadFailure failure = failure_of(result, *progress);
    if (failure != DownloadFailure::None) {
        e.self->log().info("Storage: the download of " + *name + " failed: " + failure_reason(result, failure));
        if (result.saved) {
            platform::Task<> removing = remove_cached(e, path);
            co_await std::move(removing);
        }
        co_return failure;
    }
    if (!result.saved) {
        e.self->log().warning("Storage: the download of " + *name + " failed: " + result.save_error);
        co_return DownloadFailure::NotAPack;
    }
    // A body that does not open as a pack with pages is no more kept than a press keeps it.
    auto opening = e.self->services().packs->load(path);
    platform::PackHandle pack = co_await opening;
    const bool opens = pack && !pack->images().empty();
    pack.reset();
    if (!opens) {
        e.self->log().warning("Storage: the download of " + *name + " failed: the body is not a pack with pages");
        platform::Task<> removing = remove_cached(e, path);
        co_await std::move(removing);
        co_return DownloadFailure::NotAPack;
    }
    e.self->log().info("Storage: " + *name + " is in the pack cache");
    report_pack_tried(*e.self, true);
    co_return DownloadFailure::None;
}
