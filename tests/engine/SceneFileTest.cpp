// Scene files: what a bad file reports, and byte-identical round trips.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/SceneFile.h"
#include "platform/ui/Control.h"
#include "main/Components.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Feeds scene text to the loader and the JSON reader and checks what comes back: the path and
// reason of a fault, or the text the saver writes from the loaded tree. Comparing saved text with
// the input, or with the text saved after another reading, stands in for comparing scenes object
// by object. The refusal tests first load a small good scene, so that they can show it is still in
// place afterwards. The table of bad files serves two tests: one checks its messages, the other
// that the quick readings give way on the same texts. Limits come from the engine's constants, so
// the cases move with them.
struct BadCase {
    const char* what;
    const char* json;
    // Compared for equality, unlike the words; "$" is the root of the file and list positions
    // count from 0.
    const char* path;
    // Every one must occur somewhere in the reason, in any order, so the wording around them is
    // free to change.
    std::vector<const char*> words;
};

// The scene put in place before a load that must fail. The tests look for its object "/A"
// afterwards, so the name matters.
const char* kGood = R"({"objects": [{"name": "A", "components": [{"type": "Counter"}]}]})";

// Built on the first call and shared from then on. A row added here is also run by the test of the
// quick and general readings, which expects the outline reading to answer "not plain" to it.
const std::vector<BadCase>& bad_cases() {
    // Faults in the JSON itself have the path "$", since there is no tree yet to point into:
    // 5e55555 is past the range of a double and fails there. Faults in a well-formed file name the
    // exact value. In most binding rows the Control follows a Counter and so is components[1];
    // where the target lacks the component, the Control stands alone and is components[0].
    // 4294967296 is 2^32, one more than 32 bits can hold.
    static const std::vector<BadCase> cases = {
        {"syntax", R"({"objects": [)", "$", {"syntax error"}},
        {"number too large to hold", R"({"objects": [{"name": "A", "components": [{"type": "Counter", "count": 5e55555}]}]})", "$",
         {"syntax error", "number overflow"}},
        {"top level not a record", R"([1, 2])", "$", {"expected record", "found list"}},
        {"unknown top-level key", R"({"objects": [], "extra": 1})", "$.extra", {"unknown key", "extra"}},
        {"object without name", R"({"objects": [{"active": true}]})", "$.objects[0]", {"missing", "name"}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "$.objects[0].colour", {"unknown key", "colour"}},
        {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "$.objects[0].components[0].type", {"unknown component type", "Nope"}},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Counter", "cuont": 1}]}]})",
         "$.objects[0].components[0].cuont", {"unknown field", "cuont", "Counter"}},
        {"read-only field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "frame_count": 1}]}]})",
         "$.objects[0].components[0].frame_count", {"read-only"}},
        {"wrong type: text for integer", R"({"objects": [{"name": "A", "components": [{"type": "Counter", "count": "3"}]}]})",
         "$.objects[0].components[0].count", {"wrong value type", "integer", "text"}},
        {"wrong type: fraction for integer", R"({"objects": [{"name": "A", "components": [{"type": "Counter", "count": 1.5}]}]})",
         "$.objects[0].components[0].count", {"wrong value type", "integer"}},
        {"integer out of range", R"({"objects": [{"name": "A", "components": [{"type": "Counter", "count": 4294967296}]}]})",
         "$.objects[0].components[0].count", {"32-bit"}},
        {"wrong type in a nested child", R"({"objects": [{"name": "A", "children": [{"name": "B", "active": "yes"}]}]})",
         "$.objects[0].children[0].active", {"wrong value type", "flag"}},
        {"bad rect value", R"({"objects": [{"name": "A", "rect": {"pivot": [0.5]}}]})", "$.objects[0].rect.pivot", {"2 numbers"}},
        {"reference to no object", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "target": "/Nowhere"}]}]})",
         "$.objects[0].components[0].target", {"reference to no object", "/Nowhere"}},
        {"reference in a list", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "targets": ["/A", "/B"]}]}]})",
         "$.objects[0].components[0].targets[1]", {"reference to no object", "/B"}},
        {"reference to a missing component", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "counter": "/A"}]}]})",
         "$.objects[0].components[0].counter", {"reference to no component", "Counter"}},
        {"unknown record field", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "entries": [{"titel": "x"}]}]}]})",
         "$.objects[0].components[0].entries[0].titel", {"unknown field", "titel"}},
        {"unknown enum value", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "mood": "sleepy"}]}]})",
         "$.objects[0].components[0].mood", {"unknown value", "sleepy", "calm"}},
        {"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "colour": "#12345"}]}]})",
         "$.objects[0].components[0].colour", {"bad colour"}},
        {"image file missing", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "picture": "pages/none"}]}]})",
         "$.objects[0].components[0].picture", {"image file missing", "pages/none"}},
        {"image name leaving the folder", R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "picture": "../secret"}]}]})",
         "$.objects[0].components[0].picture", {"image file missing", "not a resource name"}},
        {"binding: unknown operation",
         R"({"objects": [{"name": "A", "components": [{"type": "Counter"}, {"type": "Control", "bindings": [{"target": "/A", "type": "Counter", "op": "Mul"}]}]}]})",
         "$.objects[0].components[1].bindings[0].op", {"unknown operation", "Mul"}},
        {"binding: target without the component",
         R"({"objects": [{"name": "A", "components": [{"type": "Control", "bindings": [{"target": "/A", "type": "Counter", "op": "Add", "arg": 1}]}]}]})",
         "$.objects[0].components[0].bindings[0].target", {"no component", "Counter"}},
        {"binding: argument of the wrong kind",
         R"({"objects": [{"name": "A", "components": [{"type": "Counter"}, {"type": "Control", "bindings": [{"target": "/A", "type": "Counter", "op": "Add", "arg": "two"}]}]}]})",
         "$.objects[0].components[1].bindings[0].arg", {"wrong argument type", "integer"}},
        {"binding: missing argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Counter"}, {"type": "Control", "bindings": [{"target": "/A", "type": "Counter", "op": "Add"}]}]}]})",
         "$.objects[0].components[1].bindings[0].arg", {"missing argument"}},
    };
    return cases;
}

}  // namespace

