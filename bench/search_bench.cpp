// The search index on the demo's own words: every text of the demo content (its lessons, quizzes
// and papers, content/texts) laid out as pages of about 120 words in packs of 100 pages, three
// times over (about the index of a phone that holds the demo and two years more), then searched
// for what a student looks for, against the frame budget of 16.7 ms; and a 100-page pack's index
// filled from its page-text asset, against reading the asset alone.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "engine/LogHub.h"
#include "engine/PageText.h"
#include "engine/SqliteSearch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

fs::path g_dir;
std::vector<std::vector<engine::SearchPage>> g_packs;
double g_search_median_ms = -1;

void strings_of(const json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    else if (j.is_array() || j.is_object())
        for (const json& v : j) strings_of(v, out);
}

// The demo's words as pages of about 120 words, in packs of 100 pages.
void make_pages() {
    std::vector<std::string> words;
    for (const char* subject : {"mat", "shq", "tik", "common"}) {
        std::vector<std::string> texts;
        strings_of(json::parse(std::ifstream(fs::path(PROVIM_DEMO_TEXTS_DIR) / (std::string(subject) + ".json"))), texts);
        for (const std::string& t : texts) {
            std::size_t at = 0;
            while (at < t.size()) {
                std::size_t end = t.find(' ', at);
                if (end == std::string::npos) end = t.size();
                if (end > at) words.push_back(t.substr(at, end - at));
                at = end + 1;
            }
        }
    }
    const char* const kinds[] = {"lesson", "quiz", "practice", "paper"};
    const char* const subjects[] = {"mat", "shq", "tik"};
    std::size_t w = 0;
    for (int round = 0; round < 3; ++round)
        for (std::size_t total = 0; total < words.size();) {
            std::vector<engine::SearchPage> pack;
            for (int p = 0; p < 100 && total < words.size(); ++p) {
                engine::SearchPage page{kinds[g_packs.size() % 4], subjects[g_packs.size() % 3], p, "", std::to_string(p), {}};
                // Each word with its box, lines of ten words, as the index holds a pack's pages.
                for (int k = 0; k < 120; ++k, ++total) {
                    page.text += (k ? " " : "") + words[(w++) % words.size()];
                    page.boxes.push_back({0.08f + 0.08f * static_cast<float>(k % 10), 0.05f + 0.034f * static_cast<float>(k / 10),
                                          0.07f, 0.023f});
                }
                pack.push_back(std::move(page));
            }
            g_packs.push_back(std::move(pack));
        }
}

void BM_SearchTheIndex(benchmark::State& state) {
    engine::LogHub log;
    const fs::path folder = g_dir / "search";
    fs::remove_all(folder);
    engine::SqliteSearch index(folder, log);
    for (std::size_t k = 0; k < g_packs.size(); ++k) index.index_item("pack-" + std::to_string(k), "d", g_packs[k]);
    const char* const queries[] = {"dallori", "Pitagora", "ekuacion dytë", "fuqise", "algoritmet", "figura letrare"};
    std::vector<double> times;
    std::size_t hits = 0, marks = 0, n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto found = index.search(queries[n++ % std::size(queries)]);
        hits += found.size();
        for (const auto& h : found) marks += h.marks.size();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.SetIterationTime(times.back());
    }
    std::sort(times.begin(), times.end());
    g_search_median_ms = times[times.size() / 2] * 1e3;
    state.counters["median_ms"] = g_search_median_ms;
    state.counters["pages"] = static_cast<double>(g_packs.size() * 100);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(n);
    state.counters["marks"] = static_cast<double>(marks) / static_cast<double>(n);
}
BENCHMARK(BM_SearchTheIndex)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// A 100-page pack's page-text asset, as provim-pack writes it: the words of each page with
// boxes, lines of ten words.
std::string page_text_asset(const std::vector<engine::SearchPage>& pack) {
    std::vector<engine::PageTextPage> pages;
    for (const engine::SearchPage& p : pack) {
        engine::PageTextPage page{std::to_string(p.page) + ".jpg", 1240, 1754, {}};
        std::size_t at = 0;
        for (int k = 0; at < p.text.size(); ++k) {
            std::size_t end = std::min(p.text.find(' ', at), p.text.size());
            page.words.push_back({p.text.substr(at, end - at), 100 + (k % 10) * 100, 100 + (k / 10) * 60, 90, 40, k / 10});
            at = end + 1;
        }
        pages.push_back(std::move(page));
    }
    return engine::write_page_text(pages);
}

// The pack's pages as the index takes them: each page's words in reading order, with their boxes.
std::vector<engine::SearchPage> pages_of(const std::vector<engine::PageTextPage>& asset) {
    std::vector<engine::SearchPage> pages;
    for (std::size_t k = 0; k < asset.size(); ++k)
        pages.push_back(engine::SqliteSearch::page_of(asset[k], "lesson", "mat", static_cast<std::int32_t>(k), std::to_string(k)));
    return pages;
}

// Reading the asset alone, the floor of filling the index from it.
void BM_ReadAPackOf100PagesText(benchmark::State& state) {
    const std::string asset = page_text_asset(g_packs.front());
    for (auto _ : state) {
        std::vector<engine::PageTextPage> pages;
        std::string error;
        if (!engine::parse_page_text(asset, pages, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(pages);
    }
    state.counters["bytes"] = static_cast<double>(asset.size());
}
BENCHMARK(BM_ReadAPackOf100PagesText)->Iterations(40)->Unit(benchmark::kMillisecond);

// Filling the index for the pack from its asset: read, then indexed whole (its old pages replaced).
void BM_FillTheIndexForAPackOf100Pages(benchmark::State& state) {
    engine::LogHub log;
    const fs::path folder = g_dir / "fill";
    fs::remove_all(folder);
    engine::SqliteSearch index(folder, log);
    const std::string asset = page_text_asset(g_packs.front());
    for (auto _ : state) {
        std::vector<engine::PageTextPage> pages;
        std::string error;
        engine::parse_page_text(asset, pages, error);
        index.index_item("pack", "d", pages_of(pages));
    }
}
BENCHMARK(BM_FillTheIndexForAPackOf100Pages)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_dir = fs::temp_directory_path() / ("provim-search-bench-" + std::to_string(::getpid()));
    fs::create_directories(g_dir);
    make_pages();
    bench_report::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(g_dir);
    const bool all = bench_report::print_goals(
        {{"a search of the index (median) / one frame of 16.7 ms", g_search_median_ms < 0 ? -1 : g_search_median_ms / 16.7,
          0.5, true},
         {"filling the index for a 100-page pack / reading its page-text asset",
          reporter.ratio("BM_FillTheIndexForAPackOf100Pages/iterations:40", "BM_ReadAPackOf100PagesText/iterations:40"), 3,
          true}});
    return all ? 0 : 1;
}
