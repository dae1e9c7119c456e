// The demo scene's own screens, headless, through the real frame loop and renderer: each screen
// reached the way the demo tour reaches it (presses on the scene's paths), its frames against the
// software copy of its page alone; a press on a cached lesson row to page 0 on screen and a page
// turn against the decode of a page; start-up with 1,000 menu rows against the demo's rows; and
// the decodes a page costs while a student reads a 100-page lesson; and the lessons list of 1,000
// rows opened with its progress badges against the same list without them.
#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "BenchReport.h"
#include "ScanPages.h"
#include "engine/ImagePixels.h"
#include "engine/LogHub.h"
#include "engine/SqliteProgress.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "main/Components.h"
#include "platform/Progress.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_data;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

fs::path g_dir;
std::string g_rows_scene;  // the demo scene with its menu rows cloned to 1,000
int g_demo_rows = 0;
constexpr int kManyRows = 1000;

// Where the demo's first lesson row keeps its pack; the bench's 100-page pack is put there.
const char* const kLessonRow = "/App/Lists/Scroll/Lessons/Subject0/A/Body/Card/Rows/mat-A-tetor-2021-1";
const char* const kLessonCache = "AssetData/mesime/mat-A-tetor-2021-1.vexa3d";
const char* const kLessonPage = "/App/LessonScreen/Page/Frame/Scroll/Image";

const char* const kToMenu = "press /App/StartScreen/Start\nframes 20\n";
const char* const kToLessonRows =
    "press /App/Menu/Scroll/List/Lessons\nframes 5\npress /App/Lists/Scroll/Lessons/Subject0/Header\nframes 20\n";

// A screen of the demo and the presses of the tour that bring it up from the menu.
struct DemoScreen {
    const char* name;
    const char* page;  // the page's image view; null on the menu, which shows no page
    std::string from_menu;
};

const DemoScreen kScreens[] = {
    {"menu", nullptr, ""},
    {"lesson", kLessonPage,
     std::string(kToLessonRows) + "press " + kLessonRow +
         "\nwait\nframes 3\npress /App/LessonScreen/Tutorial/Card/Dismiss\nframes 2\n"},
    {"quiz", "/App/QuizScreen/Page/Frame/Scroll/Image",
     "press /App/Menu/Scroll/List/Quizzes\nframes 5\npress /App/Lists/Scroll/Quizzes/Quiz0/Rows/mat-kuiz-1\nwait\n"
     "frames 3\npress /App/QuizScreen/Tutorial/Card/Dismiss\nframes 2\n"},
    {"practice", "/App/PracticeScreen/Page/Scroll/Page",
     "press /App/Menu/Scroll/List/Practice\nframes 5\npress /App/Lists/Scroll/Practice/mat-2019-qershor\nwait\n"
     "frames 20\npress /App/PracticeScreen/Start/Card/Go\nframes 3\n"},
    {"paper", "/App/PaperScreen/Page/Scroll/Content/Page",
     "press /App/Menu/Scroll/List/Papers\nframes 5\npress /App/Lists/Scroll/Papers/mat-2021-qershor\nwait\n"
     "frames 20\npress /App/PaperScreen/Tutorial/Card/Dismiss\nframes 2\n"},
};

// The app as provim runs it on the demo scene, with the tour's commands, on a software surface.
// Frames run as a window runs them (none waits for work in flight on the workers) unless headless.
struct App {
    engine::Runtime runtime;
    std::ostringstream out;
    std::unique_ptr<engine::ScriptRunner> runner;
    std::unique_ptr<engine::View> view;

    static engine::RuntimeOptions options(const fs::path& data, bool headless) {
        engine::RuntimeOptions o;
        o.seed = 1;
        o.builtins_dir = PROVIM_BUILTINS_DIR;
        o.data_dir = data.string();
        o.headless = headless;
        return o;
    }

    App(const fs::path& data, const std::string& scene = PROVIM_DEMO_SCENE, bool headless = false)
        : runtime(options(data, headless)) {
        register_all_components(runtime.registry());
        engine::SceneLoadError error;
        if (!runtime.load_scene_file(scene, error)) throw std::runtime_error(error.message());
        runner = std::make_unique<engine::ScriptRunner>(runtime, out);
        view = std::make_unique<engine::View>(runtime);
        engine::add_view_commands(*runner, *view);
        // `idle` counts frames; these frames do not wait, so this waits for the work itself.
        runner->add("wait", "wait", [this](const auto&) {
            if (!wait_idle()) throw engine::ScriptError{"work still pending after 20 s"};
        });
        view->renderer();  // the screen exists from the start, as a window's does
    }