// For each row, loads the good scene, then the bad text over it, and requires a refusal with the
// right path and words and the good scene still there.
TEST(SceneFile, BadFilesNameThePathAndTheReasonAndLoadNothing) {
    for (const auto& c : bad_cases()) {
        // A new runtime for each row, so that no row depends on what an earlier one left behind.
        TestRuntime t;
        engine::SceneLoadError good_error;
        ASSERT_TRUE(t.runtime.load_scene_text(kGood, good_error)) << good_error.message();
        // The address is kept to tell the very same scene from one rebuilt with equal objects.
        platform::Scene* before = &t.runtime.scene();

        engine::SceneLoadError error;
        EXPECT_FALSE(t.runtime.load_scene_text(c.json, error)) << c.what;
        EXPECT_EQ(error.path, c.path) << c.what << ": " << error.message();
        for (const char* w : c.words)
            EXPECT_NE(error.reason.find(w), std::string::npos) << c.what << ": \"" << w << "\" not in " << error.reason;
        // Nothing of the bad file was loaded: the scene in place is untouched.
        EXPECT_EQ(&t.runtime.scene(), before) << c.what;
        // The address alone would not show that the scene had been emptied, so its object is
        // looked up as well.
        EXPECT_NE(t.runtime.scene().at("/A"), nullptr) << c.what;
    }
}

