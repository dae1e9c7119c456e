#pragma once
// Benchmark data: scanned-looking exam pages (off-white paper with grain, a header, lines of
// words with ragged ink, a framed diagram), JPEG quality 85, packed the way provim-pack packs them.
#include <sys/wait.h>
#include <unistd.h>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "engine/PackWriter.h"

namespace bench_data {

constexpr int kPageWidth = 1240;
constexpr int kPageHeight = 1754;
constexpr int kPages = 100;
constexpr int kQuality = 85;

class Grain {
public:
    explicit Grain(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return static_cast<std::uint32_t>(s_ >> 11);
    }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

private:
    std::uint64_t s_;
};

// RGB pixels of one page.
inline std::vector<unsigned char> draw_page(int number) {
    const int w = kPageWidth, h = kPageHeight;
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    Grain g(static_cast<std::uint64_t>(number) + 11);
    // Paper: warm off-white, a little darker towards one edge, with grey grain.
    for (int y = 0; y < h; ++y) {
        unsigned char* row = &px[static_cast<std::size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            int shade = 246 - (x * 6) / w - (y * 4) / h + static_cast<int>(g.next() % 9) - 4;
            row[3 * x] = static_cast<unsigned char>(std::clamp(shade, 0, 255));
            row[3 * x + 1] = static_cast<unsigned char>(std::clamp(shade - 2, 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp(shade - 7, 0, 255));
        }
    }
    auto ink = [&](int x0, int y0, int x1, int y1, int density, int dark) {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                if (static_cast<int>(g.next() % 100) >= density) continue;
                unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
                int v = dark + static_cast<int>(g.next() % 30);
                p[0] = static_cast<unsigned char>(v);
                p[1] = static_cast<unsigned char>(v);
                p[2] = static_cast<unsigned char>(v + 6);
            }
    };
    // Header: subject and year in heavy type, then a rule.
    for (int x = 110; x < 760;) {
        int word = g.range(60, 170);
        ink(x, 95, x + word, 135, 80, 20);
        x += word + 24;
    }
    ink(100, 160, w - 100, 164, 95, 30);
    // Numbered questions: lines of words made of letter strokes with gaps between them.
    int y = 210;
    int question = 0;
    while (y < h - 140) {
        if (question % 4 == 3) {
            // A framed diagram with a few lines across it.
            int top = y, bottom = std::min(y + 260, h - 140);
            ink(300, top, 940, top + 3, 95, 35);
            ink(300, bottom - 3, 940, bottom, 95, 35);
            ink(300, top, 303, bottom, 95, 35);
            ink(937, top, 940, bottom, 95, 35);
            for (int k = 0; k < 5; ++k) {
                int ly = g.range(top + 20, bottom - 20);
                ink(g.range(320, 500), ly, g.range(700, 920), ly + 2, 90, 40);
            }
            y = bottom + 40;
        } else {
            ink(110, y, 140, y + 22, 75, 25);  // question number
            int lines = g.range(2, 4);
            for (int l = 0; l < lines && y < h - 140; ++l) {
                for (int x = 170; x < w - 120;) {
                    int word = g.range(28, 150);
                    for (int sx = x; sx < std::min(x + word, w - 120);) {
                        int stroke = g.range(4, 11);
                        ink(sx, y + g.range(0, 4), sx + stroke, y + 22, 55, 30);
                        sx += stroke + g.range(1, 4);
                    }
                    x += word + g.range(14, 22);
                }
                y += 40;
            }
            // Options A to D on one line.
            for (int k = 0; k < 4; ++k) ink(190 + k * 240, y, 190 + k * 240 + g.range(90, 180), y + 20, 55, 30);
            y += 70;
        }
        ++question;
    }
    return px;
}

inline std::vector<unsigned char> encode_jpeg(const std::vector<unsigned char>& rgb, int w, int h, int quality) {
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &buf, &size, TJSAMP_420, quality, 0);
    tjDestroy(tj);
    if (rc != 0) throw std::runtime_error("cannot encode a page");
    std::vector<unsigned char> out(buf, buf + size);
    tjFree(buf);
    return out;
}

inline std::string page_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.jpg", i + 1);
    return name;
}

inline std::vector<unsigned char> read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the pack of kPages pages (and a points file) into `dir`, with the pages' JPEG files
// beside it. Generated in a child process, so that the memory it took is not lying free in this
// process's heap when a benchmark measures what opening the pack adds.
inline std::filesystem::path make_pack(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "pages");
    const std::filesystem::path pack = dir / "mesimi.vexa3d";
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        std::vector<engine::PackEntry> entries;
        for (int i = 0; i < kPages; ++i) {
            engine::PackEntry e{page_name(i), encode_jpeg(draw_page(i), kPageWidth, kPageHeight, kQuality), true};
            std::ofstream(dir / "pages" / e.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(e.bytes.data()), static_cast<std::streamsize>(e.bytes.size()));
            entries.push_back(std::move(e));
        }
        std::string text = "1#4,9,17";
        entries.push_back({"pikat.txt", {text.begin(), text.end()}, false});
        std::string error;
        _exit(engine::write_pack(pack.string(), entries, error) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cannot write the benchmark pack");
    return pack;
}

// Resident memory of this process, in bytes.
// One decode of a page as the app does it, to RGBA in new pixel memory; false (the benchmark
// skipped with the reason) when the bytes do not decode.
inline bool decode_page(benchmark::State& state, const std::vector<unsigned char>& jpg) {
    engine::Pixels p;
    std::string error;
    if (!engine::decode_image(jpg.data(), jpg.size(), p, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    benchmark::DoNotOptimize(p.rgba.get());
    return true;
}

inline std::size_t resident_bytes() {
    std::ifstream in("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace bench_data
