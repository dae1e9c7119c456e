// The settings store's read and committed write (one sync each), and sorting a paper's page
// names with the Albanian collator, as the practice test and the paper viewer do on import.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/IcuCollation.h"
#include "engine/LogHub.h"
#include "engine/SqliteSettings.h"

namespace fs = std::filesystem;

namespace {

// Scratch folder for one benchmark, named by process id. Declare it before the store: locals are
// destroyed in reverse order, so the store closes before its folder is removed. Removal takes an
// error code, so the destructor does not throw on a failed delete.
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
    // Filled before the timed loop, so only reads are measured; the loop then cycles through these
    // 100 keys.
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
    // The inner block closes the filled store, so the timed loop opens an existing one. Each
    // iteration measures the open, one read and the close, since the store is destroyed at the end
    // of the loop body.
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
    // The fixed seed gives the same sequence of shuffles on each run. Shuffling is kept out of the
    // timing, and without it later iterations would sort names already in order.
    std::mt19937 g(7);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(names.begin(), names.end(), g);
        state.ResumeTiming();
        std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return sq.compare(a, b) < 0; });
    }
}
BENCHMARK(SortPageNames)->Arg(40)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
