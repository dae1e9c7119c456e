// The orientation layouts of the lesson and quiz screens, the single-control animations and the
// first-run tutorials, in small study scenes driven as the scene's controls would drive them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "navigation/ContentSpacing.h"
#include "navigation/TutorialManager.h"
#include "navigation/UselessLandscape.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "screens/PhotoManager.h"
#include "screens/QuizManager.h"
#include "support/ImageFixtures.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::AnimationController;
using platform::VerticalLayoutGroup;

namespace {

// Keeps log order and drops other lines, so a test that compares the result with a whole vector
// checks the number and order of the warnings as well as their text.
std::vector<std::string> warnings(TestRuntime& t) {
    std::vector<std::string> w;
    // rfind with start position 0 can only match at the very front, so "W: " further along a line
    // does not count.
    for (const auto& line : t.log_lines())
        if (line.rfind("W: ", 0) == 0) w.push_back(line);
    return w;
}

// It returns void because ASSERT_EQ leaves by a plain return. A failure ends this helper and marks
// the test failed, but the calling test runs on, so later checks may fail for the same reason.
void play_ok(TestRuntime& t, const std::string& script) {
    Outcome r = t.play(script);
    ASSERT_EQ(r.code, 0) << script << r.err;
}

// `text` with every "@" replaced by `with`.
std::string filled(std::string text, const std::string& with) {
    // The search goes on behind the inserted text, so a `with` that itself held "@" would not be
    // replaced again and the loop ends. With "Lesson" put in at position 1, the next search starts
    // at 7.
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + with.size()))
        text.replace(at, 1, with);
    return text;
}

// One study screen: a scroll view 1000 wide whose content is the layout group holding the page,
// the screen component, and the pair UselessLandscape swaps (Tall shown, Wide hidden).
std::string screen(const std::string& side, const std::string& type) {
    // "@" stands for the side in names and absolute paths alike, so the two screens never point
    // into each other. The loaded top padding of 5 and the 33 pixels match no value that a layout
    // sets, which lets the tests tell an untouched side from a padded one.
    const char* text = R"({"name": "@", "children": [
    {"name": "Scroll", "rect": {"size_delta": [1000.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/@/Scroll/Content", "viewport": "/@/Scroll"}],
     "children": [{"name": "Content", "rect": {"size_delta": [1000.0, 4000.0]},
                   "components": [{"type": "VerticalLayoutGroup", "padding_top": 5.0}],
                   "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView", "image": "page"}]}]}]},
    {"name": "Screen", "components": [{"type": "TYPE", "Image": "/@/Scroll/Content/Page",
      "ScrollView": "/@/Scroll", "Content": "/@/Scroll/Content", "pixels": 33}]},
    {"name": "Tall", "rect": {}}, {"name": "Wide", "rect": {}, "active": false}]})";
    std::string out = filled(text, side);
    // TYPE is replaced once and case matters, so the "type" keys stay as they are. The 4 is the
    // length of that placeholder.
    return out.replace(out.find("TYPE"), 4, type);
}

// The object "Screens" carries the components that act on both sides, next to the controller they
// play on. Since "rest" is the state seen when nothing was played, a test can expect it to prove
// that no animation ran.
std::string study_scene() {
    return R"({"objects": [)" + screen("Lesson", "PhotoManager") + ",\n" + screen("Quiz", "QuizManager") + R"(,
  {"name": "Screens", "components": [
    {"type": "AnimationController", "states": [{"name": "rest"}, {"name": "portrait", "length": 1.0},
                                               {"name": "portrait-quiz", "length": 1.0}]},
    {"type": "OrientationManager"},
    {"type": "ContentSpacing", "photo_content": "/Lesson/Scroll/Content", "quiz_content": "/Quiz/Scroll/Content"},
    {"type": "UselessLandscape", "go1": "/Lesson/Tall", "go1a": "/Lesson/Wide", "go2": "/Quiz/Tall",
     "go2a": "/Quiz/Wide", "animator": "/Screens"}]}
]})";
}

// The braced values in the case tables rely on this field order: left, right, top, bottom.
struct Padding {
    float left, right, top, bottom;
    // The comparison is exact, which holds here because the paddings are small whole numbers that
    // a float stores without rounding.
    bool operator==(const Padding&) const = default;
};

