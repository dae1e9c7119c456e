// A lesson from the menu to the page, in a running app: from the press on a lesson row whose pack
// is cached (100 scanned pages) to the frame that shows page 0 fitted, against decoding page 0
// alone; and a page turn, against the cost of one frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchReport.h"
#include "ScanPages.h"
#include "engine/ImageDecoder.h"
#include "engine/ImagePixels.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "main/Components.h"
#include "packs/PhotoLoad.h"
#include "platform/SceneObject.h"
#include "screens/PhotoManager.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_data;
using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 1080, kScreenH = 1920;

fs::path g_dir;

// The lesson menu and the lesson screen, as the importer and the viewer need them.
std::string scene_text() {
    const std::string full = R"({"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]})";
    return R"({"objects": [
  {"name": "App", "rect": )" + full + R"(, "components": [{"type": "OrientationManager"},
     {"type": "AnimationHandler", "anime": "/App/Nav"}],
   "children": [
    {"name": "Nav", "components": [{"type": "AnimationController",
       "states": [{"name": "idle", "length": 0.1, "loop": false, "tracks": [], "events": []}]}]},
    {"name": "Menu", "rect": )" + full + R"(, "components": [{"type": "VerticalLayoutGroup"},
       {"type": "ButtonAnimationHandler", "Anime": []}]},
    {"name": "Lessons", "rect": )" + full + R"(, "children": [
      {"name": "Header", "children": [
        {"name": "Image", "rect": {"size_delta": [200.0, 100.0]}, "components": [{"type": "ImageView"}]},
        {"name": "Title", "components": [{"type": "TextLabel", "text": "Funksionet"}]}]},
      {"name": "A", "children": [{"name": "Box", "children": [{"name": "Scroll", "children": [{"name": "List",
        "children": [{"name": "Row", "components": [{"type": "PhotoLoad", "Folder": "Matematike", "Name": "m1"},
          {"type": "UselessManager", "go1": "/App/Lessons", "go2": "/App/LessonScreen"}]}]}]}]}]}]},
    {"name": "LessonScreen", "active": false, "rect": )" + full + R"(, "components": [
       {"type": "PhotoManager", "Image": "/App/LessonScreen/Scroll/Content/Page",
        "ScrollView": "/App/LessonScreen/Scroll", "Content": "/App/LessonScreen/Scroll/Content",
        "HelpButton": "/App/LessonScreen/HelpBox/Help", "HelpSprite": [null, null],
        "FillBar": "/App/LessonScreen/Bar", "BarText": "/App/LessonScreen/Counter",
        "GroupText": "/App/LessonScreen/Group", "TitleText": "/App/LessonScreen/Title",
        "TitleImage": "/App/LessonScreen/TitleImage"}],
     "children": [
      {"name": "Scroll", "rect": )" + full + R"(, "components": [{"type": "ScrollView",
         "content": "/App/LessonScreen/Scroll/Content", "viewport": "/App/LessonScreen/Scroll"}], "children": [
        {"name": "Content", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [1.0, 1.0], "pivot": [0.5, 1.0],
           "size_delta": [0.0, 1920.0]},
         "children": [{"name": "Page", "rect": {"anchor_min": [0.5, 1.0], "anchor_max": [0.5, 1.0], "pivot": [0.5, 1.0]},
           "components": [{"type": "ImageView"}]}]}]},
      {"name": "HelpBox", "rect": {}, "children": [
        {"name": "Help", "rect": {}, "components": [{"type": "ImageView"}]}]},
      {"name": "Bar", "rect": {"size_delta": [600.0, 20.0]}, "components": [{"type": "ProgressSlider"}]},
      {"name": "Counter", "rect": {"size_delta": [300.0, 60.0]}, "components": [{"type": "TextLabel"}]},
      {"name": "Group", "rect": {"size_delta": [300.0, 60.0]}, "components": [{"type": "TextLabel"}]},
      {"name": "Title", "rect": {"size_delta": [600.0, 60.0]}, "components": [{"type": "TextLabel"}]},
      {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Loading", "components": [{"type": "loadingless"}], "children": [{"name": "Overlay", "active": false}]}]}
]})";
}

