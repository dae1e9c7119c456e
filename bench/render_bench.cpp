// Pages on screen: a frame showing a fitted page against SDL's software renderer copying the
// page's texture alone, and the memory of paging through a 100-page pack with the renderer
// taking its pixels from the image cache. Then the demo scene's lesson screen, reached as the
// demo tour reaches it: one frame of the frame loop with rounded shapes drawn from their pieces
// and through the geometry path, against the software copy of its page's texture alone.
#include <SDL.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "BenchReport.h"
#include "ScanPages.h"
#include "engine/ImagePixels.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "engine/ZipPack.h"
#include "main/Components.h"
#include "platform/Scene.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_data;

constexpr int kScreenW = 1080, kScreenH = 1920;
// The page fitted to the width of the portrait root, centred: 1240 x 1754 shown at 1080 x 1528.
constexpr int kFitW = 1080, kFitH = kPageHeight * kFitW / kPageWidth, kFitTop = (kScreenH - kFitH) / 2;

fs::path g_dir, g_pack;

std::string scene_text() {
    return R"({"objects": [{"name": "Page", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0],
      "pivot": [0.0, 0.0], "position": [0.0, )" +
           std::to_string(kScreenH - kFitTop - kFitH) + R"(, 0.0], "size_delta": [)" + std::to_string(kFitW) + ", " +
           std::to_string(kFitH) + R"(]}, "components": [{"type": "ImageView", "colour": "#FFFFFF"}]}]})";
}

// A runtime with the default options (the default image cache budget), the one-page screen and
// a renderer whose pixels come from the runtime's image cache.
struct Screen {
    engine::Runtime runtime;
    std::unique_ptr<engine::Renderer> renderer;
    platform::ImageView* view = nullptr;
    platform::PackHandle pack;

    static engine::RuntimeOptions options() {
        engine::RuntimeOptions o;
        o.seed = 1;
        o.builtins_dir = (g_dir / "builtins").string();
        o.data_dir = (g_dir / "data").string();
        return o;
    }

    Screen() : runtime(options()) {
        engine::SceneLoadError error;
        if (!runtime.load_scene_text(scene_text(), error)) throw std::runtime_error(error.message());
        view = runtime.scene().at("/Page")->get<platform::ImageView>();
        std::string why;
        renderer = engine::Renderer::headless(kScreenW, kScreenH, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD},
                                              runtime.log(), why);
        if (!renderer) throw std::runtime_error(why);
        // Every frame painted whole: what the renderer costs (a frame at rest paints nothing).
        renderer->set_repaint_changes(false);
        renderer->set_pixel_source(engine::pixel_source(runtime.image_cache()));
        auto op = runtime.services().packs->load(g_pack.string());
        while (!op.done()) runtime.scheduler().drain(true);
        pack = op.value();
        if (!pack) throw std::runtime_error("the pack did not load");
    }

    // Puts the page on view and draws until its texture is made.
    void show(std::size_t page) {
        view->image = pack->images()[page];
        renderer->draw(runtime.scene());
        runtime.idle(600);
        renderer->draw(runtime.scene());
    }
};

void BM_FrameShowingAFittedPage(benchmark::State& state) {
    Screen s;
    s.show(0);
    if (s.renderer->image_textures() != 1) {
        state.SkipWithError("the page has no texture");
        return;
    }
    for (auto _ : state) s.renderer->draw(s.runtime.scene());
    // The page covers the rectangle it was fitted to.
    std::uint32_t centre = s.renderer->pixel(kScreenW / 2, kFitTop + kFitH / 2);
    benchmark::DoNotOptimize(centre);
}
BENCHMARK(BM_FrameShowingAFittedPage)->Unit(benchmark::kMillisecond);