// gtest finds this by argument-dependent lookup and prints the four numbers when an expectation
// fails, where it would otherwise print raw bytes.
std::ostream& operator<<(std::ostream& os, const Padding& p) {
    return os << "{" << p.left << ", " << p.right << ", " << p.top << ", " << p.bottom << "}";
}

// One loaded scene with its own runtime. The tests build a new one for each case, because
// paddings, swaps and margins stay changed after an operation.
struct Study {
    TestRuntime t;
    Study() {
        // The image file is in place before the scene that names it loads. Its size of 500 by 750
        // gives the ratio of 1.5 that the fitting test multiplies widths by.
        write_file(t.builtins / "page.png", png_header_only(500, 750));
        t.load(study_scene());
        // The page on show is the one its view holds, as after the screen's own SetImage.
        lesson()->currentSprite = page("Lesson").image;
        quiz()->currentSprite = page("Quiz").image;
    }
    PhotoManager* lesson() { return t.at("/Lesson/Screen").get<PhotoManager>(); }
    QuizManager* quiz() { return t.at("/Quiz/Screen").get<QuizManager>(); }
    platform::ImageView& page(const std::string& side) {
        return *t.at("/" + side + "/Scroll/Content/Page").get<platform::ImageView>();
    }
    // Returns a copy of the four values at this moment, so a later operation does not change a
    // result already taken.
    Padding padding(const std::string& side) {
        auto* g = t.at("/" + side + "/Scroll/Content").get<VerticalLayoutGroup>();
        return {g->padding_left, g->padding_right, g->padding_top, g->padding_bottom};
    }
    // Calls each "Type.op" on the screens' object, one after another.
    void call(const std::vector<std::string>& ops) {
        // All the operations go into one script and so run in order on the same scene, which lets
        // a turn made first decide what the next operation does.
        std::string script;
        for (const auto& op : ops) script += "call /Screens " + op + "\n";
        play_ok(t, script);
    }
    std::string played() { return t.at("/Screens").get<AnimationController>()->current_state(); }
    // Tall and Wide of one side, shown or not.
    std::array<bool, 2> pair(const std::string& side) {
        return {t.at("/" + side + "/Tall").active_self(), t.at("/" + side + "/Wide").active_self()};
    }
};

// As the scene loads: Tall shown, Wide hidden. The order matches what Study::pair returns.
constexpr std::array<bool, 2> kUntouched{true, false};
constexpr std::array<bool, 2> kSwapped{false, true};

}  // namespace

// Turned sideways, Play and PlayQuiz only play a state. Upright, they only swap the pair of their
// own side. Each case checks both sides and the state, so an effect in the wrong place fails too.
TEST(UselessLandscape, SidewaysPlaysTheSidesStateAndUprightSwapsItsPairOnly) {
    struct Case {
        std::vector<std::string> ops;
        const char* played;
        std::array<bool, 2> lesson, quiz;
    };
    // The state names do not follow the orientation: "portrait" is what Play starts after a turn
    // to landscape, and "portrait-quiz" is the same for PlayQuiz.
    const Case cases[] = {
        {{"OrientationManager.Portrait", "UselessLandscape.Play"}, "rest", kSwapped, kUntouched},
        {{"OrientationManager.Landscape", "UselessLandscape.Play"}, "portrait", kUntouched, kUntouched},
        {{"OrientationManager.Portrait", "UselessLandscape.PlayQuiz"}, "rest", kUntouched, kSwapped},
        {{"OrientationManager.Landscape", "UselessLandscape.PlayQuiz"}, "portrait-quiz", kUntouched, kUntouched},
        // The latest turn decides.
        {{"OrientationManager.Landscape", "OrientationManager.Portrait", "UselessLandscape.Play"},
         "rest",
         kSwapped,
         kUntouched},
        {{"OrientationManager.Portrait", "OrientationManager.Landscape", "UselessLandscape.PlayQuiz"},
         "portrait-quiz",
         kUntouched,
         kUntouched},
        // The plain swaps ask nothing of the orientation.
        {{"OrientationManager.Landscape", "UselessLandscape.photo"}, "rest", kSwapped, kUntouched},
        {{"OrientationManager.Landscape", "UselessLandscape.quiz"}, "rest", kUntouched, kSwapped},
    };
    for (const Case& c : cases) {
        // The index size minus 2 needs at least two operations in each case. With a single one it
        // would wrap around and read outside the vector.
        SCOPED_TRACE(c.ops.back() + " after " + c.ops[c.ops.size() - 2]);
        Study s;
        s.call(c.ops);
        EXPECT_EQ(s.played(), c.played);
        EXPECT_EQ(s.pair("Lesson"), c.lesson);
        EXPECT_EQ(s.pair("Quiz"), c.quiz);
        EXPECT_TRUE(warnings(s.t).empty());
    }
}

