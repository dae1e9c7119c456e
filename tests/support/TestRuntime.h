#pragma once
// A real runtime for tests: engine services, test components, log kept in memory, built-in
// resources in a temporary folder that the test can fill.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace testing_support {

// AddressSanitizer keeps freed blocks in quarantine and pads every allocation, so peaks measured
// in its builds are looser bounds of the same behaviour.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long kMemoryBoundFactor = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr long kMemoryBoundFactor = 3;
#else
inline constexpr long kMemoryBoundFactor = 1;
#endif
#else
inline constexpr long kMemoryBoundFactor = 1;
#endif

std::filesystem::path make_temp_dir(const std::string& tag);

// A minimal PNG header (signature and IHDR) declaring this size.
std::vector<unsigned char> png_header(unsigned width, unsigned height);
void write_file(const std::filesystem::path& p, const std::vector<unsigned char>& bytes);
void write_file(const std::filesystem::path& p, const std::string& text);
std::string read_file(const std::filesystem::path& p);

// Temporary folders that outlive the runtime using them: removed after it has closed its files.
struct TempFolders {
    std::filesystem::path builtins;
    std::filesystem::path data;  // the persistent data folder (settings store)
    ~TempFolders();
};

// JSON arrays for scene fixtures: ["a", "b"] and [1, 2].
std::string quoted_list(const std::vector<std::string>& names);
std::string int_list(const std::vector<int>& values);

// What a script run printed, and its exit code.
struct Outcome {
    int code = 0;
    std::string out, err;
};

// Runs a shell command, standard error with standard output.
Outcome run_program(const std::string& command);

// A program's run with what it cost: how it ended and its peak resident memory.
struct MeasuredOutcome {
    int code = -1;     // the exit status, or -1 when a signal ended it
    int signal = 0;    // the signal that ended it, or 0
    long peak_kb = 0;  // the largest resident set of the program itself
    std::string out;   // standard output and standard error
};
// Runs `argv` directly (no shell in between, so the peak is the program's own).
MeasuredOutcome run_measured(const std::vector<std::string>& argv);

struct TestRuntime : TempFolders {
    engine::Runtime runtime;

    TestRuntime();
    // With options changed by `adjust` (the data folder stays this test's own unless changed).
    explicit TestRuntime(const std::function<void(engine::RuntimeOptions&)>& adjust);
    ~TestRuntime();

    // Loads the scene text; fails the test on a load error.
    platform::Scene& load(const std::string& json);
    platform::SceneObject& at(const std::string& path);
    std::vector<std::string> log_lines() { return runtime.log().lines(); }
    // The warning lines of the log, "W: " included.
    std::vector<std::string> warnings();
    // Plays script text with every command of the app (view commands included); with
    // `log_in_out`, log lines are printed among the output as the program prints them.
    Outcome play(const std::string& script, bool log_in_out = false);
};

}  // namespace testing_support