// A running app on the lesson scene, its pack cache holding the lesson, with a renderer whose
// pixels come from the image cache and which reports each image it takes into a texture.
struct App {
    engine::Runtime runtime;
    std::unique_ptr<engine::Renderer> renderer;
    std::vector<const platform::ImageData*> uploaded;

    static engine::RuntimeOptions options() {
        engine::RuntimeOptions o;
        o.seed = 1;
        o.builtins_dir = (g_dir / "builtins").string();
        o.data_dir = (g_dir / "data").string();
        o.settings_url = "http://127.0.0.1:9/settings.json";  // nothing answers: no fetch delivers
        // Frames as a window runs them: none waits for work in flight on the workers.
        o.headless = false;
        return o;
    }

    App() : runtime(options()) {
        register_all_components(runtime.registry());
        engine::SceneLoadError error;
        if (!runtime.load_scene_text(scene_text(), error)) throw std::runtime_error(error.message());
        std::string why;
        renderer = engine::Renderer::headless(kScreenW, kScreenH, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD},
                                              runtime.log(), why);
        if (!renderer) throw std::runtime_error(why);
        engine::PixelSource cache = engine::pixel_source(runtime.image_cache());
        renderer->set_pixel_source({cache.get, [this, cache](const platform::Image& image) {
                                        uploaded.push_back(image.data());
                                        cache.uploaded(image);
                                    }});
        // As the app's view does: what the screen holds is not decoded ahead again.
        runtime.prefetcher().set_screen(renderer.get());
        runtime.settle();
        while (runtime.scheduler().pending()) runtime.frame();  // the settings fetches fail
        frame();
    }

    ~App() {
        runtime.prefetcher().set_screen(nullptr);
    }

    void frame() {
        runtime.frame();
        renderer->draw(runtime.scene());
    }
    PhotoManager& viewer() { return *runtime.scene().at("/App/LessonScreen")->get<PhotoManager>(); }
    // Frames until the page on view has been taken into a texture and drawn; false after 5 s.
    bool frames_until_page_drawn() {
        for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
            frame();
            PhotoManager& v = viewer();
            const platform::ImageData* page = v.currentSprite.data();
            if (page && std::find(uploaded.begin(), uploaded.end(), page) != uploaded.end()) return true;
        }
        return false;
    }
};


void BM_DecodePage0(benchmark::State& state) {
    auto jpg = read_all(g_dir / "pages" / page_name(0));
    for (auto _ : state)
        if (!bench_data::decode_page(state, jpg)) return;
}
BENCHMARK(BM_DecodePage0)->Unit(benchmark::kMillisecond);

void BM_PressToPage0Fitted(benchmark::State& state) {
    // One running app; each press is on a new row of the same lesson, whose entry holds no pack
    // yet, so every press reads the cache file and decodes page 0 afresh.
    App app;
    platform::SceneObject& row = *app.runtime.scene().at("/App/Lessons/A/Box/Scroll/List/Row");
    for (auto _ : state) {
        platform::SceneObject& fresh = app.runtime.scene().clone(row);
        app.runtime.scene().at("/App/Lessons")->set_active(true);
        app.runtime.scene().at("/App/LessonScreen")->set_active(false);
        // The page of the last press is not the one this press waits for.
        app.viewer().currentSprite = {};
        // The student presses an app at rest: what the last open decoded ahead has finished.
        app.frame();
        while (app.runtime.scheduler().pending()) app.frame();
        for (int n = 0; n < 10; ++n) app.frame();
        auto start = Clock::now();
        app.runtime.settle();
        fresh.get<PhotoLoad>()->LoadPhotos();
        bool shown = app.frames_until_page_drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        PhotoManager& v = app.viewer();
        if (!shown || v.Images.size() != static_cast<std::size_t>(kPages) || v.i != 0) {
            state.SkipWithError("page 0 of the lesson was not shown");
            return;
        }
        fresh.destroy();
    }
}
BENCHMARK(BM_PressToPage0Fitted)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// One frame of the lesson screen with the page on view already drawn once, painted whole (a
// frame at rest paints nothing: the one a turn is set against paints the screen).
void BM_FrameOfTheLessonScreen(benchmark::State& state) {
    App app;
    app.runtime.scene().at("/App/Lessons/A/Box/Scroll/List/Row")->get<PhotoLoad>()->LoadPhotos();
    if (!app.frames_until_page_drawn()) {
        state.SkipWithError("page 0 of the lesson was not shown");
        return;
    }
    std::size_t decodes = app.runtime.image_cache().decodes_started();
    app.renderer->set_repaint_changes(false);
    for (auto _ : state) app.frame();
    state.counters["decodes"] = static_cast<double>(app.runtime.image_cache().decodes_started() - decodes);
    state.counters["textures"] = static_cast<double>(app.renderer->image_textures());
}
BENCHMARK(BM_FrameOfTheLessonScreen)->Unit(benchmark::kMillisecond);

