/*
 * Keeps integers under text keys in a single SQLite table, through one statement that reads and
 * one that inserts or overwrites. The first callback given to file_ prepares both and the second
 * finalizes them; a null statement tells the other methods that there is no database to use. Each
 * call binds, steps, resets and clears its statement, which leaves it ready for the next call.
 */
#include "engine/SqliteSettings.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// STRICT refuses a value that cannot be stored as an integer, but still takes 64-bit ones, so
// lookup checks the range.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "STRICT, WITHOUT ROWID";

}  // namespace

SqliteSettings::SqliteSettings(const fs::path& folder, platform::Log& log)
    : log_(log),
      file_(folder, log, {"Settings store", file_name, "settings last", "empty settings", {kCreateTable}},
            [this](sqlite3* db) {
                for (auto [sql, stmt] : {std::pair{"SELECT value FROM settings WHERE key = ?1", &get_},
                                         std::pair{"INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                                   &set_}}) {
                    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
                    if (rc != SQLITE_OK) return rc;
                }
                return SQLITE_OK;
            },
            [this] {
                sqlite3_finalize(get_);
                sqlite3_finalize(set_);
                // Null again, so that lookup and set take their no-database path rather than step
                // a finalized statement.
                get_ = set_ = nullptr;
            }) {}

// file_ is declared last and so destroyed first, while get_ and set_ still exist for the callback
// that finalizes them.
SqliteSettings::~SqliteSettings() = default;

bool SqliteSettings::lookup(const std::string& key, std::int32_t& out) const {
    if (!get_) return false;
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(get_);
    bool found = false;
    if (rc == SQLITE_ROW) {
        sqlite3_int64 v = sqlite3_column_int64(get_, 0);
        // 2147483648 fits the column but not the result: has then gives false, get gives 0.
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            out = static_cast<std::int32_t>(v);
            found = true;
        } else {
            log_.warning("Settings store: value of " + key + " is out of the 32-bit range; reading 0");
        }
    } else if (rc != SQLITE_DONE) {
        log_.warning("Settings store: cannot read " + key + ": " + file_.error());
    }
    // Reset at once: a statement left mid-read holds a read transaction and blocks checkpoints.
    sqlite3_reset(get_);
    // A reset keeps the bindings; this lets go of the copied key.
    sqlite3_clear_bindings(get_);
    return found;
}

std::int32_t SqliteSettings::get(const std::string& key) const {
    std::int32_t v = 0;
    return lookup(key, v) ? v : 0;
}

bool SqliteSettings::has(const std::string& key) const {
    std::int32_t v = 0;
    return lookup(key, v);
}

void SqliteSettings::set(const std::string& key, std::int32_t value) {
    if (!set_) {
        log_.warning("Settings store: no database; " + key + " is not kept");
        return;
    }
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(set_, 2, value);
    int rc = sqlite3_step(set_);
    if (rc != SQLITE_DONE)
        log_.warning("Settings store: cannot write " + key + ": " + file_.error() + "; the value is not kept");
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
}

}  // namespace engine