    void run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream err;
        if (runner->run(in, err) != 0) throw std::runtime_error(err.str());
    }
    void frame() {
        runtime.frame();
        view->renderer().draw(runtime.scene());
    }
    bool wait_idle() {
        for (auto end = Clock::now() + std::chrono::seconds(20); runtime.scheduler().pending();)
            if (Clock::now() > end) return false;
            else frame();
        return true;
    }
    const platform::ImageView* page_view(const char* path) {
        platform::SceneObject* o = runtime.scene().at(path);
        return o && o->active_in_tree() ? o->get<platform::ImageView>() : nullptr;
    }
    // Whether the last frame drew this page view with its page's texture.
    bool drawn(const char* path) {
        const platform::ImageView* v = page_view(path);
        return v && v->image && view->renderer().has_texture(v->image) && !view->renderer().waiting();
    }
    // Frames until the page view shows its page; false after 5 s.
    bool frames_until_drawn(const char* path) {
        for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
            frame();
            if (drawn(path)) return true;
        }
        return false;
    }
    // The page view's rectangle on the screen, clipped to it: x, y, w, h in pixels.
    SDL_Rect on_screen(const char* path) {
        engine::Renderer& r = view->renderer();
        if (!path) return {0, 0, r.width(), r.height()};
        platform::LayoutRect::Frame f = platform::LayoutRect::frame_of(*runtime.scene().at(path));
        platform::Vec2 a = r.to_screen(f.to_world.apply(f.min));
        platform::Vec2 b = r.to_screen(f.to_world.apply({f.min.x + f.size.x, f.min.y + f.size.y}));
        int x0 = std::clamp(static_cast<int>(std::lround(std::min(a.x, b.x))), 0, r.width());
        int x1 = std::clamp(static_cast<int>(std::lround(std::max(a.x, b.x))), 0, r.width());
        int y0 = std::clamp(static_cast<int>(std::lround(std::min(a.y, b.y))), 0, r.height());
        int y1 = std::clamp(static_cast<int>(std::lround(std::max(a.y, b.y))), 0, r.height());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // A second on a page, as a student reads it: 60 frames, and (frames that paint nothing
    // take far less than a window's 16.7 ms) the work they started finished by then.
    void read_a_second() {
        for (int n = 0; n < 60; ++n) frame();
        for (auto end = Clock::now() + std::chrono::seconds(1); runtime.scheduler().pending() && Clock::now() < end;)
            frame();
        frame();
    }
    PhotoManager& lesson() { return *runtime.scene().at("/App/LessonScreen")->get<PhotoManager>(); }
};

// A data folder of its own, with the bench's 100-page pack in the lesson row's pack cache.
fs::path fresh_data(const std::string& name, bool with_lesson = true) {
    fs::path data = g_dir / name;
    fs::remove_all(data);
    fs::create_directories(data);
    if (with_lesson) {
        fs::create_directories((data / kLessonCache).parent_path());
        fs::copy_file(g_dir / "mesimi.vexa3d", data / kLessonCache);
    }
    return data;
}

// From nothing to the first frame drawn, on a fresh data folder, as `provim --headless` starts:
// its first frame waits for the remote settings fetch the rows asked for, so what each row does
// with the settings is in it. The demo scene and the demo scene with 1,000 menu rows start in
// turn, so that both meet the machine alike; the ratio is of their medians (a start now and then
// waits on the disk far longer than the others). It runs first, on a process as fresh as a start's:
// after the other cases' thousands of pages the heap is no longer one.
double g_start_median[2] = {-1, -1};
double start_once(const std::string& scene) {
    fs::path data = fresh_data("start", false);
    auto start = Clock::now();
    App app(data, scene, true);
    app.runtime.settle();
    app.frame();
    return std::chrono::duration<double>(Clock::now() - start).count();
}
void BM_StartUpToTheFirstFrame(benchmark::State& state) {
    state.SetLabel(std::to_string(g_demo_rows) + " rows, then " + std::to_string(kManyRows));
    std::vector<double> times[2];
    for (auto _ : state) {
        times[0].push_back(start_once(PROVIM_DEMO_SCENE));
        times[1].push_back(start_once(g_rows_scene));
        state.SetIterationTime(times[0].back() + times[1].back());
    }
    const char* const names[2] = {"demo_rows_ms", "many_rows_ms"};
    for (int k = 0; k < 2; ++k) {
        std::sort(times[k].begin(), times[k].end());
        g_start_median[k] = times[k].empty() ? -1 : times[k][times[k].size() / 2];
        state.counters[names[k]] = g_start_median[k] * 1e3;
    }
}
BENCHMARK(BM_StartUpToTheFirstFrame)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

