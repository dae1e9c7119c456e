#pragma once
// The six kinds of menu entry share one press, one loading task, one download task and one save.
// Every difference between the kinds is a row of the table of kinds; each entry hands the
// routines a MenuEntry: its kind and pointers to its own fields.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Packs.h"
#include "platform/Task.h"
#include "platform/Web.h"

namespace platform {
class Component;
class SceneObject;
}  // namespace platform

enum class EntryKind { PhotoLoad, QuizLoad, LocalFiles, Load, FilesSet, a123 };

// How the kind names its pack.
enum class PackNameRule {
    FolderAndName,     // `Folder` + "/" + `Name`
    Quiz,              // "ushtro/" + `name`
    LinkOrObjectName,  // the link name of `mUri`; the scene object's name when it has none
    LinkName,          // the link name of `mUri`; none stops the task
};

// Where the kind reads its pack.
enum class PackFile {
    Cache,             // data folder / "AssetData" / (pack name + ".vexa3d")
    Package,           // package data folder / pack name
    PackageFolder,     // package data folder / `folder` / pack name
    PackageSlashed,    // package data folder / (pack name with every "%2F" turned into "/")
};

// Where the kind downloads its pack from when the file does not load.
enum class Address {
    None,              // never downloads
    BaseUrlAndName,    // `config_url` + the pack name
    Uri,               // `mUri`
};

struct EntryKindRow {
    EntryKind kind;
    const char* name;
    PackNameRule pack_name;
    bool named_at_press;    // the press stores the pack name; the tasks read it back
    PackFile file;
    Address address;
    bool logs_address;
    bool overlay;           // shown at press, hidden by the import or a failed download
    bool overlay_first;     // the press shows the overlay before it names the pack
    bool progress_image;    // "LoadingImg" filled 0.1 while loading, 1 once held
    bool closes_panels;     // the menu panels are closed just before the import
};

const EntryKindRow& kind_row(EntryKind kind);

// One entry as the shared routines see it. Pointers are into the entry's own fields (null where
// its kind has no such field); they live as long as the entry, and so do its tasks.
struct MenuEntry {
    EntryKind kind = EntryKind::PhotoLoad;
    platform::Component* self = nullptr;
    platform::PackHandle* bundle = nullptr;      // `mBundle`
    const std::string* Folder = nullptr;
    const std::string* Name = nullptr;
    const std::string* quiz_name = nullptr;      // `name` of QuizLoad
    const std::string* mUri = nullptr;
    const std::string* folder = nullptr;         // `folder` of Load
    const std::string* config_url = nullptr;
    std::string* stored_name = nullptr;          // `myName`, or `name` of Load and FilesSet
    platform::SceneObject** loading = nullptr;   // the loading overlay, as the press found it
    // The kind's importer, which hands the held pack to its screen.
    std::function<void()> importer;
};

// The notice a student sees when a downloaded pack does not open.
inline constexpr const char* kPackNotOpened = "Materiali nuk u hap. Provo përsëri më vonë.";
// The notices of a download that failed before a pack arrived.
inline constexpr const char* kNoConnection = "S'ka lidhje. Kontrollo internetin dhe provo përsëri.";
inline constexpr const char* kNotOnServer = "Materiali nuk gjendet në server.";

// Why a download brought no pack, as the student is told.
enum class DownloadFailure {
    None,          // a body arrived and went on to be opened
    Cancelled,     // the student stopped it: nothing to tell
    NoConnection,  // no answer: refused, no such host, timed out, cut short
    NotOnServer,   // the server answered with an error status
    NotAPack,      // the body is not the pack published (its digest differs)
};
// The notice of a failure, or null when there is none to show.
const char* notice_text(DownloadFailure failure);

// The press operation: the kind's steps before its loading task, then the task, started.
void press_entry(const MenuEntry& entry);

// The loading task. After a download it reads the file just saved; when that does not load,
// the file is removed, the overlay hidden and the notice shown, with no second download.
platform::Task<> LoadObject(MenuEntry entry, bool after_download = false);
// The download task: GET into the pack cache file, then a loading task of the saved file.
platform::Task<> downloadAsset(MenuEntry entry);

// Brings the entry's pack into the pack cache without opening its screen: no overlay, no notice,
// no import. The body is kept under the pack's name only once whole, with the operator's digest,
// and once it opens as a pack; otherwise nothing of it stays. `progress` is watched and
// stoppable. The entry's row status hears of a pack that landed.
platform::Task<DownloadFailure> fetch_pack(MenuEntry entry, std::shared_ptr<platform::DownloadProgress> progress);
// The partial file of such a download, beside the pack's file.
inline constexpr const char* kFetchPartSuffix = ".fetch.part";
// Whether the entry downloads its pack into the pack cache, and under which name: none for the
// kinds read from the package data folder and for a link without a link name.
std::optional<std::string> fetched_pack_name(const MenuEntry& entry);

// Logs how the save of a download went: "Saved Data to: " the path, or the failure and its reason.
void log_save(const MenuEntry& entry, const std::string& path, bool saved, const std::string& error);

// The pack cache path of a pack name: data folder / "AssetData" / (name + ".vexa3d").
std::string cache_path(const platform::Component& entry, const std::string& pack_name);