// The next page, pressed after the student has read a page for a second.
void BM_NextPage(benchmark::State& state) {
    App app;
    app.runtime.scene().at("/App/Lessons/A/Box/Scroll/List/Row")->get<PhotoLoad>()->LoadPhotos();
    if (!app.frames_until_page_drawn()) {
        state.SkipWithError("page 0 of the lesson was not shown");
        return;
    }
    const std::size_t decodes = app.runtime.image_cache().decodes_started();
    const engine::PixelPoolCounts pool = engine::pixel_pool_counts();
    for (auto _ : state) {
        // A second on the page: 60 frames, and the work they started finished by then (frames
        // that paint nothing take far less than a window's 16.7 ms).
        for (int n = 0; n < 60; ++n) app.frame();
        for (auto end = Clock::now() + std::chrono::seconds(1); app.runtime.scheduler().pending() && Clock::now() < end;)
            app.frame();
        app.frame();
        auto start = Clock::now();
        app.viewer().Change(true);
        bool shown = app.frames_until_page_drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!shown) {
            state.SkipWithError("the next page was not shown");
            return;
        }
        if (app.viewer().i + 1 >= kPages) app.viewer().i = 0;
    }
    // Pages decoded a turn (the one made ahead), and the share of them decoded into a buffer
    // freed by an earlier page.
    const double turned = static_cast<double>(state.iterations());
    const double decoded = static_cast<double>(app.runtime.image_cache().decodes_started() - decodes);
    state.counters["decodes"] = decoded / turned;
    const engine::PixelPoolCounts used = engine::pixel_pool_counts();
    const double buffers = static_cast<double>(used.mapped - pool.mapped + used.reused - pool.reused);
    state.counters["reused"] = buffers > 0 ? static_cast<double>(used.reused - pool.reused) / buffers : 0;
}
BENCHMARK(BM_NextPage)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::map_large_buffers();
    g_dir = fs::temp_directory_path() / ("provim-lesson-bench-" + std::to_string(getpid()));
    fs::path pack = make_pack(g_dir);
    fs::create_directories(g_dir / "builtins");
    fs::create_directories(g_dir / "data" / "AssetData" / "Matematike");
    fs::rename(pack, g_dir / "data" / "AssetData" / "Matematike" / "m1.vexa3d");

    bench_report::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(g_dir);

    auto ratio = [&](const char* a, const char* b) { return reporter.ratio(a, b); };
    bench_report::print_goals({
        {"press on a cached lesson row to the frame showing page 0 fitted / decode page 0",
         ratio("BM_PressToPage0Fitted/iterations:30/manual_time", "BM_DecodePage0"), 3, true},
        {"the next page on screen / one frame of the lesson screen painted whole",
         ratio("BM_NextPage/iterations:20/manual_time", "BM_FrameOfTheLessonScreen"), 1.5, true},
    });
    return 0;
}
