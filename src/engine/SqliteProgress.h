#pragma once
// The progress store on SQLite: one row per item of study in a database file of its own in the
// persistent data folder, beside the settings store, so that either can be damaged and set
// aside without the other. Its schema carries a version (SQLite's user_version).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/SqliteFile.h"
#include "platform/Log.h"
#include "platform/Progress.h"

struct sqlite3_stmt;

namespace engine {

class SqliteProgress final : public platform::ProgressStore {
public:
    static constexpr const char* file_name = "progress.db";
    // 2: the deadline of a timed run.
    static constexpr int schema_version = 2;
    using Now = std::function<std::int64_t()>;  // seconds since 1970, UTC

    // Opens (or creates) `folder`/progress.db as the settings store opens its file: a corrupt
    // file is moved aside, and without a usable file the store lasts for the run.
    SqliteProgress(const std::filesystem::path& folder, platform::Log& log, Now now = {});
    ~SqliteProgress() override;
    SqliteProgress(const SqliteProgress&) = delete;
    SqliteProgress& operator=(const SqliteProgress&) = delete;

    std::optional<platform::Progress> find(const std::string& item) const override;
    const std::vector<platform::Progress>& all() const override { return rows_; }
    void record_page(const std::string& item, std::int32_t page, std::int32_t pages) override;
    void record_score(const std::string& item, std::int32_t right, std::int32_t total) override;
    void set_deadline(const std::string& item, std::int64_t deadline) override;
    std::uint64_t revision() const override { return revision_; }

    const std::filesystem::path& path() const { return file_.path(); }

private:
    bool write(sqlite3_stmt* stmt, const std::string& item, const char* what);
    // The row of `item` as the database holds it, or nothing.
    std::optional<platform::Progress> read(const std::string& item) const;
    void load();

    platform::Log& log_;
    Now now_;
    std::uint64_t revision_ = 0;
    std::vector<platform::Progress> rows_;  // every row, by item
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* page_ = nullptr;
    sqlite3_stmt* score_ = nullptr;
    sqlite3_stmt* deadline_ = nullptr;
    SqliteFile file_;
};

}  // namespace engine
