#pragma once
// One SQLite database file in the persistent data folder, opened the way every store of the app
// opens its file: made whole beside itself on a first start, checked, moved aside when corrupt,
// and kept in memory for the run when no file can be used.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"

struct sqlite3;

namespace engine {

class SqliteFile {
public:
    struct Schema {
        std::string store;       // the store's name at the start of its log lines
        std::string file_name;   // the database file in the data folder
        std::string lasts;       // what is kept for the run only: "settings last"
        std::string empty;       // what a store moved aside leaves: "empty settings"
        std::vector<std::string> create;  // statements that make the store's tables
        // The schema's version (SQLite's user_version), 0 for a store without one. A file of a
        // later version is left as it is, and the store lasts for the run only.
        int version = 0;
        // upgrades[k] moves a store of version k + 1 to the next: run in one transaction with
        // the new version, before `create`, on a file of an earlier version than `version`.
        std::vector<std::string> upgrades = {};
    };
    // Prepares what the store needs on the opened database: SQLITE_OK or the failing code. An
    // SQLITE_ERROR from it means the file holds something else under the store's names: the
    // file is then treated as corrupt.
    using Prepare = std::function<int(sqlite3*)>;
    // Finalizes what Prepare made, before the database closes.
    using Release = std::function<void()>;

    SqliteFile(const std::filesystem::path& folder, platform::Log& log, Schema schema, Prepare prepare, Release release);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* db() const { return db_; }
    // The database file in use; empty while the store lives in memory.
    const std::filesystem::path& path() const { return path_; }

    // The text of a commit or step that failed, for the store's warning.
    std::string error() const;

private:
    enum class Opened { Ok, Corrupt, Failed };
    Opened open(const std::string& target, std::string& reason);
    // A new, empty store at `target`, made beside it and moved in whole: two syncs in place of
    // the seven its first transactions take in place. False (and nothing left) when it cannot
    // be made; `open` then makes it as before.
    bool make_empty(const std::filesystem::path& target) const;
    void close();
    void move_aside(const std::string& reason);

    platform::Log& log_;
    Schema schema_;
    Prepare prepare_;
    Release release_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

}  // namespace engine
