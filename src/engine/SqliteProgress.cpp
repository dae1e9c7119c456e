/*
 * Keeps the page, the latest and best scores and the deadline of each item in SQLite, with a copy
 * of the rows in memory, sorted by item, that answers the lookups. A recording method binds its
 * own values and hands its statement to `write`, which binds the item, runs it, reads the row back
 * and puts it into the copy. A write that fails changes neither the copy nor the revision. The
 * statements live as long as the open database; a null one means there is none, and each method
 * checks for that before it uses one.
 */
#include "engine/SqliteProgress.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// IF NOT EXISTS leaves a table already there untouched, so a column added here reaches existing
// files only through an upgrade step with a higher version.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress (item TEXT PRIMARY KEY NOT NULL, "
    "page INTEGER NOT NULL DEFAULT 0, pages INTEGER NOT NULL DEFAULT 0, "
    "best_right INTEGER NOT NULL DEFAULT 0, best_total INTEGER NOT NULL DEFAULT 0, best_at INTEGER NOT NULL DEFAULT 0, "
    "last_right INTEGER NOT NULL DEFAULT 0, last_total INTEGER NOT NULL DEFAULT 0, last_at INTEGER NOT NULL DEFAULT 0, "
    "deadline INTEGER NOT NULL DEFAULT 0) "
    "STRICT, WITHOUT ROWID";

// Version 1 had no deadline.
constexpr const char* kToVersion2 = "ALTER TABLE progress ADD COLUMN deadline INTEGER NOT NULL DEFAULT 0";

// The order is what `row_of` counts on: it reads by position, 0 for the item to 9 for the
// deadline. A column put in the middle shifts all the reads after it.
constexpr const char* kColumns =
    "item, page, pages, best_right, best_total, best_at, last_right, last_total, last_at, deadline";

std::int64_t system_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Works only on a statement that selects `kColumns` and has just stepped to a row. The item's text
// is copied, since SQLite's pointer does not outlast the next step or reset.
platform::Progress row_of(sqlite3_stmt* s) {
    platform::Progress p;
    const unsigned char* item = sqlite3_column_text(s, 0);
    p.item = item ? reinterpret_cast<const char*>(item) : "";
    p.page = sqlite3_column_int(s, 1);
    p.pages = sqlite3_column_int(s, 2);
    // A total of 0 is no score: nothing was recorded.
    if (sqlite3_column_int(s, 4) > 0)
        p.best = platform::Score{sqlite3_column_int(s, 3), sqlite3_column_int(s, 4), sqlite3_column_int64(s, 5)};
    if (sqlite3_column_int(s, 7) > 0)
        p.last = platform::Score{sqlite3_column_int(s, 6), sqlite3_column_int(s, 7), sqlite3_column_int64(s, 8)};
    p.deadline = sqlite3_column_int64(s, 9);
    return p;
}

}  // namespace

// The first callback fills the statement pointers while `file_` is still being constructed. That
// works because `file_` is the last member declared: the pointers have had their null initialisers
// by then, and a later initialiser would wipe what was prepared.
SqliteProgress::SqliteProgress(const fs::path& folder, platform::Log& log, Now now)
    : log_(log),
      now_(now ? std::move(now) : Now(system_now)),
      file_(folder, log,
            {"Progress store", file_name, "progress lasts", "no progress",
             {kCreateTable, "PRAGMA user_version = " + std::to_string(schema_version)}, schema_version, {kToVersion2}},
            [this](sqlite3* db) {
                const std::string select = std::string("SELECT ") + kColumns + " FROM progress";
                const std::string find = select + " WHERE item = ?1";
                const std::string all = select + " ORDER BY item";
                // A better share of right answers replaces the best score; SET reads the row as
                // it was, so each CASE compares with the best before this run.
                const char* score =
                    "INSERT INTO progress (item, best_right, best_total, best_at, last_right, last_total, last_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?2, ?3, ?4) ON CONFLICT (item) DO UPDATE SET "
                    "last_right = excluded.last_right, last_total = excluded.last_total, last_at = excluded.last_at, "
                    "best_right = CASE WHEN best_total = 0 OR excluded.last_right * best_total > best_right * excluded.last_total "
                    "THEN excluded.last_right ELSE best_right END, "
                    "best_at = CASE WHEN best_total = 0 OR excluded.last_right * best_total > best_right * excluded.last_total "
                    "THEN excluded.last_at ELSE best_at END, "
                    "best_total = CASE WHEN best_total = 0 OR excluded.last_right * best_total > best_right * excluded.last_total "
                    "THEN excluded.last_total ELSE best_total END";
                // A row made here takes the defaults for its other columns, so its totals are 0
                // and it reads back without scores.
                const char* page =
                    "INSERT INTO progress (item, page, pages) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (item) DO UPDATE SET page = excluded.page, pages = excluded.pages";
                const char* deadline =
                    "INSERT INTO progress (item, deadline) VALUES (?1, ?2) "
                    "ON CONFLICT (item) DO UPDATE SET deadline = excluded.deadline";
                for (auto [sql, stmt] : {std::pair{find.c_str(), &find_}, std::pair{all.c_str(), &all_},
                                         std::pair{page, &page_}, std::pair{score, &score_},
                                         std::pair{deadline, &deadline_}}) {
                    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
                    // A table that lacks one of the columns fails here with SQLITE_ERROR, which
                    // `SqliteFile` takes for a corrupt file and moves aside.
                    if (rc != SQLITE_OK) return rc;
                }
                return SQLITE_OK;
            },
            [this] {
                // Runs before each close, also when a file is given up and another opened.
                // Finalizing null does nothing, so statements never prepared need no check.
                for (sqlite3_stmt** s : {&find_, &all_, &page_, &score_, &deadline_}) {
                    sqlite3_finalize(*s);
                    *s = nullptr;
                }
            }) {
    load();
}