// Running a layout twice must give the same result as once, which shows that it sets values and
// does not add to them. Adding quiz_portrait's 40 to the loaded top of 5 would give 45, then 85.
TEST(ContentSpacing, EachLayoutPadsItsGroupAndSetsItsScreensMarginTwiceAsOnce) {
    struct Case {
        const char* op;
        const char* side;  // the side the layout belongs to; the other stays as loaded
        Padding padding;
        int pixels;
    };
    // The portrait layouts differ between the sides only in the top padding, 60 against 40, while
    // the landscape ones are equal. In landscape the right padding and the screen's margin are
    // both 80.
    const Case cases[] = {
        {"photo_portrait", "Lesson", {0, 0, 60, 40}, 10},
        {"photo_landscape", "Lesson", {0, 80, 60, 80}, 80},
        {"quiz_portrait", "Quiz", {0, 0, 40, 40}, 10},
        {"quiz_landscape", "Quiz", {0, 80, 60, 80}, 80},
    };
    // Only the top padding is given in the scene, so the other three are expected to be 0.
    const Padding loaded{0, 0, 5, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // The conversion to std::string makes this compare the characters, where two const char*
        // would compare addresses.
        const bool lesson = std::string(c.side) == "Lesson";
        for (int times : {1, 2}) {
            Study s;
            // The count form of the vector constructor: with times at 2 the same operation stands
            // twice in one script.
            s.call(std::vector<std::string>(times, std::string("ContentSpacing.") + c.op));
            EXPECT_EQ(s.padding(c.side), c.padding) << times;
            EXPECT_EQ(s.padding(lesson ? "Quiz" : "Lesson"), loaded) << times;
            EXPECT_EQ(s.lesson()->pixels, lesson ? c.pixels : 33) << times;
            EXPECT_EQ(s.quiz()->pixels, lesson ? 33 : c.pixels) << times;
            EXPECT_TRUE(warnings(s.t).empty());
        }
    }
}

// A layout only stores the margin, and the fitting then uses it: 1000 - 10 = 990 upright and 1000
// - 80 = 920 sideways. The right padding of 80 is not taken off a second time. When the fitting
// runs before the layout, the loaded 33 still applies and gives 967.
TEST(ContentSpacing, TheNextFittingTakesTheOrientationsMarginOffTheScrollViewWidth) {
    struct Case {
        std::vector<std::string> ops;
        const char* side;
        float width;  // of the scroll view, 1000, less the margin
    };
    const Case cases[] = {
        {{"OrientationManager.Portrait", "ContentSpacing.photo_portrait", "OrientationManager.ImageSize"},
         "Lesson",
         990},
        {{"OrientationManager.Landscape", "ContentSpacing.photo_landscape", "OrientationManager.ImageSize"},
         "Lesson",
         920},
        {{"OrientationManager.Portrait", "ContentSpacing.quiz_portrait", "OrientationManager.ImageSizeQuiz"},
         "Quiz",
         990},
        {{"OrientationManager.Landscape", "ContentSpacing.quiz_landscape", "OrientationManager.ImageSizeQuiz"},
         "Quiz",
         920},
        // Turned and back: the last layout's margin holds.
        {{"ContentSpacing.photo_landscape", "OrientationManager.ImageSize", "ContentSpacing.photo_portrait",
          "OrientationManager.ImageSize"},
         "Lesson",
         990},
        // A layout alone changes nothing on show: the screen's margin waits for its next fitting.
        {{"OrientationManager.ImageSize", "ContentSpacing.photo_landscape"}, "Lesson", 967},
        {{"OrientationManager.ImageSizeQuiz", "ContentSpacing.quiz_landscape"}, "Quiz", 967},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops[1]);
        Study s;
        s.call(c.ops);
        const auto* rect = s.t.at(std::string("/") + c.side + "/Scroll/Content/Page").rect();
        // The height follows from the page's ratio, so 920 wide becomes 1380 high and 967 becomes
        // 1450.5. These products are exact in float, so plain equality works.
        EXPECT_EQ(rect->size(), (platform::Vec2{c.width, c.width * 1.5f}));
        EXPECT_TRUE(warnings(s.t).empty());
    }
}