// The text must be written exactly as the saver writes it, down to indentation, key order and
// number form, because the last check compares the two byte for byte. A new kind of field belongs
// in this text in that form.
TEST(SceneFile, EveryKindOfFieldRoundTripsByteForByte) {
    TestRuntime t;
    // A picture is looked up during the load and a missing one refuses the scene, so the file has
    // to exist first. The size given here is the one the width and height checks expect.
    write_file(t.builtins / "pages" / "p1.png", png_header(1240, 1754));
    // The references point forward, to rows that come later in the file than the components naming
    // them. "Row[1]" is the second child called "Row", counting from 0, and the plain "Row" is the
    // first. Colours appear in both forms, hex text and a list of numbers: 0.1 of 255 is 25.5,
    // which two hex digits cannot hold. 2147483647 is the largest signed 32-bit integer.
    const std::string text = R"({
  "objects": [
    {
      "name": "App",
      "rect": {
        "anchor_min": [0.0, 0.0],
        "anchor_max": [1.0, 1.0],
        "size_delta": [0.0, 0.0]
      },
      "components": [
        {
          "type": "Counter",
          "count": -3,
          "scale": 0.1,
          "label": "Përgjigjja \"A\" — ç"
        },
        {
          "type": "Keeper",
          "text": "multi\nline",
          "number": 2147483647,
          "amount": 1e-07,
          "flag": true,
          "colour": "#1E5BC6",
          "point": [0.5, -2.25],
          "picture": "pages/p1",
          "target": "/App/Rows/Row[1]",
          "counter": "/App",
          "targets": ["/App/Rows/Row", "/App/Rows/Row[1]"],
          "numbers": [1, 2, 3],
          "entries": [
            {
              "title": "Matematikë",
              "year": 2019,
              "row": "/App/Rows/Row"
            }
          ],
          "mood": "busy"
        },
        {
          "type": "Control",
          "bindings": [
            {
              "target": "/App",
              "type": "Counter",
              "op": "Add",
              "arg": 2
            },
            {
              "target": "/App",
              "type": "Counter",
              "op": "Reset"
            }
          ]
        }
      ],
      "children": [
        {
          "name": "Rows",
          "active": false,
          "children": [
            {
              "name": "Row"
            },
            {
              "name": "Row",
              "components": [
                {
                  "type": "TextLabel",
                  "text": "Viti",
                  "colour": [0.1, 0.2, 0.3, 1.0],
                  "align": "center"
                }
              ]
            }
          ]
        }
      ]
    }
  ]
}
)";
    auto& scene = t.load(text);
    auto* h = t.at("/App").get<Keeper>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->picture.width(), 1240);
    EXPECT_EQ(h->picture.height(), 1754);
    // A built-in image is named by its file name; the file keeps its resource path.
    EXPECT_EQ(h->picture.name(), "p1");
    EXPECT_EQ(h->target, &t.at("/App/Rows/Row[1]"));
    // The reference "/App" names an object, but the field holds a component, so it resolves to the
    // Counter on that object, here the Keeper's own.
    EXPECT_EQ(h->counter, t.at("/App").get<Counter>());
    EXPECT_EQ(engine::save_scene(scene), text);
}

