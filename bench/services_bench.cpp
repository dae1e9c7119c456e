// The settings store's read and committed write (one sync each), sorting a paper's page names
// with the Albanian collator, as the practice test and the paper viewer do on import, and the
// app's start-up to its first frame on the demo scene with its own menu rows and with 1,000.
//
// Goal: start-up with 1,000 menu rows at most 3x start-up with the demo's rows. The program
// exits with status 1 when it is missed.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchReport.h"
#include "engine/IcuCollation.h"
#include "engine/LogHub.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/SqliteSettings.h"
#include "main/Components.h"

namespace fs = std::filesystem;

namespace {

struct StoreFolder {
    fs::path path = fs::temp_directory_path() / ("provim-bench-" + std::to_string(getpid()));
    StoreFolder() { fs::create_directories(path); }
    ~StoreFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void SettingsGet(benchmark::State& state) {
    StoreFolder folder;
    engine::LogHub log;
    engine::SqliteSettings store(folder.path, log);
    for (int i = 0; i < 100; ++i) store.set("key" + std::to_string(i), i);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.get("key" + std::to_string(i++ % 100)));
}
BENCHMARK(SettingsGet);

void SettingsSet(benchmark::State& state) {
    StoreFolder folder;
    engine::LogHub log;
    engine::SqliteSettings store(folder.path, log);
    int i = 0;
    for (auto _ : state) store.set("ad", i++);
}
BENCHMARK(SettingsSet)->Unit(benchmark::kMicrosecond);

void SettingsOpen(benchmark::State& state) {
    StoreFolder folder;
    engine::LogHub log;
    {
        engine::SqliteSettings store(folder.path, log);
        for (int i = 0; i < 10; ++i) store.set("Tutorial" + std::to_string(i), 1);
    }
    for (auto _ : state) {
        engine::SqliteSettings store(folder.path, log);
        benchmark::DoNotOptimize(store.get("ad"));
    }
}
BENCHMARK(SettingsOpen)->Unit(benchmark::kMicrosecond);

void SortPageNames(benchmark::State& state) {
    engine::LogHub log;
    engine::IcuCollation sq("sq_AL", log);
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) names.push_back(std::to_string(i + 1));
    std::mt19937 g(7);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(names.begin(), names.end(), g);
        state.ResumeTiming();
        std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return sq.compare(a, b) < 0; });
    }
}
BENCHMARK(SortPageNames)->Arg(40)->Arg(150)->Unit(benchmark::kMicrosecond);

// The demo scene with `extra` more lesson rows, copies of its first one under their own names.
std::string demo_scene_with_rows(int extra) {
    std::ifstream in(PROVIM_DEMO_SCENE);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json scene = nlohmann::json::parse(text.str());
    nlohmann::json* rows = nullptr;
    // The first object with a lesson row among its children.
    std::function<void(nlohmann::json&)> find = [&](nlohmann::json& o) {
        if (!o.contains("children")) return;
        for (auto& child : o["children"]) {
            for (const auto& c : child.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "PhotoLoad" && !rows) rows = &o;
            if (!rows) find(child);
        }
    };
    for (auto& o : scene["objects"])
        if (!rows) find(o);
    if (!rows) throw std::runtime_error("the demo scene has no lesson row");
    const nlohmann::json row = (*rows)["children"][0];
    for (int i = 0; i < extra; ++i) {
        nlohmann::json copy = row;
        copy["name"] = row["name"].get<std::string>() + "-copy" + std::to_string(i);
        (*rows)["children"].push_back(std::move(copy));
    }
    return scene.dump();
}

// From the runtime's construction to the first frame drawn once the start's remote-settings
// fetches have completed, in a data folder that earlier starts have used.
void StartUpToFirstFrame(benchmark::State& state) {
    StoreFolder folder;
    const std::string scene = demo_scene_with_rows(static_cast<int>(state.range(0)));
    engine::RuntimeOptions options;
    options.seed = 1;
    options.builtins_dir = PROVIM_BUILTINS_DIR;
    options.data_dir = folder.path.string();
    for (auto _ : state) {
        engine::Runtime runtime(options);
        register_all_components(runtime.registry());
        engine::SceneLoadError error;
        if (!runtime.load_scene_text(scene, error)) {
            state.SkipWithError(error.message().c_str());
            break;
        }
        std::string why;
        auto renderer = engine::Renderer::headless(720, 1280, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, runtime.log(), why);
        if (!renderer) {
            state.SkipWithError(why.c_str());
            break;
        }
        runtime.settle();
        while (runtime.scheduler().pending()) runtime.frame();
        runtime.frame();
        renderer->draw(runtime.scene());
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToFirstFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_report::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double ratio = reporter.ratio("StartUpToFirstFrame/1000/min_time:3.000/real_time",
                                  "StartUpToFirstFrame/0/min_time:3.000/real_time");
    bool all = bench_report::print_goals({{"start-up to the first frame, 1,000 menu rows / the demo's rows", ratio, 3.0, true, "x"}});
    return all && ratio <= 3.0 ? 0 : 1;
}
