// Headless scripts, in process and through the provim program itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

#include "engine/ScriptRunner.h"
#include "platform/Scene.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// Plays text scripts against small scenes and checks the exit code, the printed output and the
// error text. Most tests build a TestRuntime, load a JSON scene and call play, which runs the
// commands in order on that live scene, so later commands and direct reads through at() see what
// earlier ones changed. Commands that edit or drive the scene and those that print can be mixed; a
// script error gives code 2 and a message with the line number. The last tests start the built
// programs as separate processes and look for text in their output.
const char* kScene = R"({"objects": [
  {"name": "Panel", "components": [{"type": "Counter"}], "children": [
    {"name": "Add Three", "components": [{"type": "Control", "bindings": [
      {"target": "/Panel", "type": "Counter", "op": "Add", "arg": 3},
      {"target": "/Panel", "type": "Counter", "op": "Label", "arg": "tre"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Control", "bindings": [
      {"target": "/Panel", "type": "Counter", "op": "Reset"}]}]}
  ]}
]})";

}  // namespace

// Each press runs both bindings of the control: Add with 3 twice takes count from 0 to 6, and
// Label leaves "tre". The two calls then set scale and enabled, so the one dump shows the effect
// of all four commands.
TEST(Script, PressRunsBindingsInOrderAndDumpShowsTheState) {
    TestRuntime t;
    t.load(kScene);
    Outcome r = t.play(
                 "# a comment line\n"
                 "press \"/Panel/Add Three\"   # trailing comment\n"
                 "press \"/Panel/Add Three\"\n"
                 "call /Panel Counter.Scale 2.5\n"
                 "call /Panel Counter.Enable true\n"
                 "dump /Panel Counter\n"
                 "active /Panel/Hidden\n"
                 "dump /Panel/Hidden\n",
                 true);
    EXPECT_EQ(r.code, 0) << r.err;
    // Press and call print nothing, so the first output comes from dump. Naming a component adds
    // its type and fields; the dump of Hidden names none and stops after the active flags. The
    // lone 0 is the answer of the active command.
    EXPECT_EQ(r.out,
              "{\"path\":\"/Panel\",\"name\":\"Panel\",\"active\":true,\"active_in_tree\":true,\"type\":\"Counter\","
              "\"fields\":{\"count\":6,\"scale\":2.5,\"enabled\":true,\"label\":\"tre\"}}\n"
              "0\n"
              "{\"path\":\"/Panel/Hidden\",\"name\":\"Hidden\",\"active\":false,\"active_in_tree\":false}\n");
}

TEST(Script, ErrorsNameTheLineAndStop) {
    struct Case {
        const char* script;
        // The whole expected error text except its final newline, with the script and line prefix
        // included.
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\npress /Panel/Hidden\n", "script:2: control /Panel/Hidden is not active in the tree"},
        {"press /Nowhere\n", "script:1: no object at /Nowhere"},
        {"press /Panel\n", "script:1: /Panel has no Control"},
        {"call /Panel Counter.Add\n", "script:1: Counter.Add takes integer"},
        {"call /Panel Counter.Add x\n", "script:1: not an integer for the argument: x"},
        {"call /Panel Counter.Reset 1\n", "script:1: Counter.Reset takes no argument"},
        {"call /Panel Counter.Nope\n", "script:1: no operation Counter.Nope"},
        {"call /Panel Ghost.Add 1\n", "script:1: unknown component type Ghost"},
        {"\n\nfly /Panel\n", "script:3: unknown command fly"},
        {"frames\n", "script:1: usage: frames N"},
        {"type\n", "script:1: usage: type TEXT..."},
        {"key tab\n", "script:1: unknown key tab (backspace, enter)"},
        {"dump \"/Panel\n", "script:1: unterminated quoted word"},
    };
    for (const auto& c : cases) {
        // A fresh runtime for each case keeps one script's effects, such as the frame run by the
        // first case, out of the next.
        TestRuntime t;
        t.load(kScene);
        Outcome r = t.play(c.script, true);
        EXPECT_EQ(r.code, 2) << c.script;
        // The entire error text is compared, so a second message after the first would also fail
        // the test.
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.script;
    }
}

