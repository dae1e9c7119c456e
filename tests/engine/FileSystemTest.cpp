// Folders and files: atomic writes that survive a killed writer, leftovers swept at start,
// failures with reasons, listings and text reads, and the default data folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/FileSystem.h"
#include "engine/LogHub.h"
#include "engine/Scheduler.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Walks the whole tree under `root` and asks the file system class itself which names are
// leftovers, so the tests and the sweep share one definition.
int count_leftovers(const fs::path& root) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (engine::FileSystem::is_leftover_name(e.path().filename().string())) ++n;
    return n;
}

// The whole file is one of the versions written: `size` bytes of `fill`.
bool is_whole_version(const std::string& content, std::size_t size, char fill) {
    // Both halves are needed: a write cut short at 5 MiB of 'B' passes the fill check and fails on
    // size, while a file of the right size mixing 'A' and 'B' fails on fill.
    return content.size() == size && content.find_first_not_of(fill) == std::string::npos;
}

}  // namespace

TEST(FileSystem, KilledWriterLeavesOldOrNewFileAndLeftoversGoAtStart) {
    fs::path data = make_temp_dir("atomic");
    fs::path folder = data / "AssetData" / "Mat";
    fs::create_directories(folder);
    const std::string target = (folder / "ushtrime1.vexa3d").string();

    // 1 MiB for the old version and 16 MiB for the new ones: size alone tells old from new, and
    // the large writes give a kill time to land inside one.
    const std::size_t old_size = 1 << 20, new_size = 16 << 20;
    std::vector<unsigned char> old_bytes(old_size, 'A'), b(new_size, 'B'), c(new_size, 'C');
    ASSERT_TRUE(engine::FileSystem::write_atomically(target, old_bytes.data(), old_bytes.size()).ok);

    int leftovers_seen = 0;
    // Each round starts from whatever file the previous round left. The growing delays spread the
    // kills over different moments of the write loop.
    for (int delay_ms : {0, 2, 5, 11, 23, 47}) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The writer replaces the file again and again until it is killed.
            ::close(ready[0]);
            // The parent blocks until this byte arrives, so its delay counts from the start of the
            // write loop and not from the fork. `_exit` ends the child without running the exit
            // handlers it inherited from the test process.
            if (::write(ready[1], "r", 1) != 1) ::_exit(1);
            for (;;) {
                engine::FileSystem::write_atomically(target, b.data(), b.size());
                engine::FileSystem::write_atomically(target, c.data(), c.size());
            }
        }
        ::close(ready[1]);
        char x;
        // With the parent's own write end closed, a child that died early gives end of file here,
        // so the read returns 0 and the assertion fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &x, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        ::kill(pid, SIGKILL);
        // Waiting first means the writer is gone before the file is read. Ending by a signal shows
        // it was still in its loop, not finished by itself.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string content = read_file(target);
        // 'A' stays acceptable because an early kill can come before the first replacement is
        // complete.
        EXPECT_TRUE(is_whole_version(content, old_size, 'A') || is_whole_version(content, new_size, 'B') ||
                    is_whole_version(content, new_size, 'C'))
            << "after " << delay_ms << " ms: " << content.size() << " bytes under the final name";
        // The whole tree is counted each round, so a leftover that stays is counted again; the sum
        // only serves the check against zero below.
        leftovers_seen += count_leftovers(data);
    }
    EXPECT_GT(leftovers_seen, 0) << "no kill landed inside a write";

    // Files that only look alike stay.
    write_file(data / ".nomedia", std::string("keep"));
    write_file(folder / "x.provim-tmp-abcdef", std::string("not ours: no leading dot"));
    // A leftover two folders deep and outside AssetData, so a sweep of the top level or of the
    // pack folder alone would fail the count.
    write_file(data / "Deep" / "er" / ".pikat.txt.provim-tmp-Zz0912", std::string("partial"));
    std::string before = read_file(target);

    engine::LogHub log;
    // Lines must be kept before the file system is constructed, because the sweep and its log line
    // happen in that constructor.
    log.keep_lines(true);
    engine::Scheduler scheduler(log, 1);
    engine::FileSystem files(data.string(), "", "", scheduler, log);
    EXPECT_EQ(count_leftovers(data), 0);
    EXPECT_EQ(read_file(target), before);
    EXPECT_TRUE(fs::exists(data / ".nomedia"));
    EXPECT_TRUE(fs::exists(folder / "x.provim-tmp-abcdef"));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("interrupted write"), std::string::npos);
    fs::remove_all(data);
}