// Loads and saves scene files as they stand on disk. A file edited by hand must therefore be left
// in the saver's own layout, or this test fails on it.
TEST(SceneFile, EverySceneFileInTheRepoAndTheDemoSceneRoundTrip) {
    int seen = 0;
    // The demo scene is listed by name, as it need not lie under the folders searched below.
    std::vector<fs::path> files{PROVIM_DEMO_SCENE};
    for (const auto& dir : {"content", "tests/fixtures"}) {
        fs::path root = fs::path(PROVIM_SOURCE_DIR) / dir;
        // Iterating over a folder that does not exist would throw, so an absent one is passed
        // over.
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    for (const auto& path : files) {
        std::string text = read_file(path);
        // Other JSON files may lie in the same folders; without this filter they would be loaded
        // as scenes and fail.
        if (text.find("\"objects\"") == std::string::npos) continue;  // not a scene
        engine::RuntimeOptions o;
        o.builtins_dir = PROVIM_BUILTINS_DIR;
        engine::Runtime rt(o);
        // Both sets of components are registered before the load, because an unknown type is a
        // fault and the fixtures may use either set.
        register_all_components(rt.registry());
        register_test_components(rt.registry());
        engine::SceneLoadError error;
        // Loads through the runtime's services without putting the scene in place. The result is
        // declared after the runtime, so it is destroyed before it.
        auto scene = engine::load_scene(text, rt.services(), error);
        ASSERT_NE(scene, nullptr) << path << ": " << error.message();
        EXPECT_EQ(engine::save_scene(*scene), text) << path << " is not in saved form";
        ++seen;
    }
    // If the filter above skipped every file, the loop would check nothing and still pass; this
    // makes that a failure.
    EXPECT_GT(seen, 0);
}

namespace {

// A count of zero or less gives an empty string, which object_chain relies on for a depth of 1.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Objects `depth` deep, each the only child of the one above it.
std::string object_chain(int depth) {
    // Depth 3 gives two opening wrappers, the innermost record and two closings. Every wrapper
    // adds a record and a list, so a chain d deep takes 2d + 1 levels of JSON nesting, counting
    // the outer record and its list.
    return R"({"objects": [)" + repeat(R"({"name": "A", "children": [)", depth - 1) + R"({"name": "A"})" +
           repeat("]}", depth - 1) + "]}";
}

}  // namespace

// Covers three limits, on JSON nesting, on object depth and on size in bytes, first with text in
// memory and then with a file on disk.
TEST(SceneFile, FilesTooDeepOrTooLargeAreRefusedNamingTheLimit) {
    const std::string json_limit = std::to_string(engine::max_scene_json_depth);
    const std::string object_limit = std::to_string(engine::max_scene_object_depth);
    // Owns its strings, unlike BadCase, because these texts are built at run time from the limits.
    // The words are one phrase, looked for whole.
    struct DeepCase {
        const char* what;
        std::string json;
        std::string path;
        std::string words;
    };
    // The JSON limit is reported at "$", the object limit at the object that breaks it: one past
    // the limit is objects[0] followed by max_scene_object_depth steps down. For that row to reach
    // the object check, its 2 * max_scene_object_depth + 3 levels must fit within
    // max_scene_json_depth. In the list row the outer record supplies the level too many. In the
    // size row the opening takes 13 bytes and the closing 2, so the limit less 14 spaces comes to
    // one byte over.
    const std::vector<DeepCase> cases = {
        {"lists a hundred thousand deep", R"({"objects": )" + repeat("[", 100000) + repeat("]", 100000) + "}", "$",
         "nested deeper than " + json_limit + " levels"},
        {"records a hundred thousand deep", R"({"objects": )" + repeat(R"({"a": )", 100000) + "1" + repeat("}", 100000) + "}", "$",
         "nested deeper than " + json_limit + " levels"},
        {"children fifty thousand deep", object_chain(50000), "$", "nested deeper than " + json_limit + " levels"},
        {"children one past the object limit", object_chain(engine::max_scene_object_depth + 1),
         "$.objects[0]" + repeat(".children[0]", engine::max_scene_object_depth),
         "objects nested deeper than " + object_limit + " levels"},
        {"lists one past the limit", R"({"objects": )" + repeat("[", engine::max_scene_json_depth) +
                                         repeat("]", engine::max_scene_json_depth) + "}",
         "$", "nested deeper than " + json_limit + " levels"},
        {"one byte too large",
         R"({"objects": [)" + std::string(engine::max_scene_file_bytes - 14, ' ') + "]}", "$",
         "larger than " + std::to_string(engine::max_scene_file_bytes) + " bytes"},
    };
    for (const auto& c : cases) {
        TestRuntime t;
        engine::SceneLoadError good_error;
        ASSERT_TRUE(t.runtime.load_scene_text(kGood, good_error)) << good_error.message();
        engine::SceneLoadError error;
        EXPECT_FALSE(t.runtime.load_scene_text(c.json, error)) << c.what;
        EXPECT_EQ(error.path, c.path) << c.what;
        EXPECT_NE(error.reason.find(c.words), std::string::npos) << c.what << ": " << error.reason;
        // As with the bad files, a refused text must leave the good scene in place.
        EXPECT_NE(t.runtime.scene().at("/A"), nullptr) << c.what;
    }
    // A file is read no further than the bound.
    fs::path file = make_temp_dir("large-scene") / "large.json";
    {
        // The inner block closes the stream, so all the bytes are written out before the load
        // opens the file.
        std::ofstream out(file, std::ios::binary);
        out << R"({"objects": [)" << std::string(engine::max_scene_file_bytes, ' ') << "]}";
    }
    TestRuntime t;
    engine::SceneLoadError error;
    EXPECT_FALSE(t.runtime.load_scene_file(file.string(), error));
    EXPECT_NE(error.reason.find("larger than"), std::string::npos) << error.message();
    // The checks above are of the EXPECT kind, which carry on after a failure, so this large file
    // is removed either way.
    fs::remove(file);
}

// The other side of the limits: what lies exactly on them must load, save and load again, and one
// step more must be refused by the saver as well as by the reader.
TEST(SceneFile, ScenesAtTheLimitsLoadAndSaveAndDeeperTreesAreNotSaved) {
    // Lists exactly as deep as allowed parse; one more does not.
    platform::Value v;
    engine::SceneLoadError error;
    const int n = engine::max_scene_json_depth;
    // These lists have no record around them, so n brackets are n levels.
    EXPECT_TRUE(engine::parse_json(repeat("[", n) + repeat("]", n), v, error)) << error.message();
    EXPECT_FALSE(engine::parse_json(repeat("[", n + 1) + repeat("]", n + 1), v, error));

    TestRuntime t;
    std::string chain = object_chain(engine::max_scene_object_depth);
    ASSERT_TRUE(t.runtime.load_scene_text(chain, error)) << error.message();
    // Saving the deepest chain allowed and loading the result shows that the saver and the loader
    // agree on the limit.
    std::string saved = engine::save_scene(t.runtime.scene());
    engine::SceneLoadError reload_error;
    EXPECT_TRUE(t.runtime.load_scene_text(saved, reload_error)) << reload_error.message();

    // One object more under the deepest: the save refuses rather than write a file no load takes.
    platform::SceneObject* deepest = t.runtime.scene().at("/A" + repeat("/A", engine::max_scene_object_depth - 1));
    ASSERT_NE(deepest, nullptr);
    // The path looked up has max_scene_object_depth names and so ends at the last object of the
    // chain; "B" beneath it is one level too many.
    t.runtime.scene().create("B", deepest);
    fs::path file = make_temp_dir("deep-scene") / "deep.json";
    std::string save_error;
    EXPECT_FALSE(engine::save_scene_file(t.runtime.scene(), file.string(), save_error));
    EXPECT_NE(save_error.find("objects nested deeper than " + std::to_string(engine::max_scene_object_depth)),
              std::string::npos)
        << save_error;
    // A refused save must leave nothing on disk, not even an empty or half-written file.
    EXPECT_FALSE(fs::exists(file));
}

// Well-formed text is read directly and anything else by the JSON parser; both must give the
// tree the parser always gave: keys sorted, the last of a repeated key kept, integers past
// int64 as doubles, and the parser's own messages for faults.
TEST(SceneFile, JsonTextGivesTheSameTreeWhicheverReaderTakesIt) {
    // A row sets either the tree or the fault and leaves the other null; the loop picks its checks
    // by whether the tree is there.
    struct Case {
        const char* what;
        std::string text;
        const char* tree;   // compact JSON of the tree, or null for a fault
        const char* fault;  // words of the fault
    };
    const std::vector<Case> cases = {
        {"keys sorted, the last repeat kept", R"({"b": 1, "a": [true, null, -0, 0.5, 1.0], "b": {"y": 2, "x": 3, "y": 4}})",
         R"({"a":[true,null,0,0.5,1.0],"b":{"x":3,"y":4}})", nullptr},
        {"more keys than a short record", R"({"q":1,"p":2,"o":3,"n":4,"m":5,"l":6,"k":7,"j":8,"i":9,"h":10,"g":11,"f":12,"e":13,"d":14,"c":15,"b":16,"a":17,"a":18})",
         R"({"a":18,"b":16,"c":15,"d":14,"e":13,"f":12,"g":11,"h":10,"i":9,"j":8,"k":7,"l":6,"m":5,"n":4,"o":3,"p":2,"q":1})", nullptr},
        {"escapes and UTF-8", "[\"\\u00e9\\ud83d\\ude00\\/\\\"\\\\\\n\", \"\xc3\xab\xe2\x80\xba\"]",
         "[\"\xc3\xa9\xf0\x9f\x98\x80/\\\"\\\\\\n\",\"\xc3\xab\xe2\x80\xba\"]", nullptr},
        {"integers at and past 64 bits", "[9223372036854775807, -9223372036854775808, 18446744073709551615, 18446744073709551616]",
         "[9223372036854775807,-9223372036854775808,18446744073709551616.0,18446744073709551616.0]", nullptr},
        {"floats, subnormal too", "[1e2, -2.5E-3, 0.0, 4.9e-324]", "[100.0,-0.0025,0.0,5e-324]", nullptr},
        {"a byte order mark", "\xef\xbb\xbf {\"a\": []} ", R"({"a":[]})", nullptr},
        {"a trailing comma", "[1,]", nullptr, "unexpected ']'"},
        {"a lone surrogate", R"(["\ud800"])", nullptr, "surrogate"},
        {"cut UTF-8", "[\"\xc3\"]", nullptr, "invalid string"},
        {"a number too large to hold", "[1e400]", nullptr, "number overflow"},
        {"text after the document", "{} {}", nullptr, "expected end of input"},
        {"a leading zero", "[01]", nullptr, "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Value v;
        engine::SceneLoadError error;
        const bool ok = engine::parse_json(c.text, v, error);
        if (c.tree) {
            ASSERT_TRUE(ok) << error.message();
            // Comparing compact text checks key order and whether a number is an integer or a
            // double, as a double prints with its ".0".
            EXPECT_EQ(platform::to_json(v, false), c.tree);
        } else {
            ASSERT_FALSE(ok);
            // Faults in the text have no place in a tree, so the path is the root whatever the
            // fault.
            EXPECT_EQ(error.path, "$");
            EXPECT_NE(error.reason.find("syntax error"), std::string::npos) << error.reason;
            EXPECT_NE(error.reason.find(c.fault), std::string::npos) << error.reason;
        }
    }
}

// References into a long list of siblings (a menu's rows) resolve as into a short one: the k-th
// of a repeated name, an escaped name, a name or a position that is not there.
TEST(SceneFile, ReferencesIntoALongListResolveAsIntoAShortOne) {
    // The same checks run on 6 and on 43 siblings: these rows plus the three children added after
    // them.
    for (int rows : {3, 40}) {
        SCOPED_TRACE(rows);
        std::string children;
        for (int i = 0; i < rows; ++i) children += R"({"name": "R)" + std::to_string(i) + R"("},)";
        // The last three children are at n - 3, n - 2 and n - 1. Only the second "Row" has a
        // Counter, so a counter reference that picked the first would be refused.
        children += R"({"name": "Row"}, {"name": "a/b"}, {"name": "Row", "components": [{"type": "Counter"}]})";
        // Puts the given Keeper fields into the object "K", the second at the top level, which is
        // why faults below are at objects[1].components[0].
        auto scene = [&](const std::string& keeper) {
            return R"({"objects": [{"name": "Rows", "children": [)" + children +
                   R"(]}, {"name": "K", "components": [{"type": "Keeper", )" + keeper + "}]}]}";
        };
        TestRuntime t;
        engine::SceneLoadError error;
        // In the file the name is written a\\/b; JSON turns the double backslash into one, and the
        // path a\/b then means the single name "a/b", not a child "b" of "a".
        ASSERT_TRUE(t.runtime.load_scene_text(
            scene(R"("target": "/Rows/Row[1]", "counter": "/Rows/Row[1]", "targets": ["/Rows/R2", "/Rows/a\\/b", "/Rows/Row"])"),
            error))
            << error.message();
        platform::SceneObject& list = t.at("/Rows");
        const int n = list.child_count();
        auto& keeper = *t.at("/K").get<Keeper>();
        EXPECT_EQ(keeper.target, list.child(n - 1));
        EXPECT_EQ(keeper.counter, list.child(n - 1)->get<Counter>());
        EXPECT_EQ(keeper.targets, (std::vector<platform::SceneObject*>{list.child(2), list.child(n - 2), list.child(n - 3)}));
        // A third "Row" where there are two, a name that is not in the list, and a child of an
        // object that has none.
        for (const char* missing : {"/Rows/Row[2]", "/Rows/Nowhere", "/Rows/R2/Below"}) {
            EXPECT_FALSE(t.runtime.load_scene_text(scene(std::string(R"("target": ")") + missing + "\""), error));
            EXPECT_EQ(error.path, "$.objects[1].components[0].target");
            EXPECT_NE(error.reason.find("reference to no object"), std::string::npos) << error.reason;
        }
    }
}

namespace {

// A runtime that knows every component of the app and of the tests.
struct Loader {
    // The options must be filled in before the runtime is constructed, so a lambda called on the
    // spot builds them inside the initialiser.
    engine::Runtime rt{[] {
        engine::RuntimeOptions o;
        o.builtins_dir = PROVIM_BUILTINS_DIR;
        return o;
    }()};
    Loader() {
        register_all_components(rt.registry());
        register_test_components(rt.registry());
    }
    // The saved form of the scene, or "error: " and the fault.
    std::string load(const std::string& text, engine::SceneReading reading) {
        // Turning both outcomes into text lets two readings be compared with one string
        // comparison, whether they succeed or fail. Saved scenes begin with "{", so they cannot be
        // mistaken for a fault.
        engine::SceneLoadError error;
        auto scene = engine::load_scene(text, rt.services(), error, reading);
        return scene ? engine::save_scene(*scene) : "error: " + error.message();
    }
};

// Gathers the texts of the demo scene and of the scenes in the same folders as the round-trip
// test, with the same filter. The demo scene is added without it.
std::vector<std::string> repo_scenes() {
    std::vector<std::string> texts{read_file(PROVIM_DEMO_SCENE)};
    for (const auto& dir : {"content", "tests/fixtures"}) {
        fs::path root = fs::path(PROVIM_SOURCE_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".json") {
                std::string text = read_file(e.path());
                if (text.find("\"objects\"") != std::string::npos) texts.push_back(std::move(text));
            }
    }
    return texts;
}

}  // namespace

// The one-pass reading of a plain file and the general one make the same scene: objects in the
// same order, every field the same; a file that is not plain is read the general way, with its
// messages.
TEST(SceneFile, TheQuickAndTheGeneralReadingMakeTheSameScene) {
    Loader loader;
    std::vector<std::string> plain;
    for (const std::string& text : repo_scenes()) {
        plain.push_back(text);
        // Compact, and with keys in another order ("children" before "name").
        plain.push_back(nlohmann::json::parse(text).dump());
    }
    // The values here come before the keys that explain them: "count" is met before "type" says
    // which component it belongs to, and "children" before the name of their parent.
    plain.push_back(R"({"objects": [{"children": [{"name": "B", "active": false}, {"name": "C"}], "name": "A",
        "components": [{"count": 7, "type": "Counter"}], "rect": {"pivot": [0.25, 1e-1]}}, {"name": "D"}]})");
    // Names and fields in escapes and UTF-8, numbers of every form.
    plain.push_back("{\"objects\": [{\"name\": \"\\u00eb/\xc3\xa7\\\"\", \"components\": [{\"type\": \"Keeper\", "
                    "\"targets\": [\"/\\u00eb\\\\/\xc3\xa7\\\"\"]}, {\"type\": \"Counter\", \"count\": -12}]}, "
                    "{\"name\": \"E\", \"rect\": {\"size_delta\": [-0.0, 123456789012345.6], \"position\": [2.5E+2, 0.1, 7]}}]}");
    plain.push_back(R"({"objects": [{"n\u0061me": "A"}]})");  // a key in escapes
    for (const std::string& text : plain) {
        SCOPED_TRACE(text.substr(0, 160));
        const std::string general = loader.load(text, engine::SceneReading::general);
        // The general reading has to succeed first; otherwise two equal faults would pass as
        // agreement.
        ASSERT_EQ(general.rfind("error: ", 0), std::string::npos) << general;
        // The outline reading does not fall back, so a match here shows that it read the text
        // itself. The quickest reading alone could not show that, as it may give the general
        // result.
        EXPECT_EQ(loader.load(text, engine::SceneReading::outline), general);
        EXPECT_EQ(loader.load(text, engine::SceneReading::quickest), general);
    }

    // Not plain: the quick reading gives up, and the file reads as the general reading reads it.
    std::vector<std::string> others{
        "\xef\xbb\xbf" + std::string(kGood),                                                   // a byte order mark
        R"({"objects": [{"name": "A", "name": "B"}]})",                                      // a repeated key
        R"({"objects": [{"name": "A", "components": [{"type": "Counter", "type": "Probe"}]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "Counter", "count": 1e999}]}]})",
        R"({"objects": [{"name": "A", "rect": {"pivot": [0.5, 1, 2]}}]})",
    };
    // Every bad file must also make the outline reading give up, so that its fault is worded by
    // the general reading.
    for (const BadCase& c : bad_cases()) others.push_back(c.json);
    for (const std::string& text : others) {
        SCOPED_TRACE(text.substr(0, 160));
        EXPECT_EQ(loader.load(text, engine::SceneReading::outline), "error: $: not plain");
        // Whether the general reading makes a scene of the text or refuses it, the quickest must
        // give the same saved form or the same message.
        EXPECT_EQ(loader.load(text, engine::SceneReading::quickest), loader.load(text, engine::SceneReading::general));
    }
}

