/*
 * Sets up a real headless runtime on two fresh temporary folders, loads scenes and plays scripts
 * in it, and runs other programs with their output captured. Each folder from make_temp_dir is
 * also noted in a process-wide list that is cleared away at exit, so one that a test did not
 * remove itself still goes.
 */
#include "support/TestRuntime.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "main/Components.h"
#include "support/TestComponents.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// Every folder a test makes goes when its process ends, so thousands of runs leave no trace in
// the system's temporary folder. PROVIM_KEEP_TEST_DIRS keeps them for a look after a failure.
struct MadeFolders {
    std::mutex lock;
    std::vector<fs::path> paths;
    ~MadeFolders() {
        if (std::getenv("PROVIM_KEEP_TEST_DIRS")) return;
        for (const auto& p : paths) {
            // With an error code remove_all does not throw, which matters in a destructor; a
            // folder that is already gone is no error.
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    }
};
MadeFolders& made_folders() {
    static MadeFolders folders;
    return folders;
}
}  // namespace

fs::path make_temp_dir(const std::string& tag) {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("provim-" + tag + "-" + std::to_string(rd()));
    fs::create_directories(p);
    MadeFolders& made = made_folders();
    std::lock_guard guard(made.lock);
    made.paths.push_back(p);
    return p;
}

std::vector<unsigned char> png_header(unsigned w, unsigned h) {
    // The four bytes 0, 0, 0, 13 are the length of the IHDR data: two 4-byte sizes and five single
    // bytes.
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Highest byte first, as PNG stores numbers: a width of 300 becomes 0, 0, 1, 44.
    for (unsigned v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
    // Five bytes finish the IHDR data and four zeros fill the place of the CRC, which is not
    // computed. No pixel data follows, so this suits code that reads just the declared size.
    for (unsigned char c : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(c);  // depth, colour type, ..., CRC
    return b;
}

void write_file(const fs::path& p, const std::vector<unsigned char>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_file(const fs::path& p, const std::string& text) {
    write_file(p, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    // A file that cannot be opened reads as empty text, the same as an empty file.
    ss << in.rdbuf();
    return ss.str();
}

static engine::RuntimeOptions options_for(const fs::path& builtins, const fs::path& data,
                                          const std::function<void(engine::RuntimeOptions&)>& adjust) {
    engine::RuntimeOptions o;
    o.seed = 7;
    o.builtins_dir = builtins.string();
    o.data_dir = data.string();
    o.headless = true;
    // Runs last, so it can override each default above. The default constructor passes nullptr,
    // which makes an empty function that is skipped.
    if (adjust) adjust(o);
    return o;
}

TempFolders::~TempFolders() {
    std::error_code ec;
    fs::remove_all(builtins, ec);
    fs::remove_all(data, ec);
}

TestRuntime::TestRuntime() : TestRuntime(nullptr) {}

// The base is built before the runtime member, so both folders exist when the options name them;
// destruction runs the other way round.
TestRuntime::TestRuntime(const std::function<void(engine::RuntimeOptions&)>& adjust)
    : TempFolders{make_temp_dir("builtins"), make_temp_dir("data")}, runtime(options_for(builtins, data, adjust)) {
    register_all_components(runtime.registry());
    register_test_components(runtime.registry());
    runtime.log().keep_lines(true);
    // The list outlives each runtime, so moments of an earlier test would otherwise show up in
    // this one.
    moments().clear();
}

TestRuntime::~TestRuntime() = default;

// When the pipe or the fork fails, the defaults come back: code -1 with signal 0.
MeasuredOutcome run_measured(const std::vector<std::string>& argv) {
    MeasuredOutcome r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    pid_t pid = ::fork();
    if (pid < 0) return r;
    // The child leaves through _exit when exec fails, so the static MadeFolders destructor does
    // not run there and delete the parent's folders. The parent then sees exit code 127.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its own write end by now; with it open, read would never report the
    // end of the output.
    std::array<char, 4096> buf{};
    for (;;) {
        ssize_t n = ::read(fds[0], buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.out.append(buf.data(), static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // Waiting comes after reading, since a child blocked on a full pipe would never exit. wait4
    // gives the usage of this child, not a total over all children.
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    r.peak_kb = usage.ru_maxrss;
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

std::string quoted_list(const std::vector<std::string>& names) {
    std::string out = "[";
    // The text holds just "[" before the first name, so a size above 1 means a comma is due. Names
    // go in unescaped and must not contain quotes or backslashes.
    for (const auto& n : names) out += (out.size() > 1 ? ", \"" : "\"") + n + "\"";
    return out + "]";
}

std::string int_list(const std::vector<int>& values) {
    std::string out = "[";
    for (int n : values) out += (out.size() > 1 ? ", " : "") + std::to_string(n);
    return out + "]";
}

Outcome run_program(const std::string& command) {
    Outcome r;
    // The redirection is appended to the command text, so in "a; b" it would cover only b.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, "", "popen failed"};
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Outcome TestRuntime::play(const std::string& script, bool log_in_out) {
    std::ostringstream out, err;
    std::size_t sink = 0;
    if (log_in_out) sink = runtime.log().add_sink(engine::LogHub::stream_sink(out));
    Outcome r;
    {
        // The inner scope destroys the view and the runner while the streams and the log sink are
        // still there.
        engine::ScriptRunner runner(runtime, out);
        engine::View view(runtime);
        engine::add_view_commands(runner, view);
        std::istringstream in(script);
        r.code = runner.run(in, err);
    }
    // The sink writes to the local stream, so it must go before this function returns.
    if (log_in_out) runtime.log().remove_sink(sink);
    r.out = out.str();
    r.err = err.str();
    return r;
}

platform::Scene& TestRuntime::load(const std::string& json) {
    engine::SceneLoadError error;
    if (!runtime.load_scene_text(json, error)) throw std::runtime_error("scene did not load: " + error.message());
    return runtime.scene();
}

platform::SceneObject& TestRuntime::at(const std::string& path) {
    platform::SceneObject* o = runtime.scene().at(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
}

std::vector<std::string> TestRuntime::warnings() {
    std::vector<std::string> w;
    for (const auto& line : runtime.log().lines())
        if (line.rfind("W: ", 0) == 0) w.push_back(line);
    return w;
}

}  // namespace testing_support
