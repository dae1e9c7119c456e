#include "engine/SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/FileSystem.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out a checkpoint of another connection, short enough not to stall a frame
// for long if the file is held elsewhere.
constexpr int kBusyTimeoutMs = 2000;

bool sync_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool is_corruption(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string utc_stamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

SqliteFile::SqliteFile(const fs::path& folder, platform::Log& log, Schema schema, Prepare prepare, Release release)
    : log_(log), schema_(std::move(schema)), prepare_(std::move(prepare)), release_(std::move(release)) {
    const std::string& store = schema_.store;
    const std::string run_only = "; " + schema_.lasts + " for this run only";
    std::string reason;
    Opened r = Opened::Failed;
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
    if (folder.empty()) {
        log_.warning(store + ": no data folder" + run_only);
    } else if (std::error_code again; !fs::is_directory(folder, again)) {
        log_.warning(store + ": cannot create the data folder " + folder.string() + (ec ? ": " + ec.message() : "") +
                     run_only);
    } else {
        path_ = folder / schema_.file_name;
        // A first start has no store yet (nor the companions of one).
        bool fresh = true;
        for (const char* suffix : {"", "-wal", "-journal"})
            fresh = fresh && !fs::exists(path_.string() + suffix, ec) && !ec;
        if (fresh) make_empty(path_);
        r = open(path_.string(), reason);
        if (r == Opened::Corrupt) {
            close();
            move_aside(reason);
            r = open(path_.string(), reason);
        }
        if (r != Opened::Ok) {
            close();
            log_.warning(store + ": cannot use " + path_.string() + " (" + reason + ")" + run_only);
        }
    }
    if (r != Opened::Ok) {
        path_.clear();
        if (open(":memory:", reason) != Opened::Ok) {
            close();
            log_.warning(store + ": cannot open an in-memory database (" + reason + ")");
        }
    }
}

SqliteFile::~SqliteFile() { close(); }

std::string SqliteFile::error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

void SqliteFile::close() {
    if (release_) release_();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteFile::Opened SqliteFile::open(const std::string& target, std::string& reason) {
    int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return Opened::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not fold the log into it (or delete
    // the log): a file we move aside keeps its companions as they were.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&](int code) {
        reason = sqlite3_errmsg(db_);
        return is_corruption(code) ? Opened::Corrupt : Opened::Failed;
    };
    // A store of a later version is left exactly as it is: checked before anything here writes
    // to the file (the journal mode below is written into its header).
    int found = 0;
    if (schema_.version > 0) {
        sqlite3_stmt* version = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(version);
        found = rc == SQLITE_ROW ? sqlite3_column_int(version, 0) : 0;
        sqlite3_finalize(version);
        if (rc != SQLITE_ROW) return fail(rc);
        if (found > schema_.version) {
            reason = "written by a later version of the app, schema " + std::to_string(found);
            return Opened::Failed;
        }
    }
    // The first statements read the header: a file that is no database fails here.
    // WAL lets a write commit with one append to the log. synchronous=FULL syncs the log on every
    // commit, so a committed value survives a power cut too, not only a crash of the app (NORMAL
    // would defer the sync to checkpoints and could lose the latest writes). Writes are rare (a
    // counter, a few flags, a page or a score now and then), so the sync costs nothing a student
    // notices.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        return Opened::Corrupt;
    }

    // A store of an earlier version is moved on a step at a time, each step whole or not at all.
    // Version 0 is a file without the store (or a first start): `create` makes it.
    for (int v = found; v > 0 && v < schema_.version && v - 1 < static_cast<int>(schema_.upgrades.size()); ++v) {
        const std::string step = "BEGIN IMMEDIATE; " + schema_.upgrades[v - 1] + "; PRAGMA user_version = " +
                                 std::to_string(v + 1) + "; COMMIT";
        rc = sqlite3_exec(db_, step.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Opened r = fail(rc);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return r;
        }
    }
    for (const std::string& sql : schema_.create) {
        rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    // A table of one of our names from some other program: not a store we can use.
    rc = prepare_ ? prepare_(db_) : SQLITE_OK;
    if (rc != SQLITE_OK) {
        Opened r = fail(rc);
        return r == Opened::Failed && (rc & 0xFF) == SQLITE_ERROR ? Opened::Corrupt : r;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Opened::Ok;
}

bool SqliteFile::make_empty(const fs::path& target) const {
    // Unsynced while it is made: a crash leaves only the file beside it, which the next first
    // start makes again. Closing folds the log into the file, which then holds it all.
    const std::string made = target.string() + ".new";
    auto remove_made = [&] {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(made + suffix, ec);
    };
    remove_made();
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(made.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    for (const char* sql : {"PRAGMA synchronous=OFF", "PRAGMA journal_mode=WAL"})
        ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const std::string& sql : schema_.create) ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    std::error_code ec;
    ok = ok && !fs::exists(made + "-wal", ec) && sync_file(made);
    // Moved in only where no store has appeared meanwhile; the folder's entry synced, as
    // SQLite syncs it for a file it creates.
    ok = ok && ::link(made.c_str(), target.c_str()) == 0;
    if (ok) sync_folder(target.parent_path().string());
    remove_made();
    return ok;
}

void SqliteFile::move_aside(const std::string& reason) {
    // The companions keep SQLite's naming next to the new name, so the copy still opens with its
    // log for whoever wants to salvage it.
    std::string base = path_.string();
    std::string aside = base + ".corrupt-" + utc_stamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + ".corrupt-" + utc_stamp() + "-" + std::to_string(n);
    std::string trouble;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path from = base + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) trouble += "; cannot move " + from.filename().string() + ": " + ec.message();
    }
    log_.warning(schema_.store + ": " + base + " is corrupt (" + reason + "); moved aside to " +
                 fs::path(aside).filename().string() + trouble + "; starting with " + schema_.empty);
}

}  // namespace engine
