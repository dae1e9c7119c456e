/*
 * Builds the running world that the menu entry tests act on, from a JSON scene, a loopback server
 * and real pack files. The row helpers return JSON text that scene_json pastes into the lesson and
 * quiz lists, and the EntryWorld constructor serves the settings, starts the runtime on them,
 * writes the built-in images and then loads that scene. The pack helpers turn entries into the
 * bytes of a pack, which a test can serve or compare with a saved file. A test then presses an
 * entry, runs frames and reads the outcome from the scene, the folders and the log. The runtime
 * has to end before its package folder is removed.
 */
#include "packs/EntryWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/SceneObject.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// A whole JSON object, pasted as the value of a "rect" key; with anchors on opposite corners and
// no size delta the rect takes its parent's size.
const char* kFullRect = R"({"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]})";

// The lesson rows sit in the menu tree the importer reads: the row's ancestor 4 ("B") names
// the group; ancestor 5 ("Lessons") has the header with the title image and title first.
// Four answer buttons, each an image view with its label on a child.
std::string answer_buttons() {
    std::string out;
    const char* letters[] = {"A", "B", "C", "D"};
    // The comma goes before every button but the first, so the result fits between array brackets
    // with no trailing comma. The index becomes the operation's argument: "A" calls Answer with 0
    // and "D" with 3.
    for (int k = 0; k < 4; ++k)
        out += std::string(k ? ", " : "") + R"({"name": ")" + letters[k] + R"(", "rect": {}, "components": [{"type": "ImageView"},
           {"type": "Control", "bindings": [{"target": "/App/QuizScreen", "type": "QuizManager", "op": "Answer", "arg": )" +
               std::to_string(k) + R"(}]}], "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": ")" +
               letters[k] + R"("}]}]})";
    return out;
}