// Opening the lessons list of 1,000 rows, each an item with progress kept, its first subject
// open: with its badges (the list's ProgressBadges reading the progress store once for the whole
// list and writing a label a row) and without them (the same scene with its lists' ProgressBadges
// taken out and the same texts already in its labels, so both paint alike and only the reading
// and writing differ). Before each open the store changes, as a study session leaves it, so that
// every open with badges reads it again.
std::string g_no_badges_scene;
double g_list_open[2] = {-1, -1};

// Every text label named Progress or Summary under the lists, by path.
std::map<std::string, std::string> badge_texts(App& app) {
    std::map<std::string, std::string> texts;
    app.runtime.scene().at("/App/Lists")->scene().visit([&](platform::SceneObject& o) {
        if (o.name() != "Progress" && o.name() != "Summary") return;
        if (auto* label = o.get<platform::TextLabel>()) texts[app.runtime.scene().path_of(o)] = label->text;
    });
    return texts;
}

// One open of the list: the store changed first (untimed), then the press and three frames.
double open_the_list(App& app, int n) {
    app.runtime.services().progress->record_score("session-" + std::to_string(n), 3, 4);
    auto start = Clock::now();
    app.run("press /App/Menu/Scroll/List/Lessons\n");
    for (int f = 0; f < 3; ++f) app.frame();
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    app.run("press /App/Lists/TopBar/Back\nframes 20\n");
    return t;
}

void BM_OpenTheListOf1000Rows(benchmark::State& state) {
    state.SetLabel("without badges, then with");
    std::unique_ptr<App> apps[2];
    for (int badges = 0; badges < 2; ++badges) {
        fs::path data = fresh_data(badges ? "list-badges" : "list-plain", false);
        {
            engine::LogHub log;
            engine::SqliteProgress store(data, log);
            for (int k = g_demo_rows; k < kManyRows; ++k) store.record_page("bench-" + std::to_string(k), 1 + k % 6, 6);
        }
        std::map<std::string, std::string> texts;
        if (!badges) {
            App shown(data, g_rows_scene);
            shown.run(std::string(kToMenu) + kToLessonRows);
            texts = badge_texts(shown);
        }
        apps[badges] = std::make_unique<App>(data, badges ? g_rows_scene : g_no_badges_scene);
        App& app = *apps[badges];
        for (const auto& [path, text] : texts)
            if (platform::SceneObject* o = app.runtime.scene().at(path)) o->get<platform::TextLabel>()->set_text(text);
        app.run(std::string(kToMenu) + kToLessonRows + "press /App/Lists/TopBar/Back\nframes 20\n");
    }
    // In turn, so that both meet the machine alike.
    std::vector<double> times[2];
    int n = 0;
    for (auto _ : state) {
        for (int badges = 0; badges < 2; ++badges) times[badges].push_back(open_the_list(*apps[badges], n++));
        state.SetIterationTime(times[0].back() + times[1].back());
    }
    const char* const names[2] = {"plain_ms", "badges_ms"};
    for (int k = 0; k < 2; ++k) {
        std::sort(times[k].begin(), times[k].end());
        g_list_open[k] = times[k].empty() ? -1 : times[k][times[k].size() / 2];
        state.counters[names[k]] = g_list_open[k] * 1e3;
    }
}
BENCHMARK(BM_OpenTheListOf1000Rows)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

std::map<std::string, SDL_Rect> g_page_rects;
// The natural size of each screen's page, whose texture the frame draws.
std::map<std::string, std::pair<int, int>> g_page_sizes;

