#pragma once
// The search of every page as the app's components use it (services().search): the index of
// SqliteSearch, kept in line with the packs of the study items and searched on a worker of its
// own. Every operation is one job on a queue that one background work empties, one job at a
// time in the order asked, so a find sees the updates asked before it and the frame loop never
// waits on SQLite. The index file is opened by the first job. Warnings of a job reach the log on
// the main thread with its result, so their place in the log does not depend on timing.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/SqliteSearch.h"
#include "platform/Log.h"
#include "platform/Search.h"
#include "platform/Task.h"

namespace engine {

class SearchService final : public platform::Search {
public:
    SearchService(std::filesystem::path folder, platform::Tasks& tasks, platform::Log& log);
    // Jobs not started yet are dropped; the one running ends on its worker.
    ~SearchService() override;
    SearchService(const SearchService&) = delete;
    SearchService& operator=(const SearchService&) = delete;

    platform::Async<std::size_t> update(std::vector<platform::SearchSource> sources) override;
    platform::Async<std::vector<platform::SearchHit>> find(std::string query, platform::SearchFilter filter,
                                                           std::size_t limit) override;

    // What tells one pack file from another cheaply: "SIZE:MTIME_NS"; "" when there is no
    // regular file at `path`.
    static std::string identity_of(const std::string& path);
    // The pages of the page-text asset of the pack at `path`, as the index takes them: each
    // page at its image's position among the pack's images, named as the pack names its
    // images. A pack without the asset has no pages. False with a reason when the pack or its
    // asset cannot be read; pages naming no image of the pack are left out, said in `note`.
    static bool read_pages(const std::string& path, const std::string& kind, const std::string& subject,
                           std::vector<SearchPage>& pages, std::string& error, std::string& note);

private:
    struct Worker;
    std::shared_ptr<Worker> worker_;
};

}  // namespace engine
