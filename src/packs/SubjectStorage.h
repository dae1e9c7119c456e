#pragma once
// One subject of the storage panel "Hapësira": how many of the packs its rows download are in the
// pack cache and the room they take, "Shkarko të gjitha" (every missing one, one at a time, with
// the progress of the whole and "Anulo") and "Fshi nga telefoni" (its cached packs go, with their
// records and partial files). Only cache files that a downloading row of the subject names are
// ever looked at or removed: shipped packs and other subjects' packs are never touched.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Task.h"
#include "platform/Web.h"

namespace platform {
class ImageView;
class TextLabel;
}  // namespace platform

// "3,4 MB", "540 KB": a size on the phone, in the units of the download card.
std::string storage_size_text(std::uint64_t bytes);
// "Asnjë material në telefon", "1 material · 540 KB", "3 materiale · 3,4 MB".
std::string storage_line(int packs, std::uint64_t bytes);
// "2 nga 5 · 3,4 MB": the pack being fetched of all those missing, and the bytes held so far.
std::string download_all_line(int position, int total, std::uint64_t bytes);
// What the student is told once some packs did not arrive: "1 material nuk u shkarkua." or
// "2 materiale nuk u shkarkuan.", followed by the notice of their cause when they share one.
std::string download_all_failure(const std::vector<DownloadFailure>& failures);

class SubjectStorage : public platform::Component {
public:
    // The subject's rows, or objects holding them: every downloading entry in their trees counts.
    std::vector<platform::SceneObject*> Rows;
    platform::TextLabel* Size = nullptr;         // the storage line
    platform::SceneObject* Actions = nullptr;    // "Shkarko të gjitha" and "Fshi nga telefoni"
    platform::SceneObject* Progress = nullptr;   // shown while the packs download, with "Anulo"
    platform::ImageView* Bar = nullptr;          // filled to the share of the whole
    platform::TextLabel* Count = nullptr;        // "2 nga 5 · 3,4 MB"

    void created() override;
    void frame() override;
    // Looks at the pack cache again (the panel opens) and shows what it found.
    void Look();
    void DownloadAll();
    // Stops the download under way and the ones after it; the packs that arrived whole stay.
    void Cancel();
    // Removes the subject's packs from the pack cache (after the student confirmed).
    void Free();

    int packs_on_phone() const { return packs_; }
    std::uint64_t bytes_on_phone() const { return bytes_; }
    bool downloading() const { return running_; }

    static void describe(platform::Describe<SubjectStorage>& d);

    // A downloading row of the subject and its cache file.
    struct CachedRow {
        platform::SceneObject* row;
        std::weak_ptr<const void> alive;
        std::string path;
    };
    // What the pack cache holds of one cache file.
    struct Held {
        bool pack = false;        // the pack file itself
        std::uint64_t bytes = 0;  // the pack, its record and partial files
    };

private:
    std::vector<CachedRow> cached_rows() const;
    platform::Task<> look();
    platform::Task<> download_all();
    platform::Task<> free_all();
    void show_line();
    void show_running(bool running);
    void show_progress();

    int packs_ = 0;
    std::uint64_t bytes_ = 0;
    bool running_ = false;   // a download of the whole or a removal is under way
    bool cancelled_ = false;
    int position_ = 0, total_ = 0;
    std::uint64_t bytes_done_ = 0;
    std::shared_ptr<platform::DownloadProgress> current_;
    // Counts looks: one that ends after a later one started shows nothing.
    std::uint64_t looks_ = 0;
};