// Nothing is pending in this scene, so idle adds no frame: the last dump shows 0 + 3 = 3 frames,
// all from the frames command. One extra frame run by idle would make it 4.
TEST(Script, IdleRunsFramesUntilNothingIsPending) {
    TestRuntime t;
    t.load(R"({"objects": [{"name": "P", "components": [{"type": "Probe", "tag": "p"}]}]})");
    // The first command already sees the started moment, and no frame yet.
    Outcome r = t.play("dump /P Probe\nidle\nframes 3\ndump /P Probe\n", true);
    EXPECT_EQ(r.code, 0) << r.err;
    // The match relies on started_count being printed directly before frame_count in the dump.
    EXPECT_NE(r.out.find("\"started_count\":1,\"frame_count\":0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"started_count\":1,\"frame_count\":3"), std::string::npos) << r.out;
}

// Follows text from the script to the field and on to the label that displays it, where a bar
// marks the caret. The two backspaces remove the final letter, then one of the two spaces before
// it, leaving one space at the end. Enter ends the focus, so the word typed after it is not added.
TEST(Script, TypeAndKeyReachAFocusedTextField) {
    TestRuntime t;
    t.load(R"({"objects": [{"name": "Search", "components": [{"type": "TextField", "Label": "/Search/Shown"}],
                            "children": [{"name": "Shown", "components": [{"type": "TextLabel"}]}]}]})");
    // The dumps are placed on either side of a frame to separate text that is queued from text the
    // field has taken in.
    Outcome r = t.play(
        "call /Search TextField.Focus\n"
        "type Pitagorës   e \"madhe  ç\"\n"  // words joined by one space; a quoted word keeps its own
        "dump /Search/Shown TextLabel\n"  // not yet: typed text arrives with the next frame
        "frames 1\n"
        "dump /Search/Shown TextLabel\n"
        "key backspace\n"
        "key backspace\n"
        "key enter\n"
        "type no\n"
        "frames 1\n"
        "dump /Search TextField\n");
    EXPECT_EQ(r.code, 0) << r.err;
    auto at = [&](const std::string& s) { return r.out.find(s); };
    // A label holding only the caret shows that the field had focus at the first dump but had not
    // yet received the typed words.
    EXPECT_NE(at("\"text\":\"|\""), std::string::npos) << r.out;
    EXPECT_LT(at("\"text\":\"|\""), at("\"text\":\"Pitagorës e madhe  ç|\"")) << r.out;
    // The closing quote and brace pin the end of the text: the one space left by the backspaces is
    // kept, and nothing follows it.
    EXPECT_NE(at("\"Focused\":false,\"Text\":\"Pitagorës e madhe \"}"), std::string::npos) << r.out;
    // Losing focus through enter must also close the runtime's text input, not just clear the
    // field's own flag.
    EXPECT_FALSE(t.runtime.touch_input().text_input_active());
}

namespace {

// References run in several directions here: Row's Keeper points to its own child and to Count
// outside it, while Count's Keeper points back into the list. This lets a test tell references
// that must follow a copy, stay put or become null. List starts as Row, Other, Last, at indices 0
// to 2.
const char* kRows = R"({"objects": [
  {"name": "List", "children": [
    {"name": "Row", "components": [{"type": "Keeper", "target": "/List/Row/Title", "counter": "/Count", "picture": "pages/p1"},
                                   {"type": "Probe"}],
     "children": [{"name": "Title", "rect": {"position": [10.0, 20.0, 0.0]}}]},
    {"name": "Other"},
    {"name": "Last"}]},
  {"name": "Count", "rect": {"position": [500.0, 0.0, 0.0]},
   "components": [{"type": "Counter"}, {"type": "Keeper", "target": "/List/Other", "targets": ["/List/Other", "/List/Row"]}]}
]})";

// Reads the children by index, so comparing the result checks their order as well as which ones
// exist.
std::vector<std::string> child_names(platform::SceneObject& o) {
    std::vector<std::string> names;
    for (int k = 0; k < o.child_count(); ++k) names.push_back(o.child(k)->name());
    return names;
}

}  // namespace