// Members go in reverse order, so `file_` closes first, while the pointers its release callback
// finalizes still exist.
SqliteProgress::~SqliteProgress() = default;

std::optional<platform::Progress> SqliteProgress::read(const std::string& item) const {
    if (!find_) return std::nullopt;
    sqlite3_bind_text(find_, 1, item.data(), static_cast<int>(item.size()), SQLITE_TRANSIENT);
    std::optional<platform::Progress> found;
    const int rc = sqlite3_step(find_);
    if (rc == SQLITE_ROW)
        found = row_of(find_);
    else if (rc != SQLITE_DONE)
        log_.warning("Progress store: cannot read " + item + ": " + file_.error());
    // Reset at once: a statement left mid-read holds a read transaction and blocks checkpoints.
    sqlite3_reset(find_);
    sqlite3_clear_bindings(find_);
    return found;
}

// Fills the copy once, at construction; afterwards `write` keeps it current. If reading stops on
// an error, the rows read so far stay.
void SqliteProgress::load() {
    rows_.clear();
    if (!all_) return;
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) rows_.push_back(row_of(all_));
    if (rc != SQLITE_DONE) log_.warning("Progress store: cannot read the progress: " + file_.error());
    sqlite3_reset(all_);
    // SQLite orders by its own collation of the names; lookups here go by bytes.
    std::sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.item < b.item; });
}

std::optional<platform::Progress> SqliteProgress::find(const std::string& item) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), item, [](const auto& r, const std::string& i) { return r.item < i; });
    if (it == rows_.end() || it->item != item) return std::nullopt;
    return *it;
}

// Parameter 1 is the item in all three writing statements; the caller binds the rest beforehand.
// Each statement is a transaction of its own, so it is kept whole or not at all.
bool SqliteProgress::write(sqlite3_stmt* stmt, const std::string& item, const char* what) {
    if (!stmt) {
        log_.warning(std::string("Progress store: no database; the ") + what + " of " + item + " is not kept");
        return false;
    }
    sqlite3_bind_text(stmt, 1, item.data(), static_cast<int>(item.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        log_.warning(std::string("Progress store: cannot write the ") + what + " of " + item + ": " + file_.error() +
                     "; it is not kept");
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) return false;
    // The kept rows follow the database, row for row, as it now holds this one.
    if (auto row = read(item)) {
        // Inserting at the lower bound keeps the order `find` searches by. It may also move the
        // other rows, so references into `all()` do not survive a write.
        auto it = std::lower_bound(rows_.begin(), rows_.end(), item, [](const auto& r, const std::string& i) { return r.item < i; });
        if (it != rows_.end() && it->item == item) *it = std::move(*row);
        else rows_.insert(it, std::move(*row));
    }
    // Counts writes, not differences: recording the same page again raises it too.
    ++revision_;
    return true;
}

void SqliteProgress::record_page(const std::string& item, std::int32_t page, std::int32_t pages) {
    // Without a statement the values are skipped, and `write` gives the warning.
    if (page_) {
        sqlite3_bind_int(page_, 2, page);
        sqlite3_bind_int(page_, 3, pages);
    }
    write(page_, item, "page");
}

// Shares are compared by cross-multiplying, without division. With a best of 3 of 4, a run of 4 of
// 5 gives 4 * 4 = 16 against 3 * 5 = 15 and replaces it; 6 of 8 gives 24 against 24, so the
// earlier best and its time stay.
void SqliteProgress::record_score(const std::string& item, std::int32_t right, std::int32_t total) {
    // A run without questions has no score to keep.
    if (total <= 0) return;
    if (score_) {
        sqlite3_bind_int(score_, 2, right);
        sqlite3_bind_int(score_, 3, total);
        // One reading of the clock serves as the time of both the latest score and a new best.
        sqlite3_bind_int64(score_, 4, now_());
    }
    write(score_, item, "score");
}

void SqliteProgress::set_deadline(const std::string& item, std::int64_t deadline) {
    // Ending a clock that does not run leaves the item as it was (and makes no row for it).
    const auto p = find(item);
    // An item without a row counts as deadline 0. Setting the deadline already held is no write
    // either, so the revision stays as it was.
    if ((p ? p->deadline : 0) == deadline) return;
    if (deadline_) sqlite3_bind_int64(deadline_, 2, deadline);
    write(deadline_, item, "deadline");
}

}  // namespace engine
