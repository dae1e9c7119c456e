#pragma once
// The status line of a menu row whose pack is downloaded into the pack cache: it says whether
// the pack is already on the phone. At creation the cache file is looked for off the main
// thread; from then on the entry on the same object reports each time it has opened its cache
// file, or found that it does not open (a file that does not open leaves the cache).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Task.h"

namespace platform {
class Files;
}  // namespace platform

class PackStatus : public platform::Component {
public:
    // The object whose text label shows the status.
    platform::SceneObject* Label = nullptr;
    // The text while the pack is not in the pack cache, and once it is.
    std::string Away;
    std::string Here;

    void created() override;
    // The entry has tried its cache file: the pack opened, or it did not.
    void Tried(bool opened);
    bool on_phone() const { return here_; }

    static void describe(platform::Describe<PackStatus>& d);

private:
    // The cache file of the entry on this object, named as that entry names it; none for an
    // object without a downloading entry or with a name that would leave the pack cache.
    std::optional<std::string> cache_file() const;
    void show(bool here);
    // Looks for the cache files of the rows made since the last look, on one worker, and shows
    // what it found on each row still there.
    static void look_all(platform::Tasks& tasks, const platform::Files& files);

    bool here_ = false;
    // Counts the entry's reports: a look at the cache started before one is out of date.
    std::uint64_t reports_ = 0;
};

// Tells the status of the entry's row (when it has one) how the entry's cache file opened.
void report_pack_tried(const platform::Component& entry, bool opened);

// The cache file of the downloading entry on `row` (PhotoLoad, QuizLoad, LocalFiles), named as
// that entry's loading task names it; none for a row without one, or with a name that would
// leave the pack cache.
std::optional<std::string> row_cache_file(const platform::SceneObject& row);
