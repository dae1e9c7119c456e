#pragma once
// A real runtime for tests: engine services, test components, log kept in memory, built-in
// resources in a temporary folder that the test can fill.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace testing_support {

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
};

}  // namespace testing_support
