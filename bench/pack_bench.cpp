// Content packs: opening a 100-page pack against decoding one of its pages, the memory opening
// takes, and our page decode against libjpeg-turbo's own decode of the same bytes.
#include <malloc.h>
#include <turbojpeg.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchReport.h"
#include "ScanPages.h"
#include "engine/ImageDecoder.h"
#include "engine/LogHub.h"
#include "engine/Scheduler.h"
#include "engine/ZipPack.h"
#include "engine/ZipPacks.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_data;

fs::path g_pack;
std::vector<std::vector<unsigned char>> g_pages;  // the pages' JPEG bytes, as packed

void BM_OpenPackAndListImages(benchmark::State& state) {
    std::size_t listed = 0;
    for (auto _ : state) {
        auto opened = engine::ZipPack::open(g_pack.string());
        if (!opened.pack) {
            state.SkipWithError(opened.error.c_str());
            return;
        }
        std::vector<std::string> lines;
        for (const auto& img : opened.pack->images())
            lines.push_back(img.name() + " " + std::to_string(img.width()) + "x" + std::to_string(img.height()));
        listed = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["images"] = static_cast<double>(listed);
}
BENCHMARK(BM_OpenPackAndListImages)->Unit(benchmark::kMillisecond);

// The same through the packs service: a worker thread opens it, the completion crosses back.
void BM_LoadPackThroughTheService(benchmark::State& state) {
    engine::LogHub log;
    engine::Scheduler scheduler(log, 1);
    engine::ZipPacks packs(scheduler, log);
    for (auto _ : state) {
        auto op = packs.load(g_pack.string());
        while (!op.done()) scheduler.drain(true);
        if (!op.value()) {
            state.SkipWithError("the pack did not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadPackThroughTheService)->Unit(benchmark::kMillisecond);

// Our decode of one page to RGBA, into new pixel memory as every decode for display needs.
void BM_DecodePage(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state)
        if (!bench_data::decode_page(state, g_pages[i++ % g_pages.size()])) return;
}
BENCHMARK(BM_DecodePage)->Unit(benchmark::kMillisecond);

// What the cache's worker does for a page: read its entry from the archive, then decode.
void BM_ReadAndDecodePageFromPack(benchmark::State& state) {
    auto opened = engine::ZipPack::open(g_pack.string());
    if (!opened.pack) {
        state.SkipWithError(opened.error.c_str());
        return;
    }
    const auto& images = opened.pack->images();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& img = images[i++ % images.size()];
        std::vector<unsigned char> bytes;
        std::string error;
        engine::Pixels p;
        if (!img.data()->source->read(bytes, error) || !engine::decode_image(bytes.data(), bytes.size(), p, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(p.rgba.get());
    }
}
BENCHMARK(BM_ReadAndDecodePageFromPack)->Unit(benchmark::kMillisecond);

// libjpeg-turbo alone: tjDecompress2 to RGBA into one buffer reused for every page (its best case).
void BM_TurboJpegDecompress2(benchmark::State& state) {
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> out(static_cast<std::size_t>(kPageWidth) * kPageHeight * 4);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& jpg = g_pages[i++ % g_pages.size()];
        if (tjDecompress2(tj, jpg.data(), static_cast<unsigned long>(jpg.size()), out.data(), kPageWidth, 0,
                          kPageHeight, TJPF_RGBA, 0) != 0) {
            state.SkipWithError(tjGetErrorStr2(tj));
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(tj);
}
BENCHMARK(BM_TurboJpegDecompress2)->Unit(benchmark::kMillisecond);

// libjpeg-turbo with a new buffer for each page, as a decode that keeps its result must have.
void BM_TurboJpegDecompress2NewBuffer(benchmark::State& state) {
    tjhandle tj = tjInitDecompress();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& jpg = g_pages[i++ % g_pages.size()];
        std::unique_ptr<unsigned char[]> out(new unsigned char[static_cast<std::size_t>(kPageWidth) * kPageHeight * 4]);
        if (tjDecompress2(tj, jpg.data(), static_cast<unsigned long>(jpg.size()), out.get(), kPageWidth, 0,
                          kPageHeight, TJPF_RGBA, 0) != 0) {
            state.SkipWithError(tjGetErrorStr2(tj));
            break;
        }
        benchmark::DoNotOptimize(out.get());
    }
    tjDestroy(tj);
}
BENCHMARK(BM_TurboJpegDecompress2NewBuffer)->Unit(benchmark::kMillisecond);

struct OpenMemory {
    double resident_mb = 0;
    double heap_mb = 0;  // bytes the allocator hands out, whatever pages it reuses
};

// What holding the open pack costs, measured before anything else has run in this process.
OpenMemory memory_of_open() {
    OpenMemory m;
    std::size_t rss0 = resident_bytes();
    struct mallinfo2 h0 = mallinfo2();
    auto opened = engine::ZipPack::open(g_pack.string());
    struct mallinfo2 h1 = mallinfo2();
    std::size_t rss1 = resident_bytes();
    if (!opened.pack) throw std::runtime_error(opened.error);
    m.resident_mb = (static_cast<double>(rss1) - static_cast<double>(rss0)) / (1 << 20);
    m.heap_mb = (static_cast<double>(h1.uordblks + h1.hblkhd) - static_cast<double>(h0.uordblks + h0.hblkhd)) / (1 << 20);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // As the app's image cache sets it, so that decodes here allocate as they do there.
    engine::map_large_buffers();
    fs::path dir = fs::temp_directory_path() / ("provim-pack-bench-" + std::to_string(getpid()));
    g_pack = make_pack(dir);
    OpenMemory open_memory = memory_of_open();
    std::size_t page_bytes = 0;
    for (int i = 0; i < kPages; ++i) {
        g_pages.push_back(read_all(dir / "pages" / page_name(i)));
        page_bytes += g_pages.back().size();
    }
    std::printf("pack: %d pages of %dx%d, JPEG quality %d, %.1f KB a page on average, %.1f MB in all\n", kPages,
                kPageWidth, kPageHeight, kQuality, static_cast<double>(page_bytes) / kPages / 1024,
                static_cast<double>(fs::file_size(g_pack)) / (1 << 20));

    bench_report::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(dir);

    auto ratio = [&](const char* a, const char* b) { return reporter.ratio(a, b); };
    bench_report::print_goals({
        {"open the pack and list names and sizes / decode one page", ratio("BM_OpenPackAndListImages", "BM_DecodePage"), 0.2},
        {"  the same through the packs service / decode one page", ratio("BM_LoadPackThroughTheService", "BM_DecodePage"), 0.2},
        {"resident memory added by opening the pack (MB)", open_memory.resident_mb, 2.0},
        {"  heap memory held by the open pack (MB)", open_memory.heap_mb, 2.0},
        {"decode one page / tjDecompress2 to RGBA, one reused buffer", ratio("BM_DecodePage", "BM_TurboJpegDecompress2"), 1.3, true},
        {"  decode one page / tjDecompress2 to RGBA, a new buffer a page", ratio("BM_DecodePage", "BM_TurboJpegDecompress2NewBuffer"), 1.3, true},
        {"  read and decode a page from the pack / tjDecompress2, one reused buffer", ratio("BM_ReadAndDecodePageFromPack", "BM_TurboJpegDecompress2"), 1.3, true},
    });
    return 0;
}
