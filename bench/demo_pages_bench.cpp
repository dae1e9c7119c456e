// The demo content generator's page costs: layout, drawing, the scanner look, JPEG encoding.
// The whole generation runs in every clean build, so these set how long that takes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Canvas.h"
#include "Composer.h"
#include "ImageEncoder.h"
#include "QuestionBank.h"
#include "TextRenderer.h"

namespace {

constexpr double kScale = 0.75;  // the build's page size, 930 x 1316

// Built on the first call and shared by every benchmark here; each one calls this before its timed
// loop, so loading the renderer stays out of the figures.
demo::TextRenderer& text() {
    static demo::TextRenderer t(std::filesystem::path(PROVIM_FONT_REGULAR).parent_path().string());
    return t;
}

demo::PageDraft paper_page() {
    static const demo::DemoTexts texts = demo::load_texts(PROVIM_DEMO_TEXTS_DIR);
    // The texts are loaded once, but the bank is made anew with the same arguments on each call,
    // so questions drawn for one benchmark do not advance the bank of the next.
    demo::QuestionBank bank(texts.subject("mat"), 42);
    demo::PageDraft p;
    p.kind = demo::PageKind::Questions;
    p.header = {"Matematikë", "MATURA SHTETËRORE 2021", "Sesioni i qershorit", "Varianti A"};
    for (const char* c : {"linear", "angles", "fraction", "probability"}) p.questions.push_back(bank.next(c));
    return p;
}

void BM_MeasurePaperPage(benchmark::State& state) {
    demo::Composer composer(text(), kScale);
    demo::PageDraft p = paper_page();
    for (auto _ : state) benchmark::DoNotOptimize(composer.measure(p));
}
BENCHMARK(BM_MeasurePaperPage)->Unit(benchmark::kMicrosecond);

void BM_ComposePaperPage(benchmark::State& state) {
    demo::Composer composer(text(), kScale);
    // The draft is made once and composed again on every pass, so picking the questions is not
    // timed.
    demo::PageDraft p = paper_page();
    for (auto _ : state) benchmark::DoNotOptimize(composer.compose(p));
}
BENCHMARK(BM_ComposePaperPage)->Unit(benchmark::kMillisecond);

void BM_ScanFullPage(benchmark::State& state) {
    demo::Composer composer(text(), kScale);
    demo::Canvas c = composer.compose(paper_page());
    for (auto _ : state) benchmark::DoNotOptimize(c.scan(7, 0.4, {3, -2}));
    // Items are pixels, so the rate reads as pixels per second: a 930 x 1316 page adds 1,223,880 a
    // pass.
    state.SetItemsProcessed(state.iterations() * c.width() * c.height());
}
BENCHMARK(BM_ScanFullPage)->Unit(benchmark::kMillisecond);

void BM_EncodeFullPageJpeg(benchmark::State& state) {
    demo::Composer composer(text(), kScale);
    demo::Canvas c = composer.compose(paper_page());
    // Composed and scanned once before the loop, which leaves only the encoding in the time.
    std::vector<std::uint8_t> grey = c.scan(7, 0.4);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = demo::encode_jpeg(grey, c.width(), c.height(), 1, 85).size();
    // Size from the last pass, in units of 1024 bytes: 153,600 bytes shows as 150.
    state.counters["jpeg_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_EncodeFullPageJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
