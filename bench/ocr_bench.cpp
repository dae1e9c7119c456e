// The cost of `provim-pack build --ocr` per page, against the recogniser's own command line on
// the same page writing the same information (each word with its box, its TSV output). Both run
// as processes, so both pay for starting and loading the model once a page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "Canvas.h"
#include "ImageEncoder.h"
#include "TextRenderer.h"

namespace fs = std::filesystem;

namespace {

// Set in main before the benchmarks run, since both build their command lines from it. The input
// page lies in its "in" folder and the outputs go beside that folder, so the pack build finds one
// page there in every iteration.
fs::path g_dir;

// Adjacent literals join into one string, so the comma after every second literal is what
// separates the paragraphs: eight literals make four entries.
const char* kParagraphs[] = {
    "Ekuacionet e shkallës së dytë kanë formën ax² + bx + c = 0, ku a nuk është zero. Zgjidhjet gjenden me "
    "formulën e dallorit: nëse dallori është pozitiv, ekuacioni ka dy rrënjë të ndryshme reale.",
    "Teorema e Pitagorës thotë se në një trekëndësh kënddrejtë katrori i hipotenuzës është i barabartë me "
    "shumën e katrorëve të dy kateteve. Ajo përdoret për të gjetur gjatësinë e një brinje kur dihen dy të tjerat.",
    "Ushtrimi 1. Gjeni rrënjët e ekuacionit dhe verifikoni përgjigjen duke zëvendësuar vlerat. Ushtrimi 2. "
    "Në trekëndëshin ABC këndi C është i drejtë; njehsoni gjatësinë e brinjës AB kur AC dhe BC janë dhënë.",
    "Funksioni linear ka grafik një drejtëz. Koeficienti këndor tregon sa ndryshon vlera e funksionit kur "
    "ndryshorja rritet me një njësi, dhe termi i lirë është pika ku drejtëza pret boshtin e ordinatave.",
};

// A scanned-looking A4 page at 150 dpi of Albanian print, as a JPEG like the demo's pages.
void make_page(const fs::path& file) {
    demo::TextRenderer tr(fs::path(PROVIM_FONT_REGULAR).parent_path().string());
    demo::Canvas canvas(1.0);
    double y = 110;
    canvas.text(tr, 110, y, "Matematikë: Klasa XII", demo::FontStyle::Bold, 40);
    y += 90;
    for (int round = 0; round < 3; ++round)
        for (const char* p : kParagraphs) {
            for (const auto& line : canvas.wrap(tr, p, demo::FontStyle::Regular, 26, 1020)) {
                canvas.text(tr, 110, y, line, demo::FontStyle::Regular, 26);
                // The step follows the font's own line height with 15% added, so changing the size
                // 26 here means changing it in the wrap and text calls too.
                y += canvas.line_height(tr, demo::FontStyle::Regular, 26) * 1.15;
            }
            y += 22;
        }
    const auto grey = canvas.scan(7, 0.3);
    const auto jpeg = demo::encode_jpeg(grey, canvas.width(), canvas.height(), 1, 85);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any command reads the page.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

// std::system blocks until the command ends, so each iteration times the shell, the process start
// and the work together. A non-zero status marks the benchmark as failed and leaves the loop.
void run(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
}

void BM_PackBuildWithOcr(benchmark::State& state) {
    run(state, std::string(PROVIM_PACK_BINARY) + " build --ocr " + (g_dir / "in").string() + " " +
                   (g_dir / "page.pack").string() + " >/dev/null");
}
// The work happens in a child process, whose CPU time is not counted as this one's, so wall time
// is needed. Iterations and UseRealTime also add "/iterations:5/real_time" to the reported name,
// which main must match.
BENCHMARK(BM_PackBuildWithOcr)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecogniserCommandLine(benchmark::State& state) {
    // The recogniser adds ".tsv" to the output base, so this writes cli.tsv.
    run(state, "tesseract " + (g_dir / "in" / "001.jpg").string() + " " + (g_dir / "cli").string() +
                   " -l sqi tsv >/dev/null 2>&1");
}
BENCHMARK(BM_RecogniserCommandLine)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_dir = fs::temp_directory_path() / ("provim-ocr-bench-" + std::to_string(getpid()));
    // Creates g_dir as well; it must come before make_page because an ofstream does not create
    // folders.
    fs::create_directories(g_dir / "in");
    make_page(g_dir / "in" / "001.jpg");

    bench_report::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(g_dir);

    const double r = reporter.ratio("BM_PackBuildWithOcr/iterations:5/real_time",
                                    "BM_RecogniserCommandLine/iterations:5/real_time");
    const double limit = 1.1;
    std::printf("\n%-84s %10s %8s\n", "goal", "measured", "limit");
    // A negative ratio means no figure and would pass the upper limit alone, hence the lower
    // check: 1.08 passes, 1.12 and -1 miss, and a miss makes the exit status 1.
    const bool met = r >= 0 && r <= limit;
    if (r < 0) std::printf("%-84s %10s %8.2f  MISS (no figure)\n", "build --ocr of one page / the recogniser's command line on it", "-", limit);
    else std::printf("%-84s %10.3f %8.2f  %s\n", "build --ocr of one page / the recogniser's command line on it", r, limit, met ? "PASS" : "MISS");
    return met ? 0 : 1;
}
