// The progress store: pages and scores kept across runs in a file of their own, the best score
// by its share of right answers, a damaged file set aside without touching the settings, and a
// file of a later schema left as it is, one of the first schema moved on with its rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <optional>

#include "engine/LogHub.h"
#include "engine/SqliteProgress.h"
#include "engine/SqliteSettings.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Each test makes its own folder, so no store sees another test's rows. The folder outlives the
// stores opened on it, which lets a test close one store and open the next on the same file.
struct Folder {
    fs::path path = make_temp_dir("progress");
};

// A store whose clock reads `now`.
struct Store {
    // The order of the members matters: progress is built with a reference to log and a clock that
    // reads now, so both must be declared before it. They are then also destroyed after it.
    engine::LogHub log;
    std::int64_t now = 1000;
    engine::SqliteProgress progress;
    // The clock captures this, so a Store has to stay where it was built; a copy or a move would
    // leave the clock reading the old object. Setting now changes the time given to whatever is
    // recorded next.
    explicit Store(const fs::path& folder) : progress(folder, log, [this] { return now; }) { log.keep_lines(true); }
};

std::string bytes_of(const fs::path& p) { return read_file(p); }

}  // namespace

TEST(SqliteProgress, PagesAndScoresAreKeptAcrossRuns) {
    Folder folder;
    {
        // The inner block closes this store before the next one opens, so what the second store
        // finds must have come from the file and not from memory.
        Store s(folder.path);
        s.progress.record_page("mat-A-tetor-2021-1", 2, 6);
        s.progress.record_page("mat-A-tetor-2021-1", 4, 6);  // the last page read, not the furthest
        s.progress.record_page("shq-A-janar-2022-2", 6, 6);
        s.progress.record_score("mat-kuiz-1", 9, 14);
        s.now = 2000;
        // 12 of 14 beats the 9 of 14 recorded at 1000, so both the best and the last score should
        // now carry the time 2000.
        s.progress.record_score("mat-kuiz-1", 12, 14);
        s.progress.record_score("empty", 0, 0);  // no questions: nothing to keep
        // Three pages and two scores make 5; the score out of 0 is ignored and does not move the
        // revision.
        EXPECT_EQ(s.progress.revision(), 5u);
        EXPECT_TRUE(s.log.lines().empty());
    }
    EXPECT_TRUE(fs::exists(folder.path / engine::SqliteProgress::file_name));
    Store again(folder.path);
    const auto lesson = again.progress.find("mat-A-tetor-2021-1");
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->page, 4);
    EXPECT_EQ(lesson->pages, 6);
    // Page 4 of 6 is not read to the end, while the other lesson, recorded at 6 of 6, is.
    EXPECT_FALSE(lesson->read());
    EXPECT_FALSE(lesson->best);
    EXPECT_TRUE(again.progress.find("shq-A-janar-2022-2")->read());
    const auto quiz = again.progress.find("mat-kuiz-1");
    ASSERT_TRUE(quiz && quiz->best && quiz->last);
    EXPECT_EQ(quiz->best->right, 12);
    EXPECT_EQ(quiz->best->at, 2000);
    EXPECT_EQ(quiz->last->right, 12);
    // This row was made by a score alone, so its page stays at zero.
    EXPECT_EQ(quiz->page, 0);
    EXPECT_FALSE(again.progress.find("empty"));
    // One read gives every item, in the order of their names.
    const auto all = again.progress.all();
    // The names sort by their bytes: after the shared "mat-", the capital A (65) comes before the
    // k (107), and the name starting with s comes last.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].item, "mat-A-tetor-2021-1");
    EXPECT_EQ(all[1].item, "mat-kuiz-1");
    EXPECT_EQ(all[2].item, "shq-A-janar-2022-2");
    EXPECT_TRUE(again.log.lines().empty());
}

