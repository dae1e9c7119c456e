#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "support/TestComponents.h"

namespace testing_support {

namespace fs = std::filesystem;

fs::path make_temp_dir(const std::string& tag) {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("provim-" + tag + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

std::vector<unsigned char> png_header(unsigned w, unsigned h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (unsigned v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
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
    if (adjust) adjust(o);
    return o;
}

TempFolders::~TempFolders() {
    std::error_code ec;
    fs::remove_all(builtins, ec);
    fs::remove_all(data, ec);
}

TestRuntime::TestRuntime() : TestRuntime(nullptr) {}

TestRuntime::TestRuntime(const std::function<void(engine::RuntimeOptions&)>& adjust)
    : TempFolders{make_temp_dir("builtins"), make_temp_dir("data")}, runtime(options_for(builtins, data, adjust)) {
    register_test_components(runtime.registry());
    runtime.log().keep_lines(true);
    moments().clear();
}

TestRuntime::~TestRuntime() = default;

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

}  // namespace testing_support