// A frame of a screen that stands still, as a student reading it sees most frames, or (with
// `whole`) one painted whole, as when everything on it changed.
void frames_of_the_screen(benchmark::State& state, bool whole) {
    const DemoScreen& s = kScreens[state.range(0)];
    state.SetLabel(s.name);
    // The screen's own content: the demo lesson's pages come from the bundled content.
    App app(fresh_data(std::string("frame-") + s.name, false));
    app.run(kToMenu + s.from_menu);
    if (s.page && !app.frames_until_drawn(s.page)) {
        state.SkipWithError("the screen's page was not shown");
        return;
    }
    for (int n = 0; n < 10; ++n) app.frame();
    g_page_rects[s.name] = app.on_screen(s.page);
    if (const platform::ImageView* v = s.page ? app.page_view(s.page) : nullptr)
        g_page_sizes[s.name] = {v->image.width(), v->image.height()};
    app.view->renderer().set_repaint_changes(!whole);
    for (auto _ : state) app.frame();
    state.counters["page_w"] = g_page_rects[s.name].w;
    state.counters["page_h"] = g_page_rects[s.name].h;
}
void BM_FrameOfTheScreen(benchmark::State& state) { frames_of_the_screen(state, false); }
void BM_WholeFrameOfTheScreen(benchmark::State& state) { frames_of_the_screen(state, true); }
BENCHMARK(BM_FrameOfTheScreen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrameOfTheScreen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The floor of a screen's frame: SDL's software renderer copying, once, the page's texture
// alone (its own size, opaque, filtered) to where the screen shows it, on a surface the size of
// the screen. The menu shows no page: its floor is a copy of a whole screen.
void BM_CopyOfThePageAlone(benchmark::State& state) {
    const DemoScreen& s = kScreens[state.range(0)];
    state.SetLabel(s.name);
    auto it = g_page_rects.find(s.name);
    if (it == g_page_rects.end() || it->second.w <= 0 || it->second.h <= 0) {
        state.SkipWithError("no page rectangle: the screen's frame benchmark did not run");
        return;
    }
    const SDL_Rect dst = it->second;
    auto size = g_page_sizes.find(s.name);
    const int tw = size == g_page_sizes.end() ? dst.w : size->second.first;
    const int th = size == g_page_sizes.end() ? dst.h : size->second.second;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(tw) * th * 4, 0xF0);
    SDL_UpdateTexture(t, nullptr, rgba.data(), tw * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    for (auto _ : state) {
        SDL_RenderCopy(r, t, nullptr, &dst);
        SDL_RenderFlush(r);
    }
    state.counters["texture_w"] = tw;
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_CopyOfThePageAlone)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_DecodePage0(benchmark::State& state) {
    auto jpg = read_all(g_dir / "pages" / page_name(0));
    for (auto _ : state)
        if (!decode_page(state, jpg)) return;
}
BENCHMARK(BM_DecodePage0)->Unit(benchmark::kMillisecond);

// A press on the lesson row whose pack is in the pack cache, in an app just started on the
// lesson list and at rest, to the frame that shows page 0.
double g_press_median = -1;
void BM_PressOnACachedLessonRow(benchmark::State& state) {
    std::vector<double> times;
    fs::path data = fresh_data("press");
    {
        // Once on this data folder: the lesson's guide is read and dismissed, as in the tour.
        App first(data);
        first.run(kToMenu + kScreens[1].from_menu);
    }
    for (auto _ : state) {
        App app(data);
        app.run(std::string(kToMenu) + kToLessonRows);
        if (!app.wait_idle()) {
            state.SkipWithError("the app did not come to rest");
            return;
        }
        for (int n = 0; n < 10; ++n) app.frame();
        auto start = Clock::now();
        app.run(std::string("press ") + kLessonRow + "\n");
        bool shown = app.frames_until_drawn(kLessonPage);
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.SetIterationTime(times.back());
        if (!shown || app.lesson().i != 0 || app.lesson().Images.size() != static_cast<std::size_t>(kPages)) {
            state.SkipWithError("page 0 of the cached lesson was not shown");
            return;
        }
    }
    std::sort(times.begin(), times.end());
    g_press_median = times.empty() ? -1 : times[times.size() / 2];
    state.counters["median_ms"] = g_press_median * 1e3;
}
BENCHMARK(BM_PressOnACachedLessonRow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// An app on the open 100-page lesson, page 0 on screen.
std::unique_ptr<App> open_lesson(const std::string& name) {
    auto app = std::make_unique<App>(fresh_data(name));
    app->run(kToMenu + kScreens[1].from_menu);
    if (!app->frames_until_drawn(kLessonPage) || app->lesson().Images.size() != static_cast<std::size_t>(kPages))
        return nullptr;
    return app;
}

// "Pas ›" pressed after a second on the page, to the frame that shows the next page.
// Beside each turn, one frame of the page it turned to painted whole: the lesson screen's frame
// the turn is set against (median over the turns).
double g_turned_frame_ms = -1;
void BM_PageTurn(benchmark::State& state) {
    auto app = open_lesson("turn");
    if (!app) {
        state.SkipWithError("the lesson did not open");
        return;
    }
    std::vector<double> whole;
    for (auto _ : state) {
        app->read_a_second();
        const int before = app->lesson().i;
        auto start = Clock::now();
        app->run("press /App/LessonScreen/Bottom/Next\n");
        bool shown = app->frames_until_drawn(kLessonPage);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!shown || app->lesson().i != before + 1) {
            state.SkipWithError("the next page was not shown");
            return;
        }
        engine::Renderer& r = app->view->renderer();
        r.set_repaint_changes(false);
        auto painted = Clock::now();
        app->frame();
        whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - painted).count());
        r.set_repaint_changes(true);
    }
    std::sort(whole.begin(), whole.end());
    if (!whole.empty()) g_turned_frame_ms = whole[whole.size() / 2];
    state.counters["whole_frame_ms"] = g_turned_frame_ms;
}
BENCHMARK(BM_PageTurn)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Every page of the lesson read for 60 frames; the decodes it took, per page.
double g_decodes_per_page = -1;
void BM_ReadingTheLesson(benchmark::State& state) {
    for (auto _ : state) {
        auto app = open_lesson("read");
        if (!app) {
            state.SkipWithError("the lesson did not open");
            return;
        }
        for (int page = 0; page < kPages; ++page) {
            app->read_a_second();
            if (page + 1 < kPages) app->run("press /App/LessonScreen/Bottom/Next\n");
        }
        if (app->lesson().i != kPages - 1) {
            state.SkipWithError("the last page was not reached");
            return;
        }
        g_decodes_per_page = static_cast<double>(app->runtime.image_cache().decodes_started()) / kPages;
    }
    state.counters["decodes_per_page"] = g_decodes_per_page;
}
BENCHMARK(BM_ReadingTheLesson)->Iterations(1)->Unit(benchmark::kSecond);