TEST(FileSystem, WritesReplaceOrFailWithAReason) {
    TestRuntime t;
    platform::Files& files = *t.runtime.services().files;
    EXPECT_EQ(files.data_folder(), t.data.string());
    const fs::path dir = t.data / "AssetData" / "Fizike";

    std::string error;
    ASSERT_TRUE(files.create_directories(dir.string(), error)) << error;
    EXPECT_TRUE(files.directory_exists(dir.string()));
    EXPECT_TRUE(files.create_directories(dir.string(), error)) << "an existing folder is fine";

    // Replacing keeps the old file's permissions.
    const fs::path pack = dir / "mesimi1.vexa3d";
    write_file(pack, std::string("old"));
    ::chmod(pack.c_str(), 0600);
    auto w = files.write_all(pack.string(), {'n', 'e', 'w'});
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(read_file(pack), "new");
    // Writing by replacement puts a new file under the name, so the old mode has to be carried
    // over. The 0777 mask drops the file type bits, leaving 0600 to compare.
    struct stat st {};
    ::stat(pack.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    struct Failing {
        const char* name;
        fs::path path;
        const char* reason;
    };
    // The last path ends in a separator, which leaves its file name empty. Each error must hold
    // both the reason and the path asked for.
    const Failing failing[] = {
        {"missing folder", t.data / "Nowhere" / "a.vexa3d", "No such file or directory"},
        {"a folder in the way", dir, "Is a directory"},
        {"no file name", t.data / "AssetData" / "", "not a file name"},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.name);
        auto r = files.write_all(f.path.string(), {'x'});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(f.reason), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(f.path.string()), std::string::npos) << r.error;
    }
    // A failed write creates no parent folder, leaves the folder in its way alone and cleans up
    // its own temporary file.
    EXPECT_FALSE(fs::exists(t.data / "Nowhere"));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(count_leftovers(t.data), 0);

    // `pack` is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(files.create_directories((pack / "sub").string(), error));
    EXPECT_NE(error.find(pack.string()), std::string::npos) << error;

    // The async form runs on a worker and completes on the main thread.
    auto op = files.write_all_async((dir / "mesimi2.vexa3d").string(), std::vector<unsigned char>(70000, 'z'));
    // Completion is delivered by draining the scheduler; the limit of 1000 rounds leaves an
    // unfinished operation to the assertion below.
    for (int i = 0; i < 1000 && !op.done(); ++i) t.runtime.scheduler().drain(true);
    ASSERT_TRUE(op.done());
    EXPECT_TRUE(op.value().ok) << op.value().error;
    EXPECT_EQ(read_file(dir / "mesimi2.vexa3d"), std::string(70000, 'z'));
}

TEST(FileSystem, ListsFilesAndReadsText) {
    TestRuntime t;
    platform::Files& files = *t.runtime.services().files;
    const fs::path dir = t.data / "faqet";
    for (const char* name : {"b.png", "B.png", "a.png", ".a.png.provim-tmp-Q1w2E3"}) write_file(dir / name, std::string("x"));
    fs::create_directories(dir / "nested");
    write_file(dir / "nested" / "c.png", std::string("x"));

    auto names = files.list_files(dir.string());
    ASSERT_TRUE(names);
    // Names come in byte order, so "B.png" (0x42) precedes "a.png" (0x61). The leftover name and
    // the nested folder with its file are left out.
    EXPECT_EQ(*names, (std::vector<std::string>{"B.png", "a.png", "b.png"}));
    // A missing folder gives no list at all, which callers can tell from an empty one.
    EXPECT_FALSE(files.list_files((t.data / "absent").string()));

    write_file(dir / "pikat.txt", std::string("Përgjigjet: 1 ç\n"));
    EXPECT_EQ(files.read_text((dir / "pikat.txt").string()), std::optional<std::string>("Përgjigjet: 1 ç\n"));
    EXPECT_FALSE(files.read_text((dir / "absent.txt").string()));
    EXPECT_FALSE(files.read_text(dir.string()));
}

TEST(FileSystem, DefaultDataFolder) {
    // The value is copied into a string because a later `setenv` may invalidate the pointer
    // `getenv` returned.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    // An absent value unsets the variable, while an empty string sets it to empty; the last two
    // cases below depend on that difference.
    auto set = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    struct Case {
        std::optional<std::string> xdg, home;
        std::string folder;
    };
    // Only an absolute XDG_DATA_HOME is used; a relative, unset or empty one falls back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/srv/data", "/home/ana", "/srv/data/provim"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/provim"},
        {std::nullopt, "/home/ana", "/home/ana/.local/share/provim"},
        {"", "/home/ana", "/home/ana/.local/share/provim"},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // A non-fatal check, so a mismatch still reaches the lines that restore the environment,
        // which the whole test process shares.
        EXPECT_EQ(engine::FileSystem::default_data_folder(), c.folder);
    }
    set("XDG_DATA_HOME", xdg);
    set("HOME", home);
}