// Steps done before the missing piece is met stay done and later ones do not run. The expected
// pairs and paddings therefore record how far each operation got, and so fix the order of its
// steps.
TEST(LayoutComponents, AMissingReferenceOrScreenIsLoggedAndStopsTheOperationAtThatStep) {
    using Break = void (*)(Study&);
    // `unset` is a plain function pointer, so the lambdas in the table cannot capture anything and
    // reach the scene through their Study argument.
    struct Case {
        std::vector<std::string> ops;
        Break unset;
        const char* warning;
        std::array<bool, 2> lesson, quiz;  // the pairs afterwards
        Padding lesson_padding, quiz_padding;
    };
    // `sideways` serves for both sides, since photo_landscape and quiz_landscape apply the same
    // padding.
    const Padding loaded{0, 0, 5, 0}, sideways{0, 80, 60, 80};
    // The Play case makes no turn first, so it also relies on a fresh scene counting as upright.
    // Otherwise it would go to the controller and never reach go1.
    const Case cases[] = {
        {{"ContentSpacing.photo_portrait"},
         [](Study& s) { s.t.at("/Screens").get<ContentSpacing>()->photo_content = nullptr; },
         "W: ContentSpacing.photo_portrait: photo_content is not set",
         kUntouched,
         kUntouched,
         loaded,
         loaded},
        // The padding comes first and stays applied when the screen is missing.
        {{"ContentSpacing.photo_landscape"},
         [](Study& s) { s.t.at("/Lesson/Screen").destroy(); },
         "W: Scene lookup found no PhotoManager",
         kUntouched,
         kUntouched,
         sideways,
         loaded},
        {{"ContentSpacing.quiz_landscape"},
         [](Study& s) { s.t.at("/Quiz/Screen").destroy(); },
         "W: Scene lookup found no QuizManager",
         kUntouched,
         kUntouched,
         loaded,
         sideways},
        {{"UselessLandscape.photo"},
         [](Study& s) { s.t.at("/Screens").get<UselessLandscape>()->go1 = nullptr; },
         "W: UselessLandscape.photo: go1 is not set",
         kUntouched,
         kUntouched,
         loaded,
         loaded},
        // go1 is hidden before go1a is found missing, and stays hidden.
        {{"UselessLandscape.Play"},
         [](Study& s) { s.t.at("/Screens").get<UselessLandscape>()->go1a = nullptr; },
         "W: UselessLandscape.Play: go1a is not set",
         {false, false},
         kUntouched,
         loaded,
         loaded},
        // Sideways without a controller: nothing is swapped in its place.
        {{"OrientationManager.Landscape", "UselessLandscape.PlayQuiz"},
         [](Study& s) { s.t.at("/Screens").get<UselessLandscape>()->animator = nullptr; },
         "W: UselessLandscape.PlayQuiz: animator is not set",
         kUntouched,
         kUntouched,
         loaded,
         loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops.back());
        Study s;
        // The reference is cleared after loading, which has filled it from the scene, and before
        // the operations that need it.
        c.unset(s);
        s.call(c.ops);
        // Comparing the whole list means exactly one warning: an operation that logged and then
        // carried on to a second missing piece would fail here.
        EXPECT_EQ(warnings(s.t), std::vector<std::string>{c.warning});
        EXPECT_EQ(s.pair("Lesson"), c.lesson);
        EXPECT_EQ(s.pair("Quiz"), c.quiz);
        EXPECT_EQ(s.padding("Lesson"), c.lesson_padding);
        EXPECT_EQ(s.padding("Quiz"), c.quiz_padding);
        // Both margins keep the loaded 33 in every case, as the layouts stop before they set one
        // and the swaps do not deal with margins.
        EXPECT_EQ(s.lesson()->pixels, 33);
        EXPECT_EQ(s.quiz()->pixels, 33);
        EXPECT_EQ(s.played(), "rest");
    }
}