// Menu rows are the scene objects that open a pack or a paper when pressed.
bool is_row(const json& o) {
    static const char* const kinds[] = {"PhotoLoad", "a123", "QuizLoad", "Load", "LocalFiles", "Holder", "FilesSet",
                                        "PytjetHolder"};
    for (const json& c : o.value("components", json::array()))
        for (const char* k : kinds)
            if (c.value("type", "") == k) return true;
    return false;
}
int count_rows(const json& o) {
    int n = is_row(o) ? 1 : 0;
    for (const json& c : o.value("children", json::array())) n += count_rows(c);
    return n;
}
json* find_named(json& objects, const std::string& name) {
    for (json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (json* f = find_named(o["children"], name)) return f;
    }
    return nullptr;
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The demo scene with copies of its first lesson row, each naming a lesson of its own and
// referring to itself where the row refers to itself (its press binding, its child objects),
// beside it until the scene holds 1,000 menu rows.
std::string many_rows_scene() {
    json scene = json::parse(std::ifstream(PROVIM_DEMO_SCENE));
    g_demo_rows = 0;
    for (const json& o : scene["objects"]) g_demo_rows += count_rows(o);
    json* rows = find_named(scene["objects"], "Rows");
    json* row = rows ? find_named((*rows)["children"], "mat-A-tetor-2021-1") : nullptr;
    if (!row) throw std::runtime_error("the demo scene has no lesson row mat-A-tetor-2021-1");
    const std::string copy = row->dump();
    const std::string row_path = kLessonRow;
    const std::string rows_path = row_path.substr(0, row_path.rfind('/') + 1);
    for (int k = g_demo_rows; k < kManyRows; ++k) {
        json r = json::parse(replaced(copy, row_path, rows_path + "bench-" + std::to_string(k)));
        r["name"] = "bench-" + std::to_string(k);
        for (json& c : r["components"])
            if (c.value("type", "") == "PhotoLoad") c["Name"] = "bench-" + std::to_string(k);
        (*rows)["children"].push_back(std::move(r));
    }
    fs::path file = g_dir / "many-rows.scene.json";
    std::ofstream(file) << scene.dump();
    // The same scene with the lists' badges taken out.
    std::function<void(json&)> strip = [&](json& objects) {
        for (json& o : objects) {
            if (o.contains("components")) {
                json& cs = o["components"];
                cs.erase(std::remove_if(cs.begin(), cs.end(),
                                        [](const json& c) { return c.value("type", "") == "ProgressBadges"; }),
                         cs.end());
            }
            if (o.contains("children")) strip(o["children"]);
        }
    };
    strip(scene["objects"]);
    fs::path plain = g_dir / "many-rows-no-badges.scene.json";
    std::ofstream(plain) << scene.dump();
    g_no_badges_scene = plain.string();
    return file.string();
}

struct Goal {
    std::string what;
    double value;
    double limit;  // met when value <= limit
};

// Prints each goal beside its figure; false when one is missed or has no figure.
bool print_goals(const std::vector<Goal>& goals) {
    std::printf("\n%-84s %10s %8s\n", "goal", "measured", "limit");
    bool all = true;
    for (const Goal& g : goals) {
        const bool met = g.value >= 0 && g.value <= g.limit;
        all = all && met;
        if (g.value < 0) std::printf("%-84s %10s %8.2f  MISS (no figure)\n", g.what.c_str(), "-", g.limit);
        else std::printf("%-84s %10.3f %8.2f  %s\n", g.what.c_str(), g.value, g.limit, met ? "PASS" : "MISS");
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::map_large_buffers();
    g_dir = fs::temp_directory_path() / ("provim-demo-screens-bench-" + std::to_string(getpid()));
    make_pack(g_dir);
    g_rows_scene = many_rows_scene();

    bench_report::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(g_dir);

    auto seconds = [&](const std::string& name) {
        auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? -1.0 : it->second;
    };
    auto ratio = [&](const std::string& a, const std::string& b) {
        double x = seconds(a), y = seconds(b);
        return x < 0 || y <= 0 ? -1.0 : x / y;
    };
    std::vector<Goal> goals;
    for (int k = 0; k < 5; ++k)
        goals.push_back({std::string("still frame of the ") + kScreens[k].name + " screen / software copy of its page alone",
                         ratio("BM_FrameOfTheScreen/" + std::to_string(k), "BM_CopyOfThePageAlone/" + std::to_string(k)),
                         1.5});
    const std::string turn = "BM_PageTurn/iterations:30/manual_time";
    const double decode = seconds("BM_DecodePage0");
    goals.push_back({"press on a cached lesson row to page 0 on screen (median) / decode of page 0",
                     g_press_median > 0 && decode > 0 ? g_press_median / decode : -1.0, 3});
    const double turn_ms = seconds(turn) < 0 ? -1.0 : seconds(turn) * 1e3;
    goals.push_back({"page turn with prefetch (ms)", turn_ms, 16.7});
    // A turn changes the whole page: it is set against a frame of the screen it shows, painted whole.
    goals.push_back({"page turn with prefetch / one whole frame of the lesson screen it shows",
                     seconds(turn) < 0 || g_turned_frame_ms <= 0 ? -1.0 : seconds(turn) * 1e3 / g_turned_frame_ms, 1.5});
    goals.push_back({"start-up to the first frame, 1,000 menu rows / the demo's rows (medians)",
                     g_start_median[0] > 0 && g_start_median[1] > 0 ? g_start_median[1] / g_start_median[0] : -1.0, 3});
    goals.push_back({"decodes per page reading 100 pages at 60 frames a page", g_decodes_per_page, 1.1});
    goals.push_back({"opening the list of 1,000 rows with their badges / without (medians)",
                     g_list_open[0] > 0 && g_list_open[1] > 0 ? g_list_open[1] / g_list_open[0] : -1.0, 1.2});
    const bool all = print_goals(goals);
    std::printf("%-84s %10.3f\n", "(no goal) page turn with prefetch / decode of page 0", ratio(turn, "BM_DecodePage0"));
    for (int k = 0; k < 5; ++k)
        std::printf("%-84s %10.3f\n",
                    (std::string("(no goal) whole frame of the ") + kScreens[k].name + " screen / copy of its page").c_str(),
                    ratio("BM_WholeFrameOfTheScreen/" + std::to_string(k), "BM_CopyOfThePageAlone/" + std::to_string(k)));
    return all ? 0 : 1;
}
