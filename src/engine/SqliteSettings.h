#pragma once
// The settings store on SQLite: one table of integers by key in a database file of the
// persistent data folder. Every write is its own committed transaction, synced to disk.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/SqliteFile.h"
#include "platform/Log.h"
#include "platform/Settings.h"

struct sqlite3_stmt;

namespace engine {

class SqliteSettings final : public platform::SettingsStore {
public:
    static constexpr const char* file_name = "settings.db";

    // Opens (or creates) `folder`/settings.db; `folder` is the persistent data folder, made here
    // when it is missing. A corrupt file is moved aside and replaced by an
    // empty store. When no file can be used at all (empty folder, unwritable disk) the store
    // lives in memory for this run, with a warning.
    SqliteSettings(const std::filesystem::path& folder, platform::Log& log);
    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    std::int32_t get(const std::string& key) const override;
    bool has(const std::string& key) const override;
    void set(const std::string& key, std::int32_t value) override;

    // The database file in use; empty while the store lives in memory.
    const std::filesystem::path& path() const { return file_.path(); }

private:
    // Reads the value under `key` into `out`; false when the key is missing or unreadable.
    bool lookup(const std::string& key, std::int32_t& out) const;

    platform::Log& log_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    SqliteFile file_;
};

}  // namespace engine
