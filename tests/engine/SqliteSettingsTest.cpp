// The settings store: values kept across runs and across a killed writer, corrupt files moved
// aside, and the data folder it lives in.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/LogHub.h"
#include "engine/Runtime.h"
#include "engine/SqliteSettings.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The settings store runs here on real files in a temporary folder, either directly or inside a
// Runtime built with options_in, and is then judged from outside: by opening it again, listing its
// folder or reading the database with SQLite itself. A value can reach a later store only through
// those files, which is why the earlier store ends with its block or its process before the next
// one opens. Folder deletes the directory in its destructor and is declared ahead of the stores,
// so they are closed before their files are removed.
struct Folder {
    fs::path path = make_temp_dir("settings");
    ~Folder() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do; a folder that cannot be removed is left behind.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

engine::RuntimeOptions options_in(const fs::path& data) {
    engine::RuntimeOptions o;
    o.data_dir = data.string();
    return o;
}

int count_containing(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    // The comparison adds 0 or 1, so a line that holds the part twice still counts once.
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

std::vector<fs::path> names_in(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    // A directory is listed in no particular order; sorting lets the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(SqliteSettings, ValuesAreKeptAcrossRuns) {
    Folder folder;
    // Pasted into a statement, this key would end the string and drop the table. It must be stored
    // as an ordinary key, with the other values still there afterwards.
    const std::string hostile = "x'); DROP TABLE settings; --";
    {
        engine::Runtime first(options_in(folder.path));
        platform::SettingsStore& s = *first.services().settings;
        EXPECT_EQ(s.get("ad"), 0);
        EXPECT_FALSE(s.has("ad"));
        s.set("ad", 11);
        s.set("ad", 12);  // overwrite
        s.set("Tutorial1", 1);
        // The two ends of the 32-bit range would show a value narrowed on its way to the file or
        // back.
        s.set("low", std::numeric_limits<std::int32_t>::min());
        s.set("high", std::numeric_limits<std::int32_t>::max());
        s.set(hostile, -5);
        s.set("zero", 0);
    }
    EXPECT_TRUE(fs::exists(folder.path / engine::SqliteSettings::file_name));

    engine::Runtime second(options_in(folder.path));
    second.log().keep_lines(true);
    platform::SettingsStore& s = *second.services().settings;
    EXPECT_EQ(s.get("ad"), 12);
    EXPECT_EQ(s.get("Tutorial1"), 1);
    EXPECT_EQ(s.get("low"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.get("high"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.get(hostile), -5);
    EXPECT_TRUE(s.has("zero"));  // a stored 0 is there, a missing key is not
    EXPECT_FALSE(s.has("Tutorial2"));
    EXPECT_EQ(s.get("Tutorial2"), 0);
    EXPECT_TRUE(second.log().lines().empty());
}

TEST(SqliteSettings, AFirstStartMakesTheStoreWholeBesideItAndAStartCutShortLeavesNothingInTheWay) {
    Folder folder;
    // What a first start cut short while making the store left: its half-made file and log.
    const std::string made = (folder.path / engine::SqliteSettings::file_name).string() + ".new";
    write_file(made, std::string("half a database"));
    // SQLite pairs a log with a database by name, so an old log left here would lie beside the
    // next file made under the ".new" name.
    write_file(made + "-wal", std::string("half a log"));
    engine::LogHub log;
    log.keep_lines(true);
    {
        engine::SqliteSettings s(folder.path, log);
        EXPECT_EQ(s.path(), folder.path / "settings.db");
        EXPECT_FALSE(s.has("Tutorial1"));
        s.set("Tutorial1", 1);
        EXPECT_EQ(s.get("Tutorial1"), 1);
        // Only the store and SQLite's companions of a store in WAL mode.
        EXPECT_EQ(names_in(folder.path), (std::vector<fs::path>{"settings.db", "settings.db-shm", "settings.db-wal"}));
    }
    EXPECT_TRUE(log.lines().empty());
    // A store in WAL mode with its table, as one made in place is.
    sqlite3* db = nullptr;
    // Opened without the create flag, so a missing store fails here instead of becoming a new
    // empty database.
    ASSERT_EQ(sqlite3_open_v2((folder.path / "settings.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // sqlite3_exec calls this for each row. It takes a plain C function pointer, so the lambda
    // captures nothing and gets the vector through the void pointer; a NULL column arrives as a
    // null pointer, and returning 0 lets the query go on.
    auto collect = [](void* out, int n, char** values, char**) {
        for (int i = 0; i < n; ++i) static_cast<std::vector<std::string>*>(out)->push_back(values[i] ? values[i] : "");
        return 0;
    };
    // The three queries append to the same list, so the expected rows stand in this order. An
    // extra table or index would add a row and fail the comparison.
    for (const char* sql : {"PRAGMA journal_mode", "SELECT type || ' ' || name FROM sqlite_schema",
                            "SELECT key || '=' || value FROM settings"})
        EXPECT_EQ(sqlite3_exec(db, sql, collect, &rows, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"wal", "table settings", "Tutorial1=1"}));

    // A later start opens the store it finds and makes nothing beside it.
    engine::SqliteSettings again(folder.path, log);
    EXPECT_EQ(again.get("Tutorial1"), 1);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(made));
    EXPECT_FALSE(fs::exists(made + "-wal"));
}

TEST(SqliteSettings, AWriterKilledBetweenWritesLosesNoCommittedValue) {
    Folder folder;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path, so it neither runs Folder's destructor, which
    // would delete the files under test, nor goes on with the remaining tests.
    if (child == 0) {
        close(fds[0]);
        engine::LogHub log;
        // Opened after the fork, because an SQLite connection must not be carried from one process
        // into another.
        engine::SqliteSettings store(folder.path, log);
        // Far more rounds than the parent waits for, so that the writer is still at work when it
        // is killed.
        for (int i = 0; i < 1000000; ++i) {
            // The value is never 0, which is what a missing key reads as, so a lost write cannot
            // pass for a stored one: k0 holds 1 and k300 holds 2101.
            store.set("k" + std::to_string(i), i * 7 + 1);
            store.set("last", i);
            // Reported only once both writes have returned: committed.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(0);
    }
    // With the parent's copy of the write end closed, read returns 0 if the child dies early;
    // otherwise it would wait forever.
    close(fds[1]);
    int reported = -1, i = 0;
    while (reported < 300 && read(fds[0], &i, sizeof i) == sizeof i) reported = i;
    // SIGKILL cannot be caught, so no destructor closes the database and the next store finds it
    // as the last write left it.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Closed only once the child is gone: a write to a pipe without a reader raises SIGPIPE, which
    // WIFSIGNALED would not tell from the kill.
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    ASSERT_GE(reported, 300);

    engine::LogHub log;
    log.keep_lines(true);
    engine::SqliteSettings store(folder.path, log);
    EXPECT_EQ(store.path(), folder.path / engine::SqliteSettings::file_name);
    for (int k = 0; k <= reported; ++k) ASSERT_EQ(store.get("k" + std::to_string(k)), k * 7 + 1) << "key k" << k;
    // The child may have written more rounds between the last number read and the kill, so "last"
    // can be ahead of the reported one.
    EXPECT_GE(store.get("last"), reported);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(SqliteSettings, ACorruptDatabaseIsMovedAsideAndTheAppStartsEmpty) {
    struct Case {
        const char* what;
        // Must leave a file at the given path, since the test reads it back before the store
        // opens.
        void (*spoil)(const fs::path& db);
    };
    const Case cases[] = {
        {"not a database, with stray companions",
         [](const fs::path& db) {
             write_file(db, std::string(5000, 'x'));
             write_file(fs::path(db.string() + "-wal"), std::string("not a log"));
             write_file(fs::path(db.string() + "-shm"), std::string(64, '\0'));
         }},
        {"a damaged page",
         [](const fs::path& db) {
             {
                 // The block closes this store before the file is read. SQLite moves the log into
                 // the database when the last connection closes, so the bytes then hold the whole
                 // table.
                 engine::LogHub log;
                 engine::SqliteSettings s(db.parent_path(), log);
                 for (int i = 0; i < 400; ++i) s.set("a fairly long key number " + std::to_string(i), i);
             }
             std::string bytes = read_file(db);
             ASSERT_GT(bytes.size(), 3u * 4096);
             // With pages of 4096 bytes this overwrites the second one, offsets 4096 to 8191,
             // beginning with 0xA5, 0xA4. The first page keeps its valid header, so the file still
             // looks like a database.
             for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
             write_file(db, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        fs::path db = folder.path / engine::SqliteSettings::file_name;
        c.spoil(db);
        // Contents and names are recorded before the store opens, because opening it moves the
        // files.
        std::string spoiled = read_file(db);
        bool had_log = fs::exists(db.string() + "-wal");
        std::string spoiled_log = had_log ? read_file(db.string() + "-wal") : "";
        auto before = names_in(folder.path);

        engine::LogHub log;
        log.keep_lines(true);
        {
            engine::SqliteSettings store(folder.path, log);
            EXPECT_EQ(store.path(), db);
            // In the damaged-page case this key had been stored as 3, so 0 shows that nothing was
            // carried over from the corrupt file.
            EXPECT_EQ(store.get("a fairly long key number 3"), 0);
            store.set("ad", 4);
            EXPECT_EQ(store.get("ad"), 4);
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(count_containing(log.lines(), "W: Settings store: " + db.string() + " is corrupt"), 1);

        // Every spoiled file is kept under the new name, companions beside it; the database and its
        // log byte for byte (the shared-memory index is SQLite's to rebuild).
        fs::path aside;
        // The new name has a part the test cannot know in advance, so the database is recognised
        // by ".corrupt-" and by not being one of the companions.
        for (const auto& name : names_in(folder.path)) {
            std::string n = name.string();
            if (n.find(".corrupt-") != std::string::npos && n.find("-wal") == std::string::npos &&
                n.find("-shm") == std::string::npos)
                aside = folder.path / name;
        }
        ASSERT_FALSE(aside.empty());
        for (const auto& name : before) {
            // Cutting the 11 characters of "settings.db" from "settings.db-wal" leaves "-wal", and
            // from the database's own name nothing. This relies on every name in the folder
            // beginning with the database's.
            std::string suffix = name.string().substr(db.filename().string().size());
            EXPECT_TRUE(fs::exists(aside.string() + suffix)) << name;
        }
        EXPECT_EQ(read_file(aside), spoiled);
        if (had_log) {
            EXPECT_EQ(read_file(aside.string() + "-wal"), spoiled_log);
        }
        EXPECT_NE(log.lines()[0].find(aside.filename().string()), std::string::npos);

        // The fresh store is a real one: its value is there in the next run.
        engine::LogHub again;
        again.keep_lines(true);
        engine::SqliteSettings next(folder.path, again);
        EXPECT_EQ(next.get("ad"), 4);
        EXPECT_TRUE(again.lines().empty());
    }
}

TEST(SqliteSettings, WithoutAUsableFolderTheStoreLastsForTheRunAndTouchesNothing) {
    Folder folder;
    fs::path blocker = folder.path / "occupied";
    // A plain file in the folder's place makes creating the folder fail whatever the user's
    // permissions are.
    write_file(blocker, std::string("a file where the data folder should be"));

    engine::Runtime runtime(options_in(blocker));
    runtime.log().keep_lines(true);
    platform::SettingsStore& s = *runtime.services().settings;
    s.set("ad", 3);
    EXPECT_EQ(s.get("ad"), 3);
    EXPECT_EQ(read_file(blocker), "a file where the data folder should be");
    EXPECT_EQ(count_containing(runtime.log().lines(), "W: Settings store: cannot create the data folder " +
                                                          blocker.string()),
              1);

    engine::LogHub log;
    log.keep_lines(true);
    engine::SqliteSettings store(fs::path(), log);
    // An empty path tells that the store has no file; values set are still readable for as long as
    // it lives.
    EXPECT_TRUE(store.path().empty());
    store.set("ad", 5);
    EXPECT_EQ(store.get("ad"), 5);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(count_containing(log.lines(), "W: Settings store: no data folder"), 1);
}

TEST(SqliteSettings, TheStoreLivesInTheRuntimesDataFolder) {
    Folder folder;
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copied at once, because a later setenv may invalidate what getenv returned. The old pointers
    // are used afterwards only to tell whether a variable was set.
    std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
    // Points HOME into the temporary folder, so the case without XDG_DATA_HOME does not touch the
    // user's own data.
    setenv("HOME", (folder.path / "home").c_str(), 1);

    // One rule for the data folder (FileSystem), and the store follows it, created when missing.
    const std::string xdg = (folder.path / "xdg").string();
    const fs::path home_data = folder.path / "home" / ".local" / "share" / "provim";
    struct Case {
        std::string configured;
        std::optional<std::string> xdg;  // none: unset
        fs::path expected;
    };
    // A configured folder is used exactly as given, even with XDG_DATA_HOME set; otherwise
    // "provim" is added under XDG_DATA_HOME, or under .local/share in HOME when that is unset.
    const Case cases[] = {
        {"", xdg, fs::path(xdg) / "provim"},
        {"", std::nullopt, home_data},
        {(folder.path / "given" / "deeper").string(), xdg, folder.path / "given" / "deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        engine::Runtime runtime(options_in(c.configured));
        EXPECT_EQ(runtime.services().files->data_folder(), c.expected.string());
        // The cast is not checked at run time: it holds only while Runtime makes its settings
        // store a SqliteSettings.
        auto& store = static_cast<engine::SqliteSettings&>(*runtime.services().settings);
        EXPECT_EQ(store.path(), c.expected / engine::SqliteSettings::file_name);
        EXPECT_TRUE(fs::is_regular_file(store.path()));
    }

    // The environment is shared by all tests in the process. A variable that was missing is unset
    // again, not left as an empty string.
    if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    if (old_home) setenv("HOME", saved_home.c_str(), 1);
    else unsetenv("HOME");
}