// The clone comes before Title is moved, so Copy has a Title of its own when the original goes to
// Count. The sixth command fails on purpose, to show that a removed object is out of reach of
// scripts at once.
TEST(Script, CloneMoveAndRemoveEditTheScene) {
    TestRuntime t;
    // Row's Keeper names this picture, so the file is put in place before the scene is loaded.
    write_file(t.builtins / "pages" / "p1.png", png_header(100, 200));
    t.load(kRows);
    Outcome r = t.play("clone /List/Row /List Copy\n"
                       "move /List/Copy /List 0\n"
                       "move /List/Row/Title /Count\n"
                       "move /List/Last /List 1\n"
                       "remove /List/Other\n"
                       "active /List/Other\n");
    // The removed object is still there until the frame ends; scripts no longer reach it.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "script:6: no object at /List/Other\n");
    // Clone and move each print the resulting path of their object, while remove prints nothing:
    // four lines for the five commands that succeed.
    EXPECT_EQ(r.out, "/List/Copy\n/List/Copy\n/Count/Title\n/List/Last\n");
    // A second script continues on the same scene, where the edits made before the error still
    // stand. Its single frame completes the removal, which the checks below depend on.
    ASSERT_EQ(t.play("frames 1\n").code, 0);

    // With Copy at 0 the list begins Copy, Row; moving Last to index 1 gives Copy, Last, Row,
    // Other, and removing Other leaves these three.
    EXPECT_EQ(child_names(t.at("/List")), (std::vector<std::string>{"Copy", "Last", "Row"}));
    EXPECT_EQ(child_names(t.at("/Count")), (std::vector<std::string>{"Title"}));
    // The copy's references inside it point into the copy, those outside stay; its components
    // had their created moments at once.
    auto* copy = t.at("/List/Copy").get<Keeper>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->target, &t.at("/List/Copy/Title"));
    EXPECT_EQ(copy->counter, t.at("/Count").get<Counter>());
    EXPECT_EQ(copy->picture, t.at("/List/Row").get<Keeper>()->picture);
    EXPECT_EQ(t.at("/List/Copy").get<Probe>()->created_count, 1);
    // A moved object keeps its local values and is still the one its references name.
    EXPECT_EQ(t.at("/List/Row").get<Keeper>()->target, &t.at("/Count/Title"));
    // The new parent stands at x 500, yet the position still reads 10: a move keeps the value
    // relative to the parent and does not adjust it to hold the old place.
    EXPECT_EQ(t.at("/Count/Title").rect()->position.x, 10.0f);
    // References to the removed object are null.
    auto* count = t.at("/Count").get<Keeper>();
    EXPECT_EQ(count->target, nullptr);
    // A removed object leaves a null in its slot; the list is not shortened, so the later entry
    // keeps its index.
    EXPECT_EQ(count->targets, (std::vector<platform::SceneObject*>{nullptr, &t.at("/List/Row")}));
}