// Decimals of up to 15 digits are read by a shortcut; it must give the bits a full conversion
// gives, for every length of fraction and sign.
TEST(SceneFile, ShortDecimalsReadToTheSameBitsAsAFullConversion) {
    // A fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::string list = "[";
    std::vector<std::string> numbers;
    for (int i = 0; i < 20000; ++i) {
        // From 1 to 17 digits, so the list has numbers on both sides of the 15 that the shortcut
        // takes.
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string d;
        for (int k = 0; k < digits; ++k) d += static_cast<char>('0' + random() % 10);
        // At least one digit stays before the point, and at the highest value all of them do,
        // leaving the fraction empty.
        const int point = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(digits));
        std::string whole = d.substr(0, static_cast<std::size_t>(point)), fraction = d.substr(static_cast<std::size_t>(point));
        // JSON allows no leading zeros. "007" has its first other digit at 2 and becomes "7"; in
        // "000" there is none, so the cut stops at size - 1 and one zero remains.
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
        // JSON wants a digit after the point, and the ".0" also keeps the number from being read
        // as an integer.
        if (fraction.empty()) fraction = "0";
        numbers.push_back((random() % 2 ? "-" : "") + whole + "." + fraction);
        list += (i ? "," : "") + numbers.back();
    }
    // Edges that chance would seldom give: negative zero, 16 and 17 digits, very long fractions,
    // and 9007199254740993, which is 2^53 + 1 and falls halfway between two doubles.
    for (const char* edge : {"0.1", "0.3", "-0.0", "999999999999999.9", "0.0000000000000000000001", "0.00000000000000000000001",
                             "9007199254740993.0", "1.7976931348623157"}) {
        numbers.push_back(edge);
        list += std::string(",") + edge;
    }
    list += "]";
    platform::Value v;
    engine::SceneLoadError error;
    ASSERT_TRUE(engine::parse_json(list, v, error)) << error.message();
    // The loop below indexes both lists together, so a difference in length must stop the test
    // here.
    ASSERT_EQ(v.as_list().size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const double expected = std::strtod(numbers[i].c_str(), nullptr);
        const double got = v.as_list()[i].as_number();
        // Bytes are compared because == holds between -0.0 and 0.0 and would let a lost sign pass.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << numbers[i] << ": " << got << " vs " << expected;
    }
}