TEST(SqliteProgress, TheBestScoreIsTheLargestShareOfRightAnswersAndTheFirstOnATie) {
    struct Run {
        std::int32_t right, total;
    };
    struct Case {
        std::vector<Run> runs;
        Run best;
        // The clock ticks once per run from 1, so this is also the place of the winning run,
        // counted from 1.
        std::int64_t best_at;
    } cases[] = {
        {{{3, 10}}, {3, 10}, 1},
        {{{3, 10}, {5, 10}, {4, 10}}, {5, 10}, 2},
        {{{5, 10}, {1, 2}}, {5, 10}, 1},     // the same share later: the first is kept
        {{{7, 20}, {3, 6}}, {3, 6}, 2},      // 0.5 beats 0.35 whatever the totals
        {{{0, 14}, {0, 14}}, {0, 14}, 1},    // none right is still a score
    };
    for (const Case& c : cases) {
        // A new folder for each case, since every case records under the same item "q" and an
        // earlier best would carry over.
        Folder folder;
        Store s(folder.path);
        std::int64_t t = 0;
        for (const Run& r : c.runs) {
            s.now = ++t;
            s.progress.record_score("q", r.right, r.total);
        }
        const auto p = s.progress.find("q");
        ASSERT_TRUE(p && p->best && p->last);
        EXPECT_EQ(p->best->right, c.best.right);
        EXPECT_EQ(p->best->total, c.best.total);
        EXPECT_EQ(p->best->at, c.best_at);
        // The last score follows every run, better or not: for 3, 5 and 4 of 10 the best is 5 at
        // time 2, and the last is 4 at time 3.
        EXPECT_EQ(p->last->right, c.runs.back().right);
        EXPECT_EQ(p->last->at, t);
    }
}

TEST(SqliteProgress, ADamagedStoreIsSetAsideAndTheSettingsKeepTheirKeys) {
    Folder folder;
    {
        engine::LogHub log;
        engine::SqliteSettings settings(folder.path, log);
        settings.set("Tutorial1", 1);
        settings.set("ad", 7);
    }
    // The settings above were closed before this write. A run of x lacks the header that starts
    // every SQLite file, so the store cannot be opened as a database.
    write_file(folder.path / engine::SqliteProgress::file_name, std::string(8192, 'x'));
    {
        Store s(folder.path);
        // Nothing has been recorded yet, so the warning comes from opening the store alone.
        ASSERT_EQ(s.log.lines().size(), 1u);
        // The message is checked in two pieces because the reason in the parentheses is left open.
        EXPECT_NE(s.log.lines()[0].find("W: Progress store: " + (folder.path / "progress.db").string() + " is corrupt ("),
                  std::string::npos)
            << s.log.lines()[0];
        EXPECT_NE(s.log.lines()[0].find("; starting with no progress"), std::string::npos);
        s.progress.record_page("lesson", 3, 5);
    }
    int aside = 0;
    // With a start position of 0, rfind can match only at the beginning of the name, so this
    // counts the files with that prefix; each match adds 1.
    for (const auto& e : fs::directory_iterator(folder.path))
        aside += e.path().filename().string().rfind("progress.db.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
    Store again(folder.path);
    EXPECT_EQ(again.progress.find("lesson")->page, 3);  // the new store holds what came after
    engine::LogHub log;
    engine::SqliteSettings settings(folder.path, log);
    EXPECT_EQ(settings.get("Tutorial1"), 1);
    EXPECT_EQ(settings.get("ad"), 7);
}

TEST(SqliteProgress, AStoreOfALaterSchemaIsLeftAsItIsAndTheRunKeepsItsProgressInMemory) {
    Folder folder;
    const fs::path file = folder.path / engine::SqliteProgress::file_name;
    {
        // What a later version might write: its own table and a higher user_version.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        for (const char* sql : {"CREATE TABLE progress (item TEXT PRIMARY KEY, streak INTEGER)",
                                "INSERT INTO progress VALUES ('mat-kuiz-1', 3)", "PRAGMA user_version = 3"})
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        // Closed before the bytes are read, so the copy taken for comparison is of a finished file
        // that no connection holds.
        sqlite3_close(db);
    }
    const std::string before = bytes_of(file);
    {
        Store s(folder.path);
        ASSERT_EQ(s.log.lines().size(), 1u);
        EXPECT_EQ(s.log.lines()[0], "W: Progress store: cannot use " + file.string() +
                                        " (written by a later version of the app, schema 3); progress lasts for this run only");
        // An empty path is how the store tells that it is not backed by a file. Recording and
        // finding still work below, within this run.
        EXPECT_TRUE(s.progress.path().empty());
        s.progress.record_score("mat-kuiz-1", 5, 10);
        EXPECT_EQ(s.progress.find("mat-kuiz-1")->best->right, 5);
    }
    // Compared after the store is destroyed, so a write made while closing would show too. The
    // plain == keeps a failure from printing the whole binary file.
    EXPECT_TRUE(bytes_of(file) == before) << "the later store was written to";
    // A store of this version says so, so that a later one knows what it opens.
    Folder mine;
    { Store s(mine.path); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((mine.path / engine::SqliteProgress::file_name).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* v = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &v, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(v), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(v, 0), engine::SqliteProgress::schema_version);
    // The statement must be finalized first: sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(v);
    sqlite3_close(db);
}