namespace {

// A control that opens and closes on its press and also plays named states, a hidden panel that
// EmptyUseless shows, and the three components with nothing set.
const char* kControlsScene = R"({"objects": [
  {"name": "Toggle", "rect": {}, "components": [
    {"type": "AnimationController", "states": [{"name": "rest"}, {"name": "openButton", "length": 0.25},
                                               {"name": "closeButton", "length": 0.25}, {"name": "menu-left", "length": 0.5}]},
    {"type": "PlayAnimation", "anime": "/Toggle"},
    {"type": "PlaySimpleAnimation", "anime": "/Toggle"},
    {"type": "Control", "bindings": [{"target": "/Toggle", "type": "PlayAnimation", "op": "Play"}]}]},
  {"name": "Panel", "rect": {}, "active": false},
  {"name": "Shower", "components": [{"type": "EmptyUseless", "empty": "/Panel"}]},
  {"name": "Bare", "components": [{"type": "PlayAnimation"}, {"type": "PlaySimpleAnimation"}, {"type": "EmptyUseless"}]}
]})";

// PlayAnimation and PlaySimpleAnimation on this object both drive its one controller, so this
// reads the latest state whichever of them played it.
std::string toggle_state(TestRuntime& t) { return t.at("/Toggle").get<AnimationController>()->current_state(); }

}  // namespace

TEST(PlayAnimation, PressesAlternateStartingWithTheOpeningAtEveryLoad) {
    TestRuntime t;
    t.load(kControlsScene);
    const char* expected[] = {"openButton", "closeButton", "openButton", "closeButton"};
    for (const char* state : expected) {
        // The press goes through the Control's binding to PlayAnimation.Play, so the binding is
        // tested along with the alternation.
        play_ok(t, "press /Toggle\n");
        EXPECT_EQ(toggle_state(t), state);
    }
    // Four presses end on closed, so this fifth one leaves the flag open before the dump and the
    // reload. If the flag outlived the reload, the next press would play "closeButton".
    play_ok(t, "press /Toggle\n");
    Outcome dump = t.play("dump /Toggle PlayAnimation\n");
    EXPECT_NE(dump.out.find("\"isOpened\":true"), std::string::npos) << dump.out;

    // Whatever the last press left, a loaded scene opens first.
    t.load(kControlsScene);
    play_ok(t, "press /Toggle\n");
    EXPECT_EQ(toggle_state(t), "openButton");
    EXPECT_TRUE(warnings(t).empty());
}

TEST(PlaySimpleAnimationAndEmptyUseless, PlayTheNamedStateAndOnlyEverShowTheObject) {
    TestRuntime t;
    t.load(kControlsScene);
    // The word after the operation is passed to it as the name of the state to play.
    play_ok(t, "call /Toggle PlaySimpleAnimation.Play menu-left\n");
    EXPECT_EQ(toggle_state(t), "menu-left");

    // The panel is loaded hidden, so the first Activent has to show it. The two calls after that
    // find it shown and must not hide it.
    for (const char* op : {"Activent", "Active", "Activent"}) {
        play_ok(t, std::string("call /Shower EmptyUseless.") + op + "\n");
        EXPECT_TRUE(t.at("/Panel").active_self()) << op;
    }
    EXPECT_TRUE(warnings(t).empty());
}

TEST(PlayAnimation, WithoutTheirReferenceTheSingleControlOperationsLogAndDoNothing) {
    TestRuntime t;
    t.load(kControlsScene);
    // A missing reference is only logged and does not fail the script, so all four calls run and
    // leave their warnings in this order.
    play_ok(t,
            "call /Bare PlayAnimation.Play\ncall /Bare PlaySimpleAnimation.Play menu-left\n"
            "call /Bare EmptyUseless.Active\ncall /Bare EmptyUseless.Activent\n");
    EXPECT_EQ(warnings(t),
              (std::vector<std::string>{
                  "W: PlayAnimation.Play: anime is not set", "W: PlaySimpleAnimation.Play: anime is not set",
                  "W: EmptyUseless.Active: empty is not set", "W: EmptyUseless.Activent: empty is not set"}));
    // A press that stopped does not count as an opening.
    Outcome dump = t.play("dump /Bare PlayAnimation\n");
    EXPECT_NE(dump.out.find("\"isOpened\":false"), std::string::npos) << dump.out;
    EXPECT_FALSE(t.at("/Panel").active_self());
}