// SDL's software renderer alone: the same page's texture (same format and filtering) copied to
// the same rectangle of a surface of the same size, and nothing else. Argument 0: without
// blending, as the renderer draws an opaque page; 1: blended, as it draws a page with alpha.
void BM_SdlCopyOfThePageTextureAlone(benchmark::State& state) {
    auto jpg = read_all(g_dir / "pages" / page_name(0));
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kPageWidth) * kPageHeight * 4);
    tjhandle tj = tjInitDecompress();
    tjDecompress2(tj, jpg.data(), static_cast<unsigned long>(jpg.size()), rgba.data(), kPageWidth, 0, kPageHeight,
                  TJPF_RGBA, 0);
    tjDestroy(tj);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageWidth, kPageHeight);
    SDL_UpdateTexture(t, nullptr, rgba.data(), kPageWidth * 4);
    SDL_SetTextureBlendMode(t, state.range(0) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const SDL_FRect dst{0, static_cast<float>(kFitTop), static_cast<float>(kFitW), static_cast<float>(kFitH)};
    for (auto _ : state) {
        SDL_RenderCopyF(r, t, nullptr, &dst);
        SDL_RenderFlush(r);
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlCopyOfThePageTextureAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every page of the pack shown in turn for `frames` frames; the peak of resident memory.
double g_peak_growth_mb[2] = {0, 0};
void BM_PagingThroughThePack(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    double peak_growth = 0, peak = 0;
    std::size_t decodes = 0, textures = 0;
    for (auto _ : state) {
        Screen s;
        const double before = static_cast<double>(resident_bytes());
        for (std::size_t page = 0; page < s.pack->images().size(); ++page) {
            s.show(page);
            for (int f = 1; f < frames; ++f) s.renderer->draw(s.runtime.scene());
            double now = static_cast<double>(resident_bytes());
            peak_growth = std::max(peak_growth, now - before);
            peak = std::max(peak, now);
            textures = std::max(textures, s.renderer->image_textures());
        }
        decodes = s.runtime.image_cache().decodes_started();
    }
    state.counters["peak_rss_MB"] = peak / (1 << 20);
    state.counters["growth_MB"] = peak_growth / (1 << 20);
    state.counters["max_textures"] = static_cast<double>(textures);
    state.counters["decodes"] = static_cast<double>(decodes);
    g_peak_growth_mb[frames == 1 ? 0 : 1] = std::max(g_peak_growth_mb[frames == 1 ? 0 : 1], peak_growth / (1 << 20));
}
// One frame a page: flicking through as fast as pages decode; a second a page: reading.
BENCHMARK(BM_PagingThroughThePack)->Arg(1)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

// The demo tour's way to the first lesson's first page, past its tutorial.
constexpr const char* kToTheLesson = R"(press /App/StartScreen/Start
frames 20
press /App/Menu/Scroll/List/Lessons
frames 5
press /App/Lists/Scroll/Lessons/Subject0/Header
frames 20
press /App/Lists/Scroll/Lessons/Subject0/A/Body/Card/Rows/mat-A-tetor-2021-1
idle
frames 3
press /App/LessonScreen/Tutorial/Card/Dismiss
frames 2
)";

struct DemoLesson {
    engine::Runtime runtime;
    std::unique_ptr<engine::ScriptRunner> runner;
    std::unique_ptr<engine::View> view;

    static engine::RuntimeOptions options() {
        engine::RuntimeOptions o;
        o.seed = 1;
        o.headless = true;
        o.builtins_dir = PROVIM_BUILTINS_DIR;
        o.data_dir = (g_dir / ("lesson-data-" + std::to_string(++made))).string();
        return o;
    }
    static inline int made = 0;

    DemoLesson() : runtime(options()) {
        register_all_components(runtime.registry());
        engine::SceneLoadError error;
        if (!runtime.load_scene_file(PROVIM_DEMO_SCENE, error)) throw std::runtime_error(error.message());
        std::ostringstream out, err;
        runner = std::make_unique<engine::ScriptRunner>(runtime, out);
        view = std::make_unique<engine::View>(runtime);
        engine::add_view_commands(*runner, *view);
        std::istringstream script(kToTheLesson);
        if (runner->run(script, err) != 0) throw std::runtime_error("the way to the lesson failed: " + err.str());
        view->draw(true);
        if (!renderer().has_texture(page())) throw std::runtime_error("the lesson's page has no texture");
        // Every frame painted whole: what the renderer costs (a frame at rest paints nothing).
        renderer().set_repaint_changes(false);
    }
    engine::Renderer& renderer() { return view->renderer(); }
    const platform::Image& page() {
        return runtime.scene().at("/App/LessonScreen/Page/Frame/Scroll/Image")->get<platform::ImageView>()->image;
    }
    // One frame as the frame loop runs it.
    void frame() {
        runtime.frame();
        renderer().draw(runtime.scene());
    }
};

// Argument 1: rounded shapes from their pieces and what the screen's opaque panel covers left
// unpainted; 0: as before, every shape through the geometry path and everything painted; 2: as
// 1 but room for one shape only, so every shape is made anew each frame, as moving ones are.
void BM_FrameOfTheDemoLessonScreen(benchmark::State& state) {
    DemoLesson lesson;
    lesson.renderer().set_shape_pieces(state.range(0) != 0);
    lesson.renderer().set_skip_covered(state.range(0) != 0);
    if (state.range(0) == 2) lesson.renderer().set_shape_bounds(1, 64u << 20);
    lesson.frame();
    for (auto _ : state) lesson.frame();
    state.counters["shapes_kept"] = static_cast<double>(lesson.renderer().shapes_kept());
}
BENCHMARK(BM_FrameOfTheDemoLessonScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The lesson page's texture alone (its size, opaque, filtered) copied to where the screen shows
// it, on a software surface of the screen's size.
void BM_SdlCopyOfTheDemoLessonPageAlone(benchmark::State& state) {
    DemoLesson lesson;
    engine::Renderer& shown = lesson.renderer();
    const platform::Image& page = lesson.page();
    const auto f =
        platform::LayoutRect::frame_of(*lesson.runtime.scene().at("/App/LessonScreen/Page/Frame/Scroll/Image"));
    const platform::Vec2 a = shown.to_screen(f.to_world.apply(f.min)), b = shown.to_screen(f.to_world.apply(f.min + f.size));
    const SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    std::vector<unsigned char> rgba(static_cast<std::size_t>(page.width()) * page.height() * 4, 0xEE);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, shown.width(), shown.height(), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, page.width(), page.height());
    SDL_UpdateTexture(t, nullptr, rgba.data(), page.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    for (auto _ : state) {
        SDL_RenderCopyF(r, t, nullptr, &dst);
        SDL_RenderFlush(r);
    }
    state.counters["page_w"] = page.width();
    state.counters["shown_w"] = dst.w;
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlCopyOfTheDemoLessonPageAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_dir = fs::temp_directory_path() / ("provim-render-bench-" + std::to_string(getpid()));
    g_pack = make_pack(g_dir);
    fs::create_directories(g_dir / "builtins");

    bench_report::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(g_dir);

    auto ratio = [&](const char* a, const char* b) { return reporter.ratio(a, b); };
    const double all_pages_mb = static_cast<double>(kPages) * kPageWidth * kPageHeight * 4 / (1 << 20);
    std::printf("frame of the demo lesson screen, as before (shapes through the geometry path, all painted) / the copy of its page: %.2f\n",
                ratio("BM_FrameOfTheDemoLessonScreen/0", "BM_SdlCopyOfTheDemoLessonPageAlone"));
    bench_report::print_goals({
        {"frame showing a fitted page / SDL software copy of its texture alone",
         ratio("BM_FrameShowingAFittedPage", "BM_SdlCopyOfThePageTextureAlone/0"), 1.5, true},
        {"  the same / that copy blended",
         ratio("BM_FrameShowingAFittedPage", "BM_SdlCopyOfThePageTextureAlone/1"), 1.5, true},
        {"frame of the demo lesson screen painted whole / SDL software copy of its page alone",
         ratio("BM_FrameOfTheDemoLessonScreen/1", "BM_SdlCopyOfTheDemoLessonPageAlone"), 1.5, true},
        {"resident memory growth paging through, one frame a page (MB)", g_peak_growth_mb[0], all_pages_mb / 8},
        {"resident memory growth paging through, 60 frames a page (MB)", g_peak_growth_mb[1], all_pages_mb / 8},
    });
    return 0;
}