TEST(SqliteProgress, AStoreOfTheFirstSchemaIsMovedOnWithItsRowsAndThenKeepsDeadlines) {
    Folder folder;
    const fs::path file = folder.path / engine::SqliteProgress::file_name;
    {
        // The first schema, as its version wrote it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        for (const char* sql :
             {"CREATE TABLE progress (item TEXT PRIMARY KEY NOT NULL, page INTEGER NOT NULL DEFAULT 0, "
              "pages INTEGER NOT NULL DEFAULT 0, best_right INTEGER NOT NULL DEFAULT 0, best_total INTEGER NOT NULL DEFAULT 0, "
              "best_at INTEGER NOT NULL DEFAULT 0, last_right INTEGER NOT NULL DEFAULT 0, last_total INTEGER NOT NULL DEFAULT 0, "
              "last_at INTEGER NOT NULL DEFAULT 0) STRICT, WITHOUT ROWID",
              "INSERT INTO progress VALUES ('mat-A-tetor-2021-1', 3, 6, 0, 0, 0, 0, 0, 0)",
              "INSERT INTO progress VALUES ('mat-kuiz-1', 0, 0, 12, 14, 500, 9, 14, 700)", "PRAGMA user_version = 1"})
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    {
        Store s(folder.path);
        // Moving a store to the newer schema is ordinary work and logs nothing.
        EXPECT_TRUE(s.log.lines().empty()) << s.log.lines()[0];
        EXPECT_EQ(s.progress.path(), file);
        ASSERT_EQ(s.progress.all().size(), 2u);
        const auto lesson = s.progress.find("mat-A-tetor-2021-1");
        ASSERT_TRUE(lesson);
        EXPECT_EQ(lesson->page, 3);
        EXPECT_EQ(lesson->pages, 6);
        // The first schema has no deadline column, so rows brought over read as 0, which stands
        // for no clock running.
        EXPECT_EQ(lesson->deadline, 0);
        const auto quiz = s.progress.find("mat-kuiz-1");
        ASSERT_TRUE(quiz && quiz->best && quiz->last);
        // The best and the last score of this row differ in both count and time (12 at 500, 9 at
        // 700), so columns mixed up during the move would be noticed.
        EXPECT_EQ(quiz->best->right, 12);
        EXPECT_EQ(quiz->best->at, 500);
        EXPECT_EQ(quiz->last->right, 9);
        EXPECT_EQ(quiz->last->at, 700);
        s.progress.set_deadline("mat-kuiz-1", 9000);
        // This item has no row yet, so setting a deadline makes one; the line before changes a row
        // that already exists.
        s.progress.set_deadline("mat-2019-qershor", 12000);
        // Ending a clock that never ran makes no row.
        s.progress.set_deadline("mat-2020-gusht", 0);
        // Two rows moved over and one made by the new deadline.
        EXPECT_EQ(s.progress.all().size(), 3u);
    }
    // The second opening finds the current schema, so it must keep the rows and deadlines as they
    // are, again without a warning.
    Store s(folder.path);
    EXPECT_TRUE(s.log.lines().empty());
    EXPECT_EQ(s.progress.find("mat-kuiz-1")->deadline, 9000);
    EXPECT_EQ(s.progress.find("mat-kuiz-1")->best->right, 12);
    EXPECT_EQ(s.progress.find("mat-2019-qershor")->deadline, 12000);
    s.progress.set_deadline("mat-2019-qershor", 0);
    // Ending a clock that did run sets the deadline to 0 but keeps the row, so find still returns
    // the item.
    EXPECT_EQ(s.progress.find("mat-2019-qershor")->deadline, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* v = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &v, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(v), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(v, 0), 2);
    sqlite3_finalize(v);
    sqlite3_close(db);
}