namespace {

// Three overlays, each with its dismiss control, and the manager that knows them.
std::string tutorial_scene(bool dev) {
    // Each dismiss control sits inside the overlay that it removes, and calls the operation with
    // the same number on the manager.
    const char* overlay = R"({"name": "Tut@", "rect": {}, "children": [{"name": "Kuptova", "rect": {}, "components": [
      {"type": "Control", "bindings": [{"target": "/Tutorials", "type": "TutorialManager", "op": "tut@"}]}]}]})";
    // The paths have fixed numbers here, so the only "@" is the value of dev. It is filled without
    // quotes and so becomes a JSON boolean.
    const char* manager = R"({"name": "Tutorials", "components": [{"type": "TutorialManager",
      "Tutorial1": "/Tut1", "Tutorial2": "/Tut2", "Tutorial3": "/Tut3", "dev": @}]})";
    return R"({"objects": [)" + filled(overlay, "1") + ", " + filled(overlay, "2") + ", " + filled(overlay, "3") +
           ", " + filled(manager, dev ? "true" : "false") + "]}";
}

using Shown = std::array<bool, 3>;

// One start of the app on the data folder: the scene loads and runs a frame, the overlays still
// there are noted, then the dismiss controls in `presses` (1 to 3) are pressed.
struct AppStart {
    bool dev;
    std::vector<int> presses;
    Shown at_start;
    Shown at_end;
};

Shown overlays(TestRuntime& t) {
    Shown s{};
    // Notes whether each overlay still exists in the scene, not whether it is shown, because a
    // dismissal removes the object. The paths count from 1 and the array from 0.
    for (int k = 0; k < 3; ++k)
        s[static_cast<std::size_t>(k)] = t.runtime.scene().at("/Tut" + std::to_string(k + 1)) != nullptr;
    return s;
}

// A key that was never written is expected to read as 0, so a 0 in the tables covers both no key
// and a cleared one.
std::array<int, 3> stored(TestRuntime& t) {
    const platform::SettingsStore& settings = *t.runtime.services().settings;
    return {settings.get("Tutorial1"), settings.get("Tutorial2"), settings.get("Tutorial3")};
}

}  // namespace