// Each edit here must be refused as a whole, with the reason given and the list left as it was.
TEST(Script, SceneEditErrors) {
    struct Case {
        const char* script;
        // Only the text after the line prefix, since every script here is a single line and the
        // check adds the prefix itself.
        const char* message;
    };
    // The index limit is counted without the object being moved: List has three children, so
    // moving Row within it leaves two others and allows 0 to 2. Count has no children, so only 0
    // is accepted. Cloning the root without a parent is a usage error; with a parent given, the
    // root itself is refused.
    const Case cases[] = {
        {"remove /List/Nope\n", "no object at /List/Nope"},
        {"remove /\n", "the root cannot be removed"},
        {"clone /\n", "usage: clone PATH PARENT [NAME]"},
        {"clone / /List\n", "the root cannot be cloned"},
        {"clone /List/Row /Nope\n", "no object at /Nope"},
        {"clone /List/Row /List \"\"\n", "the copy's name must not be empty"},
        {"move / /List\n", "the root cannot be moved"},
        {"move /List /List\n", "cannot move /List under /List: the parent is inside the object moved"},
        {"move /List /List/Row/Title\n", "cannot move /List under /List/Row/Title: the parent is inside the object moved"},
        {"move /List/Row /List 3\n", "index 3 out of range (0 to 2 under /List)"},
        {"move /List/Row /Count -1\n", "index -1 out of range (0 to 0 under /Count)"},
        {"move /List/Row /Count x\n", "not an integer for the index: x"},
    };
    for (const auto& c : cases) {
        TestRuntime t;
        write_file(t.builtins / "pages" / "p1.png", png_header(100, 200));
        t.load(kRows);
        Outcome r = t.play(c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_EQ(r.err, std::string("script:1: ") + c.message + "\n") << c.script;
        // The moves refused for a bad index or parent must fail before the object is taken out of
        // its old place, or this order would change.
        EXPECT_EQ(child_names(t.at("/List")), (std::vector<std::string>{"Row", "Other", "Last"})) << c.script;
    }
}

// Runs the real executable, which covers option parsing, script loading and the process exit code,
// none of which the in-process tests reach.
TEST(Script, TheProgramPlaysAScriptAndExitsTwoOnAScriptError) {
    auto dir = make_temp_dir("script");
    write_file(dir / "ok.script", std::string("press /App/StartScreen/Start\nframes 20\ndump /App/Menu/TopBar/Title TextLabel\n"));
    write_file(dir / "bad.script", std::string("frames 1\n\npress /App/StartScreen/Hero/Title\n"));
    // A data folder of its own: runs of other tests must not share its stores.
    std::string base = std::string(PROVIM_BINARY) + " --headless --seed 3 --data-dir " + (dir / "data").string() +
                       " --scene " PROVIM_DEMO_SCENE " --script ";

    Outcome ok = run_program(base + (dir / "ok.script").string());
    EXPECT_EQ(ok.code, 0) << ok.out;
    EXPECT_NE(ok.out.find("\"active_in_tree\":true"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("\"text\":\"Zgjidh si të studiosh\""), std::string::npos) << ok.out;

    // The error message is searched for in out, as the output of a started program is gathered
    // there along with its errors.
    Outcome bad = run_program(base + (dir / "bad.script").string());
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_NE(bad.out.find("script:3: /App/StartScreen/Hero/Title has no Control"), std::string::npos) << bad.out;

    Outcome args = run_program(std::string(PROVIM_BINARY) + " --frobnicate");
    EXPECT_EQ(args.code, 2);
    EXPECT_NE(args.out.find("usage: provim"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Drives the author program from the command line: the calls change the loaded scene, and the
// saved file must hold the new values.
TEST(Author, RunsOperationsThenSavesTheScene) {
    auto dir = make_temp_dir("author");
    auto out = dir / "saved.json";
    auto scene = dir / "scene.json";
    write_file(scene, std::string(R"({"objects": [{"name": "Status", "components": [{"type": "TextLabel"}]},
                                                  {"name": "Bar", "components": [{"type": "ProgressSlider"}]}]})"));
    std::string cmd = std::string(PROVIM_AUTHOR_BINARY) + " --scene " + scene.string() +
                      " --call /Status TextLabel.set_text \"Mirë se erdhe\""
                      " --call /Bar ProgressSlider.set_value 0.25 --save " + out.string();
    Outcome r = run_program(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    std::string saved = read_file(out);
    // The saved file has a space after the colon, unlike the compact form printed by dump, so
    // search strings cannot be shared between the two.
    EXPECT_NE(saved.find("\"text\": \"Mirë se erdhe\""), std::string::npos);
    EXPECT_NE(saved.find("\"value\": 0.25"), std::string::npos);

    // A call on a path that does not exist must fail the run and name the path, even though a save
    // was also asked for.
    Outcome bad = run_program(std::string(PROVIM_AUTHOR_BINARY) + " --scene " PROVIM_DEMO_SCENE +
                          " --call /App/Nope TextLabel.set_text x --save " + out.string());
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.out.find("no object at /App/Nope"), std::string::npos) << bad.out;
    // A scene alone, with neither a call nor a save, is refused with code 2.
    Outcome missing = run_program(std::string(PROVIM_AUTHOR_BINARY) + " --scene " PROVIM_DEMO_SCENE);
    EXPECT_EQ(missing.code, 2);
    std::filesystem::remove_all(dir);
}