// Both row arguments are pasted unchanged between array brackets, so they must be comma-separated
// JSON objects, or empty for an empty list. Components refer to objects by absolute path, so
// renaming or moving an object here means changing each path that names it, in the tests too.
// Several starting values are there to be checked: the lesson and quiz screens start inactive so
// that opening one shows, the lesson viewer starts with math 77 and missingPoints [9], and
// "LoadingImg" starts at a fill of 0.5.
std::string scene_json(const std::string& rows, const std::string& quiz_rows) {
    // A std::string copy, because two plain literals cannot be joined with + and the pieces around
    // each rect are literals.
    const std::string full = kFullRect;
    return R"({"objects": [
  {"name": "App", "rect": )" + full + R"(, "components": [
     {"type": "OrientationManager"},
     {"type": "AnimationHandler", "anime": "/App/Nav"},
     {"type": "Switcher", "anime": "/App/Nav"}],
   "children": [
    {"name": "Nav", "components": [{"type": "AnimationController",
       "states": [{"name": "idle", "length": 0.1, "loop": false, "tracks": [], "events": []},
                  {"name": "testet-foto", "length": 0.1}, {"name": "ushtro-kuizi", "length": 0.1}]}]},
    {"name": "Menu", "rect": )" + full + R"(, "components": [
       {"type": "VerticalLayoutGroup", "spacing": 10.0},
       {"type": "ButtonAnimationHandler", "Anime": ["/App/Menu/Panel"]}],
     "children": [
      {"name": "Panel", "rect": {"size_delta": [100.0, 100.0]}, "components": [{"type": "AnimationController",
         "states": [{"name": "closeButton", "length": 0.1, "loop": false, "tracks": [], "events": []},
                    {"name": "openButton", "length": 0.1, "loop": false, "tracks": [], "events": []}]}]}]},
    {"name": "Lessons", "rect": )" + full + R"(, "children": [
      {"name": "Header", "children": [
        {"name": "Image", "rect": {"size_delta": [200.0, 100.0]}, "components": [{"type": "ImageView", "image": "title"}]},
        {"name": "Title", "components": [{"type": "TextLabel", "text": "Funksionet"}]}]},
      {"name": "B", "children": [
        {"name": "Box", "children": [
          {"name": "Scroll", "children": [
            {"name": "List", "children": [)" + rows + R"(]}]}]}]}]},
    {"name": "LessonScreen", "active": false, "rect": )" + full + R"(, "components": [
       {"type": "PhotoManager", "Image": "/App/LessonScreen/Scroll/Content/Page",
        "ScrollView": "/App/LessonScreen/Scroll", "Content": "/App/LessonScreen/Scroll/Content",
        "HelpButton": "/App/LessonScreen/HelpBox/Help", "HelpSprite": ["help0", "help1"],
        "FillBar": "/App/LessonScreen/Bar", "BarText": "/App/LessonScreen/Counter",
        "GroupText": "/App/LessonScreen/Group", "TitleText": "/App/LessonScreen/Title",
        "TitleImage": "/App/LessonScreen/TitleImage", "math": 77, "missingPoints": [9]}],
     "children": [
      {"name": "Scroll", "rect": )" + full + R"(, "children": [
        {"name": "Content", "rect": {"size_delta": [1080.0, 1920.0]}, "children": [
          {"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]}]},
      {"name": "HelpBox", "children": [{"name": "Help", "rect": {}, "components": [{"type": "ImageView"}]}]},
      {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider"}]},
      {"name": "Counter", "components": [{"type": "TextLabel"}]},
      {"name": "Group", "components": [{"type": "TextLabel"}]},
      {"name": "Title", "components": [{"type": "TextLabel"}]},
      {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Quizzes", "rect": )" + full + R"(, "components": [
       {"type": "UselessManager", "go1": "/App/Quizzes", "go2": "/App/QuizScreen"}],
     "children": [{"name": "List", "children": [)" + quiz_rows + R"(]}]},
    {"name": "QuizScreen", "active": false, "rect": )" + full + R"(, "components": [
       {"type": "QuizManager", "ScrollView": "/App/QuizScreen/Scroll", "Content": "/App/QuizScreen/Scroll/Content",
        "Image": "/App/QuizScreen/Scroll/Content/Page", "FillBar": "/App/QuizScreen/Bar", "BarText": "/App/QuizScreen/Score",
        "Buttons": ["/App/QuizScreen/Buttons/A", "/App/QuizScreen/Buttons/B", "/App/QuizScreen/Buttons/C", "/App/QuizScreen/Buttons/D"],
        "ButtonObject": "/App/QuizScreen/Buttons",
        "ButtonColors": [[1.0, 1.0, 1.0, 1.0], [0.0, 1.0, 0.0, 1.0], [1.0, 0.0, 0.0, 1.0]],
        "ButtonCover": "/App/QuizScreen/Cover", "Next": "/App/QuizScreen/Next",
        "TitleImage": "/App/QuizScreen/TitleImage", "TitleText": "/App/QuizScreen/Title",
        "NumberOfQuestions": "/App/QuizScreen/Counter"}],
     "children": [
      {"name": "Scroll", "rect": )" + full + R"(, "children": [
        {"name": "Content", "rect": {"size_delta": [1080.0, 1920.0]}, "children": [
          {"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]}]},
      {"name": "Buttons", "rect": {}, "children": [)" + answer_buttons() + R"(]},
      {"name": "Cover", "rect": {}, "active": false, "components": [{"type": "ImageView"}]},
      {"name": "Next", "rect": {}, "children": [{"name": "Go", "rect": {}}, {"name": "End", "rect": {}}]},
      {"name": "Bar", "rect": {}, "components": [{"type": "ProgressSlider"}]},
      {"name": "Score", "components": [{"type": "TextLabel"}]},
      {"name": "Counter", "components": [{"type": "TextLabel"}]},
      {"name": "Title", "components": [{"type": "TextLabel"}]},
      {"name": "TitleImage", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "PaperScreen", "rect": )" + full + R"(, "components": [
       {"type": "PhotoPytjet", "PytjaImage": "/App/PaperScreen/Holder/Page", "Content": "/App/PaperScreen/Scroll/Content",
        "target": "/App/PaperScreen/Target", "ScrollView": "/App/PaperScreen/Scroll", "help": "/App/PaperScreen/Help",
        "currentParent": "/App/PaperScreen/Holder", "ex": "/App/PaperScreen/Ex", "math": 41, "missingPoints": [50]}],
     "children": [
      {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]}, "components": [{"type": "ScrollView"}],
       "children": [{"name": "Content", "rect": {"size_delta": [1080.0, 1920.0]}}]},
      {"name": "Holder", "rect": {"size_delta": [1080.0, 1500.0]},
       "children": [{"name": "Page", "active": false, "rect": {}, "components": [{"type": "ImageView"}]}]},
      {"name": "Target", "rect": {"size_delta": [1080.0, 1400.0]}},
      {"name": "Help", "active": false, "rect": {}}, {"name": "Ex", "active": false, "rect": {}}]},
    {"name": "PracticeScreen", "rect": )" + full + R"(, "components": [
       {"type": "PhotoTest", "PytjaImage": "/App/PracticeScreen/Holder/Page", "Content": "/App/PracticeScreen/Scroll/Content",
        "target": "/App/PracticeScreen/Target", "ScrollView": "/App/PracticeScreen/Scroll",
        "currentParent": "/App/PracticeScreen/Holder", "nrQues": 5, "isShqip": true}],
     "children": [
      {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]}, "components": [{"type": "ScrollView"}],
       "children": [{"name": "Content", "rect": {"size_delta": [1080.0, 1920.0]}}]},
      {"name": "Holder", "rect": {"size_delta": [1080.0, 1500.0]},
       "children": [{"name": "Page", "active": false, "rect": {}, "components": [{"type": "ImageView"}]}]},
      {"name": "Target", "rect": {"size_delta": [1080.0, 1400.0]}}]},
    {"name": "Loading", "components": [{"type": "loadingless"}], "children": [
      {"name": "Overlay", "active": false, "components": [{"type": "DownloadOverlay",
         "Loading": "/App/Loading/Overlay/Card", "Downloading": "/App/Loading/Overlay/Download",
         "Track": "/App/Loading/Overlay/Download/Track", "Bar": "/App/Loading/Overlay/Download/Track/Bar",
         "Bytes": "/App/Loading/Overlay/Download/Bytes"}],
       "children": [
        {"name": "Card"},
        {"name": "Download", "active": false, "children": [
          {"name": "Track", "rect": {}, "children": [{"name": "Bar", "rect": {}, "components": [{"type": "ImageView", "fill": 0.0}]}]},
          {"name": "Bytes", "components": [{"type": "TextLabel"}]},
          {"name": "Cancel", "rect": {}, "components": [{"type": "Control", "bindings": [
             {"target": "/App/Loading/Overlay", "type": "DownloadOverlay", "op": "Cancel"}]}]}]}]}]},
    {"name": "Notice", "active": false, "components": [{"type": "Notice"}],
     "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]},
    {"name": "LoadingImg", "rect": {}, "components": [{"type": "ImageView", "fill": 0.5}]}]}
]})";
}

}  // namespace

// Keeps the order of `names` in the pack and puts the points file last. Nothing is sorted or
// checked here, so a test can hand in names out of order or a malformed points text.
std::vector<engine::PackEntry> lesson_pack(const std::vector<std::string>& names,
                                           const std::optional<std::string>& points) {
    std::vector<engine::PackEntry> entries;
    // The closing flag is true for page images and false for the points file; the page text test
    // in LessonImportTest.cpp picks out the pages by it.
    for (const auto& n : names) entries.push_back({n + ".png", png_image(40, 60, {250, 250, 250, 255}), true});
    if (points) entries.push_back({"pikat.txt", bytes_of(*points), false});
    return entries;
}

// Goes through a real file because the writer takes a path. The bytes are those of a pack on disk,
// which lets a test compare a saved download with them byte for byte.
std::string pack_bytes(const std::vector<engine::PackEntry>& entries) {
    fs::path dir = make_temp_dir("pack");
    write_pack_or_fail(dir / "p.zip", entries);
    std::string bytes = read_file(dir / "p.zip");
    // Only after the bytes are in memory; this overload throws if the folder cannot be removed.
    fs::remove_all(dir);
    return bytes;
}

std::string big_pack() {
    std::vector<engine::PackEntry> entries = lesson_pack({"001", "002"});
    // Noise hardly compresses, so the pack stays about this large however the writer stores the
    // entry.
    std::vector<unsigned char> noise(1'300'000);
    std::uint32_t x = 7;
    // A linear congruential generator whose unsigned arithmetic wraps at 32 bits by definition.
    // The top eight bits are taken because the low bits of such a generator repeat after a short
    // cycle. The start value is fixed, so each run gets the same bytes: the first x is 7 * 1664525
    // + 1013904223 = 1025555898, which gives the byte 61.
    for (auto& b : noise) b = static_cast<unsigned char>((x = x * 1664525u + 1013904223u) >> 24);
    entries.push_back({"extra.bin", noise, false});
    return pack_bytes(entries);
}

// The arguments are pasted without escaping, so a quote or backslash in `name` or `title` would
// break the scene's JSON.
std::string quiz_row(const std::string& name, const std::string& entry_json, const std::string& title) {
    return R"({"name": ")" + name + R"(", "components": [)" + entry_json + R"(], "children": [
        {"name": "Image", "rect": {}, "components": [{"type": "ImageView", "image": "title"}]},
        {"name": "Title", "components": [{"type": "TextLabel", "text": ")" + title + R"("}]}]})";
}

// The entry comes first in the component list. The package entry tests depend on that, as they
// fetch it with components().front() instead of by type.
std::string lesson_row(const std::string& name, const std::string& entry_json) {
    return R"({"name": ")" + name + R"(", "components": [)" + entry_json +
           R"(, {"type": "UselessManager", "go1": "/App/Lessons", "go2": "/App/LessonScreen"}]})";
}

// The package folder is nested one level inside its temporary folder, so the level above also
// belongs to this world. A test can put a pack there to see whether a climbing path reaches it,
// and the destructor clears both levels.
EntryWorld::EntryWorld(const std::string& rows, const std::optional<std::string>& base, const std::string& quiz_rows,
                       std::uint64_t seed, const std::optional<std::filesystem::path>& data)
    : packages(make_temp_dir("packages") / "packages") {
    fs::create_directories(packages);
    // One address serves both platform keys below, so the packs come from the same place whichever
    // key the runtime reads.
    const std::string url = base.value_or(base_url());
    // The route has to exist before the runtime starts, since the runtime is given this document's
    // address as its settings source.
    server.route("/settings.json", LoopbackServer::Reply::ok(R"({"urlAndroid": ")" + url + R"(", "urlIOS": ")" +
                                                            url + R"(", "adBool": true, "adInt": 4})"));
    // Built here and not in the initializer list, because the options need the server's address
    // and the finished package folder.
    t.emplace([&](engine::RuntimeOptions& o) {
        o.settings_url = server.url("/settings.json");
        o.package_dir = packages.string();
        o.seed = seed;
        if (data) o.data_dir = data->string();
    });
    // Without `data` the runtime has a data folder of its own, known only once it exists, so this
    // must follow the emplace.
    data_folder = data.value_or(t->data);
    // The scene names these three images as "title", "help0" and "help1", so the files are written
    // before it loads.
    write_file(t->builtins / "title.png", png_image(200, 100, {30, 90, 200, 255}));
    write_file(t->builtins / "help0.png", png_image(12, 12, {0, 0, 0, 255}));
    write_file(t->builtins / "help1.png", png_image(12, 12, {255, 0, 0, 255}));
    t->load(scene_json(rows, quiz_rows));
    // The same settle and idle pair as in `press`. Start-up work is over when the constructor
    // returns, so a test's first mark() lies after the start-up log lines.
    t->runtime.settle();
    t->runtime.idle(600);
}

EntryWorld::~EntryWorld() {
    // Members are destroyed only after this body, so without the reset the runtime would still be
    // alive while its package folder is removed.
    t.reset();
    std::error_code ec;
    // The parent is the temporary folder itself, so anything a test put beside "packages" goes
    // too. The error code overload is used because an exception leaving a destructor ends the
    // program.
    fs::remove_all(packages.parent_path(), ec);
}

std::vector<std::string> EntryWorld::since(std::size_t from) {
    auto lines = t->log_lines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

// The scene sets the spacing to 10.0 before anything closes.
float EntryWorld::menu_spacing() { return get<platform::VerticalLayoutGroup>("/App/Menu").spacing; }

// `done` is tested before each frame, so a condition that already holds costs no frame, and one
// met by the last frame still counts.
bool frames_until(EntryWorld& w, const std::function<bool()>& done) {
    using namespace std::chrono_literals;
    // The limit is real time, not a number of frames, because transfers from the loopback server
    // take real time; the steady clock ignores changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        w.t->runtime.frame();
        // Leaves the transfer time to move on between frames and keeps the loop from spinning; at
        // 2 ms or more a round, 20 seconds allow at most about 10,000 frames.
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

}  // namespace testing_support