// Every run gets a new runtime on the same data folder, which stands for a restart. Only the
// stored keys can carry a dismissal from one run to the next.
TEST(TutorialManager, DismissalsOutliveARestartOnlyWhenTheKeyHoldsOne) {
    struct Case {
        const char* name;
        std::array<int, 3> before;  // stored before the first run; 0 stands for no key
        std::vector<AppStart> runs;
        std::array<int, 3> after;
    };
    const Shown all{true, true, true};
    // With {2, -1, 1} stored, only overlay 3 goes, and the odd values stay as they were. With dev
    // on, a start clears the keys first: from {1, 1, 1} all three show, pressing 2 stores {0, 1,
    // 0}, and the next start without dev removes just overlay 2.
    const Case cases[] = {
        {"first run keeps all three", {0, 0, 0}, {{false, {}, all, all}, {false, {}, all, all}}, {0, 0, 0}},
        {"tut2 then a restart leaves 1 and 3",
         {0, 0, 0},
         {{false, {2}, all, {true, false, true}}, {false, {}, {true, false, true}, {true, false, true}}},
         {0, 1, 0}},
        {"only the value 1 removes", {2, -1, 1}, {{false, {}, {true, true, false}, {true, true, false}}}, {2, -1, 1}},
        {"dismissed in turn",
         {0, 0, 0},
         {{false, {3, 1}, all, {false, true, false}},
          {false, {2}, {false, true, false}, {false, false, false}},
          {false, {}, {false, false, false}, {false, false, false}}},
         {1, 1, 1}},
        {"dev shows all again at every start",
         {1, 2, 1},
         {{true, {1}, all, {false, true, true}}, {true, {}, all, all}, {false, {}, all, all}},
         {0, 0, 0}},
        {"dev off again keeps what was dismissed since",
         {1, 1, 1},
         {{true, {2}, all, {true, false, true}}, {false, {}, {true, false, true}, {true, false, true}}},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The data folder outlives every run on it.
        TempFolders shared{make_temp_dir("builtins"), make_temp_dir("data")};
        // The lambda holds `shared` by reference, so the folders are declared before it and
        // outlive each runtime made with it.
        auto on_shared = [&](engine::RuntimeOptions& o) { o.data_dir = shared.data.string(); };
        {
            // The inner block closes this runtime before the first run opens the same folder.
            // Zeros are skipped so that those keys are really absent, not stored as 0.
            TestRuntime setup(on_shared);
            for (int k = 0; k < 3; ++k)
                if (c.before[static_cast<std::size_t>(k)] != 0)
                    setup.runtime.services().settings->set("Tutorial" + std::to_string(k + 1),
                                                           c.before[static_cast<std::size_t>(k)]);
        }
        std::array<int, 3> last{};
        for (std::size_t r = 0; r < c.runs.size(); ++r) {
            SCOPED_TRACE("run " + std::to_string(r + 1));
            const AppStart& run = c.runs[r];
            TestRuntime t(on_shared);
            t.load(tutorial_scene(run.dev));
            // The manager's start-up step runs in this frame, not during the load, so the overlays
            // are looked at only afterwards.
            play_ok(t, "frames 1\n");
            EXPECT_EQ(overlays(t), run.at_start);
            std::string script;
            // The order in `presses` is the order of pressing, and each number must name an
            // overlay that is still there, since the control goes away with it.
            for (int k : run.presses) script += "press /Tut" + std::to_string(k) + "/Kuptova\n";
            play_ok(t, script + "frames 1\n");
            EXPECT_EQ(overlays(t), run.at_end);
            EXPECT_TRUE(warnings(t).empty());
            // Read while the runtime is alive and overwritten by each run, so the check after the
            // loop sees what the last one left.
            last = stored(t);
        }
        EXPECT_EQ(last, c.after);
    }
}

// Two starts on one folder: the first dismisses overlays 2 and 3 while the reference to 2 is
// missing, and the second shows what the stored keys then do at start-up.
TEST(TutorialManager, AMissingOverlayIsLoggedWhenItIsToBeRemovedAndTheRestWaits) {
    TempFolders shared{make_temp_dir("builtins"), make_temp_dir("data")};
    auto on_shared = [&](engine::RuntimeOptions& o) { o.data_dir = shared.data.string(); };
    {
        TestRuntime t(on_shared);
        t.load(tutorial_scene(false));
        // The key is kept before the overlay is found missing.
        t.runtime.scene().at("/Tutorials")->get<TutorialManager>()->Tutorial2 = nullptr;
        // The failed tut2 does not hold back the press on overlay 3. The closing frame lets the
        // removal take effect before the scene is checked.
        play_ok(t, "call /Tutorials TutorialManager.tut2\npress /Tut3/Kuptova\nframes 1\n");
        EXPECT_EQ(warnings(t), std::vector<std::string>{"W: TutorialManager.tut2: Tutorial2 is not set"});
        EXPECT_EQ(stored(t), (std::array<int, 3>{0, 1, 1}));
        // Only the manager's reference to overlay 2 was cleared, so the object itself is still in
        // the scene although its key now says dismissed.
        EXPECT_EQ(overlays(t), (Shown{true, true, false}));
        // Once removed, the overlay reads as not set: a second dismissal cannot reach it.
        play_ok(t, "call /Tutorials TutorialManager.tut3\n");
        // Only the last line is compared, because the warning from tut2 is still in the same log.
        EXPECT_EQ(warnings(t).back(), "W: TutorialManager.tut3: Tutorial3 is not set");
    }
    TestRuntime t(on_shared);
    std::string scene = tutorial_scene(false);
    t.load(scene);
    // The new load has filled the reference again, so it is cleared once more. This has to come
    // before the first frame, in which the start-up step reads it.
    t.runtime.scene().at("/Tutorials")->get<TutorialManager>()->Tutorial2 = nullptr;
    play_ok(t, "frames 1\n");
    // The start-up step stops at overlay 2: overlay 3, dismissed too, is left in the scene.
    EXPECT_EQ(warnings(t), std::vector<std::string>{"W: TutorialManager.start: Tutorial2 is not set"});
    // Overlay 1 stays because it has no key, and overlay 2 because it cannot be reached. With the
    // reference in place, the same keys {0, 1, 1} would leave only overlay 1.
    EXPECT_EQ(overlays(t), (Shown{true, true, true}));
}
